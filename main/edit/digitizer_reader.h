// The tablet link: the serial port shared by the set-up and the view readers,
// the reader thread and the parsing of the tablet's records ("x,y,button" a
// line, tablet units of 0.1 mm).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/serial.h"

struct DigitizerRecord {
  double x = 0.0;
  double y = 0.0;
  int button = 0;  // 1 a pick, anything else ends the current step
};

// One record from one line (terminator removed); false for anything that is not
// three comma-separated numbers.
bool ParseDigitizerRecord(std::string_view line, DigitizerRecord& record);

// Cuts the byte stream into lines. A line longer than kMaxLine bytes is dropped
// up to its end; bytes that are not yet a whole line wait for the rest.
class DigitizerLineSplitter {
 public:
  static constexpr std::size_t kMaxLine = 1023;
  // Appends the records of the lines completed by `bytes`; lines that hold no
  // record are skipped.
  void Feed(std::string_view bytes, std::vector<DigitizerRecord>& records);

 private:
  std::string line_;
  bool overlong_ = false;
};

// The tablet's port, one for the process. Opening happens on the user-interface
// thread while no reader runs; readers use it under the same lock.
class DigitizerPort {
 public:
  explicit DigitizerPort(std::string device, brel::SerialSettings settings = {});
  // The device and line settings of the next opening.
  void Configure(std::string device, const brel::SerialSettings& settings);
  // Opens (again) and wakes the tablet: 1, or 0 after a message.
  int OpenPort();
  // What ReadSome of the serial port gives; a port that is not open waits and
  // gives 0.
  long ReadSome(char* buffer, std::size_t size, int timeoutMs);
  // Drops DTR and the queued bytes; the port stays open.
  void Quiet();

 private:
  std::mutex mutex_;
  brel::SerialPort port_;
  std::string device_;
  brel::SerialSettings settings_;
};

// A thread that reads the port, turns lines into records and queues them for the
// user-interface thread, calling `notify` (from the reader thread) after each
// batch so the owner can schedule OnDigitizerData.
class DigitizerReader {
 public:
  static constexpr std::size_t kMaxQueued = 256;

  explicit DigitizerReader(DigitizerPort& port) : port_(port) {}
  ~DigitizerReader() { StopReading(); }
  DigitizerReader(const DigitizerReader&) = delete;
  DigitizerReader& operator=(const DigitizerReader&) = delete;

  // Starts the thread unless one runs; one that ended on a read error is
  // replaced.
  void StartReading(std::function<void()> notify);
  // Ends the thread and quiets the port; the port stays open.
  void StopReading();
  bool IsReading() const { return thread_.joinable() && !ended_; }
  // User-interface thread: the records queued so far. A read error met by the
  // thread (which then ends) is reported here with a message, once.
  std::vector<DigitizerRecord> TakeRecords();

 private:
  void Run();

  DigitizerPort& port_;
  std::function<void()> notify_;
  std::atomic<bool> stop_{true};
  std::atomic<bool> ended_{false};
  std::thread thread_;
  std::mutex queueMutex_;
  std::vector<DigitizerRecord> queue_;
  bool failed_ = false;
};
