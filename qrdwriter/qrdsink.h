// Outputs behind a QrdHandle.
//
// A sink takes whole fields. Once one write fails (or the writer refuses a value
// the format cannot hold) the sink stays failed: later writes do nothing and
// Close reports the failure, so a file with a gap is never finished as good.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "qrdwriter/wrqrd600.h"

class WRQRD_API QrdSink {
 public:
  virtual ~QrdSink();

  // All n bytes, or false (and the sink fails from now on).
  bool Write(const void* data, std::size_t n);
  void MarkFailed() { failed_ = true; }
  bool Failed() const { return failed_; }
  // Finishes the output; false when any write failed or finishing failed.
  bool Close();

 protected:
  virtual bool Put(const void* data, std::size_t n) = 0;
  // `good` is false when the output is to be dropped.
  virtual bool Finish(bool good) = 0;

 private:
  bool failed_ = false;
  bool closed_ = false;
};

// The file sink QrdStart uses: writes into a temporary file beside `path`, one
// system call per 64 KiB, and renames it over `path` when closed without a
// failure. Null when the temporary file cannot be created.
WRQRD_API std::unique_ptr<QrdSink> MakeQrdFileSink(const char* path);
// Appends to `out`; never fails.
WRQRD_API std::unique_ptr<QrdSink> MakeQrdMemorySink(std::string& out);
// Appends to `out` until `limit` bytes are there; the write that would pass the
// limit stores what fits and fails.
WRQRD_API std::unique_ptr<QrdSink> MakeQrdFailingSink(std::string& out, std::size_t limit);
