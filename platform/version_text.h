// The version text of the suite: the first line of SYSVER.DAT, which every
// program reads at start-up and none writes.
#pragma once

#include <string>

namespace brel {

// The first line (at most 1023 bytes, cut on a character boundary, without its
// line end) as UI text. When
// the file is missing, warns "ﾊﾞｰｼﾞｮﾝが読み込めませんでした。" and gives "".
std::string LoadVersionText();

// The platform line of the programs' version boxes, in the full-width letters
// of the rest of the box.
inline constexpr const char* kPlatformText = "ｆｏｒ　Ｌｉｎｕｘ";

}  // namespace brel
