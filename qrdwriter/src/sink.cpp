/*
 * Output sinks sit behind the writer's handle. Write latches the first failure, including an
 * exception from Put, and accepts nothing after that or after Close. Close calls Finish once,
 * telling it whether every write succeeded. The file sink buffers into a temporary file beside the
 * target and renames it over the target only on full success, otherwise removing it. The memory
 * sinks append to a caller's string up to a limit, and a write past that limit fails.
 */
#include "qrdwriter/qrdsink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/unique_fd.h"

QrdSink::~QrdSink() = default;

bool QrdSink::Write(const void* data, std::size_t n) {
  if (failed_ || closed_) return false;
  try {
    if (!Put(data, n)) failed_ = true;
  } catch (...) {  // out of memory in a memory output
    failed_ = true;
  }
  return !failed_;
}

bool QrdSink::Close() {
  if (closed_) return false;
  closed_ = true;
  const bool finished = Finish(!failed_);
  return finished && !failed_;
}

namespace {

constexpr std::size_t kFileBuffer = 64 * 1024;

// Writes into a temporary file beside the target so an unfinished or failed file
// never takes the place of what was there.
class FileSink final : public QrdSink {
 public:
  FileSink(std::string target, std::string temp, brel::UniqueFd fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(std::move(fd)) {
    buffer_.reserve(kFileBuffer);
  }
  ~FileSink() override {
    if (fd_.get() >= 0) {
      fd_.reset();
      ::unlink(temp_.c_str());
    }
  }

 protected:
  // Fills the 64 KiB buffer and flushes each time it is full, so a 100 KiB write flushes 64 KiB
  // and keeps 36 KiB buffered.
  bool Put(const void* data, std::size_t n) override {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
      const std::size_t take = std::min(n, kFileBuffer - buffer_.size());
      buffer_.insert(buffer_.end(), p, p + take);
      p += take;
      n -= take;
      if (buffer_.size() == kFileBuffer && !Flush()) return false;
    }
    return true;
  }

  // The descriptor is closed even after a failed write. The rename happens only if the flush and
  // the close both succeeded.
  bool Finish(bool good) override {
    bool ok = good && Flush();
    ok = fd_.reset() && ok;
    if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    return ok;
  }

 private:
  // Partial writes are continued and EINTR is retried. A zero-byte write counts as failure, so the
  // loop cannot spin.
  bool Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t w = ::write(fd_.get(), buffer_.data() + done, buffer_.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    buffer_.clear();
    return true;
  }

  std::string target_;
  std::string temp_;
  brel::UniqueFd fd_;
  std::vector<char> buffer_;
};

class MemorySink final : public QrdSink {
 public:
  MemorySink(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}

 protected:
  bool Put(const void* data, std::size_t n) override {
    // The min keeps room from wrapping when out_ already exceeds the limit. With limit 10, 8 bytes
    // held and 5 offered, 2 bytes are appended and the write fails.
    const std::size_t room = limit_ - std::min(limit_, out_.size());
    out_.append(static_cast<const char*>(data), std::min(n, room));
    return n <= room;
  }
  bool Finish(bool) override { return true; }

 private:
  std::string& out_;
  std::size_t limit_;
};

}  // namespace

std::unique_ptr<QrdSink> MakeQrdFileSink(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::filesystem::path temp;
  brel::UniqueFd fd(brel::CreateTempBeside(path, temp));
  if (fd.get() < 0) return nullptr;
  return std::make_unique<FileSink>(path, temp.string(), std::move(fd));
}

std::unique_ptr<QrdSink> MakeQrdMemorySink(std::string& out) {
  return std::make_unique<MemorySink>(out, static_cast<std::size_t>(-1));
}

std::unique_ptr<QrdSink> MakeQrdFailingSink(std::string& out, std::size_t limit) {
  return std::make_unique<MemorySink>(out, limit);
}
