/*
 * Tests the run-file helpers. RunDate and RunTime turn a std::tm into the date and time text of
 * TIME.TMP. CalcDatMarker marks CALC.DAT busy under a lock and idle again: a second marker on the
 * same directory gets Busy until the first goes idle. ElmReal, ElmInteger and ElmPeriod build the
 * summary's fixed-width records with CP932 labels. Each CalcDat test works in a scratch directory
 * of its own.
 */
#include "solver/core/run_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <thread>

#include "platform/calc_flag.h"
#include "platform/text.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

TEST(RunClock, DatesAndTimesOfTimeTmp) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {2011, 2, 3, 9, 5, 7, "03-Feb-11", "09:05:07"},
      {2000, 12, 31, 23, 59, 59, "31-Dec-00", "23:59:59"},
      {1999, 1, 1, 0, 0, 0, "01-Jan-99", "00:00:00"},
      {2026, 5, 14, 10, 0, 0, "14-May-26", "10:00:00"},
  };
  // A locale with other month names and digits must not leak in.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(RunDate(t), c.date);
    EXPECT_EQ(RunTime(t), c.time);
  }
  // Restores the C locale so that later tests in the process do not run under the German one.
  std::setlocale(LC_ALL, "C");
}

// The busy records, then whose run it is: this process, "pid boot start".
TEST(CalcDat, BusyUnderLockThenIdle) {
  const auto dir = ScratchDirectory();
  WriteBytes(dir / "CALC.DAT", "0\r\n");
  CalcDatMarker run(dir);
  ASSERT_EQ(run.MarkBusy("harbour1"), CalcDatMarker::Outcome::Done);
  // The owner record is "pid boot start": three fields, so exactly two spaces.
  const std::string owner = CalcFlagOwnerRecord();
  EXPECT_TRUE(owner.starts_with(std::to_string(::getpid()) + " ")) << owner;
  EXPECT_EQ(std::count(owner.begin(), owner.end(), ' '), 2) << owner;
  EXPECT_EQ(ReadBytes(dir / "CALC.DAT"), "1\r\nharbour1\r\n" + owner + "\r\n");

  // A second run in the same start-up directory finds it locked and leaves it alone.
  CalcDatMarker other(dir);
  EXPECT_EQ(other.MarkBusy("harbour2"), CalcDatMarker::Outcome::Busy);
  // A marker that never took the lock still answers true to MarkIdle, and the check below shows it
  // leaves the busy record untouched.
  EXPECT_TRUE(other.MarkIdle());
  EXPECT_EQ(ReadBytes(dir / "CALC.DAT"), "1\r\nharbour1\r\n" + owner + "\r\n");

  EXPECT_TRUE(run.MarkIdle());
  EXPECT_EQ(ReadBytes(dir / "CALC.DAT"), "0\r\n");
  // Once the first run is idle, the other marker takes the file.
  EXPECT_EQ(other.MarkBusy("harbour2"), CalcDatMarker::Outcome::Done);
  EXPECT_TRUE(other.MarkIdle());
}

// A program judging the file holds its lock shared for a moment; a run that
// started then was refused as if another run held it ("他の波浪計算が実行中です").
TEST(CalcDat, AReadersMomentaryLockIsNoRun) {
  const auto dir = ScratchDirectory();
  WriteBytes(dir / "CALC.DAT", "0\r\n");
  const int reader = ::open((dir / "CALC.DAT").c_str(), O_RDONLY);
  // A shared, non-blocking lock stands for a judging program; it is released 100 ms later on
  // another thread, and MarkBusy, started while it is held, must still answer Done.
  ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
  std::thread judged([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(reader);
  });
  CalcDatMarker run(dir);
  EXPECT_EQ(run.MarkBusy("harbour1"), CalcDatMarker::Outcome::Done);
  judged.join();
  EXPECT_TRUE(run.MarkIdle());
}

TEST(CalcDat, FoundWithoutRegardToCaseAndCreatedWhenMissing) {
  const auto dir = ScratchDirectory();
  WriteBytes(dir / "calc.dat", "0\r\n");
  {
    CalcDatMarker run(dir);
    ASSERT_EQ(run.MarkBusy("x"), CalcDatMarker::Outcome::Done);
    EXPECT_EQ(ReadBytes(dir / "calc.dat"), "1\r\nx\r\n" + CalcFlagOwnerRecord() + "\r\n");
    EXPECT_TRUE(run.MarkIdle());
  }
  // The lowercase file is written in place; no second file named CALC.DAT appears beside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "CALC.DAT"));

  const auto fresh = ScratchDirectory("-fresh");
  CalcDatMarker run(fresh);
  ASSERT_EQ(run.MarkBusy("y"), CalcDatMarker::Outcome::Done);
  EXPECT_TRUE(run.MarkIdle());
  // A missing marker is created, and going idle leaves "0\r\n" in it.
  EXPECT_EQ(ReadBytes(fresh / "CALC.DAT"), "0\r\n");
}

TEST(CalcDat, UnwritableMarkerFails) {
  const auto dir = ScratchDirectory();
  // A directory under the marker's name makes the write fail, and the marker then reports itself
  // not busy.
  std::filesystem::create_directory(dir / "CALC.DAT");
  CalcDatMarker run(dir);
  EXPECT_EQ(run.MarkBusy("x"), CalcDatMarker::Outcome::Failed);
  EXPECT_FALSE(run.Busy());
}

TEST(ElmRecords, FieldsAndLabels) {
  // Every number takes a 16-character right-aligned field before its label: 11 spaces plus "10.00"
  // here.
  EXPECT_EQ(ElmReal(10.0f, 2, " $ ΔX"), std::string(11, ' ') + "10.00" + ToCp932(" $ ΔX").bytes());
  // Zero is written as a blank field, not as "0".
  EXPECT_EQ(ElmInteger(0, " $ 方向分割数"), std::string(16, ' ') + ToCp932(" $ 方向分割数").bytes());
  EXPECT_EQ(ElmInteger(25, " $ x"), std::string(14, ' ') + "25 $ x");
  EXPECT_EQ(ElmPeriod(7.25f, 2), std::string(12, ' ') + "7.25" + ToCp932(" $ Ｔ 2：計算周期").bytes());
  // The period number takes two places, so 2 is padded to " 2" and 12 fills both.
  EXPECT_EQ(ElmPeriod(7.25f, 12), std::string(12, ' ') + "7.25" + ToCp932(" $ Ｔ12：計算周期").bytes());
  // A value too wide for the field becomes 16 asterisks.
  EXPECT_EQ(ElmReal(1e20f, 1, " $ Smax"), std::string(16, '*') + " $ Smax");
}

}  // namespace
}  // namespace brel::solver
