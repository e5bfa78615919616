// The small files around a run: the CALC.DAT busy marker and TIME.TMP in the
// start-up directory, the .ELM summary beside the data set. Text in code page
// 932 with CR LF line ends.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace brel::solver {

// "03-Feb-11" and "09:05:07": English month names whatever the locale.
std::string RunDate(const std::tm& local);
std::string RunTime(const std::tm& local);
// Takes the local date and time now.
void TakeClock(std::string& date, std::string& time);

// The busy marker "CALC.DAT" of a start-up directory. A run marks it busy
// ("1" and the data-set name) under an advisory lock that it holds until it
// marks it idle again, so two runs cannot both hold it.
class CalcDatMarker {
 public:
  explicit CalcDatMarker(const std::filesystem::path& startupDirectory);
  CalcDatMarker(const CalcDatMarker&) = delete;
  CalcDatMarker& operator=(const CalcDatMarker&) = delete;

  enum class Outcome { Done, Busy, Failed };
  // Locks the file and writes "1", `name` (CP932 bytes) and this process as
  // the run's owner (CalcFlagOwnerRecord). Busy when another run holds the
  // lock (longer than a reader does); the file is then left as it is.
  Outcome MarkBusy(const std::string& name);
  // Writes "0" and releases the lock; does nothing unless MarkBusy succeeded.
  bool MarkIdle();
  bool Busy() const { return fd_.get() >= 0; }

 private:
  bool Rewrite(const std::string& content);
  std::filesystem::path path_;
  UniqueFd fd_;  // closing it drops the lock
};

// One .ELM record: a value field of 16 columns followed by its label.
std::string ElmReal(float value, int decimals, const char* labelUtf8);
std::string ElmInteger(int value, const char* labelUtf8);  // 0 is written as 16 blanks
// The period record of component `index`.
std::string ElmPeriod(float period, int index);

// Replaces `file` with `records` (CP932 bytes), each ending in CR LF. A file of
// the run's data set is noted in the record of `setAside`, the data set's
// result files set aside for the run (NoteMadeFile), before it takes its name.
bool WriteRecords(const std::filesystem::path& file, const std::vector<std::string>& records,
                  const std::vector<std::filesystem::path>& setAside = {});

}  // namespace brel::solver
