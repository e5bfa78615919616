#include "main/shell/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <sstream>

#include "main/shell/defaults_file.h"
#include "platform/calc_flag.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "platform/version_text.h"

namespace {

// The first line of a support file, cut to `maxBytes`; empty when the file is
// missing or cannot be read.
std::optional<brel::Cp932String> FirstLine(const char* name, std::size_t maxBytes) {
  std::optional<std::filesystem::path> file = brel::FindSupportFile(name);
  if (!file) return std::nullopt;
  std::optional<std::string> bytes = brel::ReadFileBytes(*file);
  if (!bytes) return std::nullopt;
  std::istringstream in(*bytes);
  std::string line;
  brel::ReadLine(in, line);
  return brel::CutCp932(line, maxBytes);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ResetCalcFlag(const std::filesystem::path& directory) {
  int fd = brel::OpenCalcFlag(directory);
  if (fd < 0) return false;
  bool written = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    written = ::ftruncate(fd, 0) == 0 && WriteAll(fd, "0\r\n");
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return written;
}

void StartApplication(ApplicationState& state) {
  DocumentContext& context = state.document;
  context.startupDirectory = brel::StartupDirectory();
  // A fresh start-up directory gets the version file shipped with the suite.
  brel::SeedStartupDirectory();
  context.startupDefaults.SetDefaults();
  context.defaultArea.Reset();
  ReadDefaultsFile(context.startupDirectory / kDefaultsFileName, context.startupDefaults, context.defaultArea);
}

void ReadStartupFiles(ApplicationState& state) {
  DocumentContext& context = state.document;
  // Start-up goes on without it.
  ResetCalcFlag(context.startupDirectory);

  state.versionText = brel::LoadVersionText();

  // The switch is the number as an int kept in 16 bits: 65536 wraps to 0 (off),
  // 65537 to 1.
  context.contourTextSwitch = 0;
  if (std::optional<brel::Cp932String> line = FirstLine(kContourSwitchFileName, 127))
    context.contourTextSwitch = static_cast<std::int16_t>(static_cast<int>(brel::LeadingInt(line->bytes())));
}

bool FinishApplication(const ApplicationState& state, std::string* error) {
  const DocumentContext& context = state.document;
  return WriteDefaultsFile(context.startupDirectory / kDefaultsFileName, context.startupDefaults,
                           context.defaultArea, error);
}

std::string VersionBoxText(const ApplicationState& state) {
  return "ﾊﾞｰｼﾞｮﾝ " + state.versionText;
}
