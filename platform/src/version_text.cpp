/*
 * Returns the version text: the first line of the support file SYSVER.DAT, cut by CutCp932 at 1023
 * and converted to UTF-8 with ToUtf8Lossy.
 */
#include "platform/version_text.h"

#include <fstream>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace brel {

std::string LoadVersionText() {
  const auto file = FindSupportFile("SYSVER.DAT");
  std::ifstream in;
  // A missing or unopenable file gets a warning and an empty string.
  if (!file || !OpenRegularStream(*file, kMaxSmallFileBytes, in)) {
    ShowMessage("ﾊﾞｰｼﾞｮﾝが読み込めませんでした。", "SYSVER", MsgButtons::Ok, MsgIcon::Warning);
    return {};
  }
  std::string line;
  ReadLine(in, line);
  return ToUtf8Lossy(CutCp932(line, 1023));
}

}  // namespace brel
