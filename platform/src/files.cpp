#include "platform/files.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace brel {
namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> FindFileNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir / name;
  if (fs::exists(exact, ec)) return exact;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (EqualNoCase(candidate, name) && (!found || candidate < found->filename().string()))
      found = dir / candidate;
  }
  return found;
}

fs::path ResolveNoCase(const fs::path& path) {
  if (auto found = FindFileNoCase(path.parent_path(), path.filename().string())) return *found;
  return path;
}

namespace {

// Creates an empty temporary file beside `target`; empty path on failure.
fs::path MakeTempBeside(const fs::path& target) {
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

bool SyncFile(const fs::path& file) {
  int fd = open(file.c_str(), O_RDONLY);
  bool ok = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

StagedFile::StagedFile(fs::path target, fs::path temp) : target_(std::move(target)), temp_(std::move(temp)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  other.temp_.clear();
}

StagedFile::~StagedFile() {
  std::error_code ec;
  if (!temp_.empty()) fs::remove(temp_, ec);
}

std::optional<StagedFile> StagedFile::Write(const fs::path& target, const std::string& bytes, std::string* error) {
  fs::path temp = MakeTempBeside(target);
  if (temp.empty()) {
    if (error) *error = "cannot create a temporary file beside " + target.string();
    return std::nullopt;
  }
  StagedFile staged(target, temp);
  bool ok;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ok = !out.fail() && SyncFile(temp);
  }
  if (!ok) {
    if (error) *error = "cannot write " + target.string();
    return std::nullopt;
  }
  return staged;
}

bool StagedFile::Commit(std::string* error) {
  std::error_code ec;
  if (fs::exists(target_, ec)) {
    fs::permissions(temp_, fs::status(target_, ec).permissions(), ec);
  } else {
    fs::permissions(temp_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read, ec);
  }
  fs::rename(temp_, target_, ec);
  if (ec) {
    if (error) *error = "cannot replace " + target_.string();
    return false;
  }
  temp_.clear();
  return true;
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::ostream&)>& fill, std::string* error) {
  std::ostringstream buffer;
  if (!fill(buffer) || !buffer.good()) {
    if (error) *error = "cannot write " + target.string();
    return false;
  }
  auto staged = StagedFile::Write(target, buffer.str(), error);
  return staged && staged->Commit(error);
}

fs::path StartupDirectory() {
  fs::path dir;
  if (const char* home = std::getenv("BREL_HOME"); home && *home) {
    dir = home;
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    dir = fs::path(user) / ".local" / "share" / "brel";
  } else {
    dir = fs::temp_directory_path() / "brel";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

namespace {

std::optional<fs::path> InstalledSupportFile(const std::string& name) {
  for (const fs::path& dir : {ExecutableDirectory(), ExecutableDirectory() / ".." / "share" / "brel"})
    if (auto p = FindFileNoCase(dir, name)) return p;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindSupportFile(const std::string& name) {
  if (auto p = FindFileNoCase(StartupDirectory(), name)) return p;
  return InstalledSupportFile(name);
}

void SeedStartupDirectory() {
  const fs::path home = StartupDirectory();
  for (const char* name : {"SYSVER.DAT"}) {
    if (FindFileNoCase(home, name)) continue;
    const std::optional<fs::path> installed = InstalledSupportFile(name);
    if (!installed) continue;
    // Copied under a temporary name, so a program starting at the same time
    // never reads half a file.
    const std::optional<std::string> bytes = ReadFileBytes(*installed);
    if (auto staged = bytes ? StagedFile::Write(home / name, *bytes) : std::nullopt) staged->Commit();
  }
}

fs::path BaseName(const fs::path& file) { return file.parent_path() / file.stem(); }

}  // namespace brel
