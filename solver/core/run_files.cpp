/*
 * Produces the small text files of a run: date and time strings from one local clock reading, the
 * CALC.DAT busy marker held under an exclusive advisory flock, and CR LF record files written
 * through a staged file. CalcDatMarker keeps the locked descriptor in fd_ from MarkBusy until
 * MarkIdle, and Rewrite writes only through that descriptor. The ELM helpers join fixed-width
 * numeric fields with CP932 labels.
 */
#include "solver/core/run_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/calc_flag.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::solver {

namespace {
// 10 ms apart: half a second.
constexpr int kLockAttempts = 50;
}  // namespace

std::string RunDate(const std::tm& local) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // An out-of-range month falls back to "Jan" instead of reading outside the table.
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  // The double modulo keeps the year two digits and non-negative: tm_year 125 gives 25, tm_year -5
  // gives 95.
  return Format("%02d-%s-%02d", local.tm_mday, kMonths[month], ((local.tm_year % 100) + 100) % 100);
}

std::string RunTime(const std::tm& local) {
  return Format("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

void TakeClock(std::string& date, std::string& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date = RunDate(local);
  time = RunTime(local);
}

CalcDatMarker::CalcDatMarker(const std::filesystem::path& startupDirectory)
    : path_(CalcFlagPath(startupDirectory)) {}

CalcDatMarker::Outcome CalcDatMarker::MarkBusy(const std::string& name) {
  if (Busy()) return Outcome::Failed;
  UniqueFd file(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) return Outcome::Failed;
  // A program judging the file holds its lock shared for a moment: only a lock
  // that stays is another run's.
  for (int attempt = 0; flock(file.get(), LOCK_EX | LOCK_NB) != 0; ++attempt) {
    // Any error other than contention is a failure, not Busy.
    if (errno != EWOULDBLOCK) return Outcome::Failed;
    // The check follows each failed try, so 51 tries with 50 sleeps of 10 ms come before Busy.
    if (attempt == kLockAttempts) return Outcome::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // fd_ must hold the descriptor before Rewrite, which writes through it.
  fd_ = std::move(file);
  if (Rewrite("1\r\n" + name + "\r\n" + CalcFlagOwnerRecord() + "\r\n")) return Outcome::Done;
  // Dropping the descriptor releases the lock, so Busy() turns false after a failed write.
  fd_.reset();
  return Outcome::Failed;
}

bool CalcDatMarker::MarkIdle() {
  if (!Busy()) return true;
  const bool ok = Rewrite("0\r\n");
  // The lock is released even when writing "0" failed; only the result reports it.
  fd_.reset();
  return ok;
}

// Rewritten in place: the lock belongs to this file, so it is never replaced.
bool CalcDatMarker::Rewrite(const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = pwrite(fd_.get(), content.data() + done, content.size() - done, static_cast<off_t>(done));
    // A write of zero bytes counts as failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // Truncation cuts off what a longer earlier content left, as when the busy record shrinks to
  // "0\r\n".
  return ftruncate(fd_.get(), static_cast<off_t>(content.size())) == 0 && fsync(fd_.get()) == 0;
}

std::string ElmReal(float value, int decimals, const char* labelUtf8) {
  return FortranF(value, 16, decimals) + ToCp932(labelUtf8).bytes();
}

std::string ElmInteger(int value, const char* labelUtf8) {
  return FortranI(value, 16, 0) + ToCp932(labelUtf8).bytes();
}

std::string ElmPeriod(float period, int index) {
  return FortranF(period, 16, 2) + ToCp932(" $ Ｔ").bytes() + FortranI(index, 2) + ToCp932("：計算周期").bytes();
}

bool WriteRecords(const std::filesystem::path& file, const std::vector<std::string>& records,
                  const std::vector<std::filesystem::path>& setAside) {
  std::ostringstream out;
  for (const std::string& r : records) WriteLineCrLf(out, r);
  std::optional<StagedFile> staged = out ? StagedFile::Write(file, std::move(out).str()) : std::nullopt;
  if (!staged) return false;
  // The file is noted before Commit gives it its name.
  NoteMadeFile(setAside, *staged);
  return staged->Commit();
}

}  // namespace brel::solver
