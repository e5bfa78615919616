#include "platform/files.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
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

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::ostream&)>& fill, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) return fail("cannot create a temporary file in " + dir.string());
  close(fd);
  fs::path temp = pattern;
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
      ok = fill(out);
      out.flush();
      ok = ok && out.good();
      out.close();
      ok = ok && !out.fail();
    }
  }
  if (ok) {
    int sync = open(temp.c_str(), O_RDONLY);
    ok = sync >= 0 && fsync(sync) == 0;
    if (sync >= 0) close(sync);
  }
  std::error_code ec;
  if (ok) {
    // Keep the permissions of the file being replaced.
    if (fs::exists(target, ec)) fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    else fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read, ec);
    fs::rename(temp, target, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return fail("cannot replace " + target.string());
  }
  fs::remove(temp, ec);
  return fail("cannot write " + target.string());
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

std::optional<fs::path> FindSupportFile(const std::string& name) {
  if (auto p = FindFileNoCase(StartupDirectory(), name)) return p;
  for (const fs::path& dir : {ExecutableDirectory(), ExecutableDirectory() / ".." / "share" / "brel"})
    if (auto p = FindFileNoCase(dir, name)) return p;
  return std::nullopt;
}

fs::path BaseName(const fs::path& file) { return file.parent_path() / file.stem(); }

}  // namespace brel
