/*
 * Reads the tablet over a serial port on a background thread. DigitizerPort guards the port with
 * one mutex, so opening, reading and quieting never overlap. DigitizerReader's thread reads in 100
 * ms slices, cuts the bytes into lines with DigitizerLineSplitter, parses each line and queues the
 * records under its own mutex. The owner is notified from that thread and drains the queue with
 * TakeRecords on the user-interface thread. A read error ends the thread and is shown once, from
 * TakeRecords.
 */
#include "main/edit/digitizer_reader.h"

#include <chrono>
#include <utility>

#include "platform/numbers.h"
#include "platform/ui.h"

namespace {
constexpr const char* kCaption = "通信エラー";
}

bool ParseDigitizerRecord(std::string_view line, DigitizerRecord& record) {
  std::string_view fields[3];
  for (int i = 0; i < 3; ++i) {
    std::size_t comma = line.find(',');
    // A comma must follow each of the first two fields and none the third: "1,2,3" passes, while
    // "1,2" and "1,2,3,4" fail.
    if ((comma == std::string_view::npos) != (i == 2)) return false;
    fields[i] = line.substr(0, comma);
    line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
  }
  long long button = 0;
  DigitizerRecord r;
  if (!brel::ParseDouble(fields[0], r.x) || !brel::ParseDouble(fields[1], r.y) ||
      !brel::ParseInt(fields[2], button) || button < -1000000 || button > 1000000)
    return false;
  r.button = static_cast<int>(button);
  record = r;
  return true;
}

void DigitizerLineSplitter::Feed(std::string_view bytes, std::vector<DigitizerRecord>& records) {
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      DigitizerRecord record;
      // The second byte of a CR LF ends an empty line, which is skipped; an overlong line is
      // dropped whole at its terminator.
      if (!overlong_ && !line_.empty() && ParseDigitizerRecord(line_, record)) records.push_back(record);
      line_.clear();
      overlong_ = false;
    } else if (line_.size() < kMaxLine) {
      line_.push_back(c);
    } else {
      overlong_ = true;
    }
  }
}

DigitizerPort::DigitizerPort(std::string device, brel::SerialSettings settings)
    : device_(std::move(device)), settings_(settings) {}

void DigitizerPort::Configure(std::string device, const brel::SerialSettings& settings) {
  std::lock_guard lock(mutex_);
  device_ = std::move(device);
  settings_ = settings;
}

int DigitizerPort::OpenPort() {
  using R = brel::SerialPort::OpenResult;
  std::lock_guard lock(mutex_);
  const char* text = nullptr;
  switch (port_.Open(device_, settings_)) {
    case R::Ok: break;
    case R::CannotOpen: text = "ポートオープンエラー"; break;
    case R::CannotSetTimeouts: text = "タイムアウト設定エラー"; break;
    case R::CannotApplySettings: text = "ポート設定更新失敗.\n"; break;
  }
  if (text) {
    brel::ShowMessage(text, kCaption, brel::MsgButtons::Ok);
    return 0;
  }
  port_.Write(":");
  port_.Write("P");
  return 1;
}

long DigitizerPort::ReadSome(char* buffer, std::size_t size, int timeoutMs) {
  {
    std::lock_guard lock(mutex_);
    // A read holds the lock for up to its timeout, but the sleep for a closed port happens outside
    // the lock, so Configure and OpenPort are not held back.
    if (port_.IsOpen()) return port_.ReadSome(buffer, size, timeoutMs);
  }
  // A port that could not be opened was reported then; nothing ever arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return 0;
}

void DigitizerPort::Quiet() {
  std::lock_guard lock(mutex_);
  port_.Quiet();
}

void DigitizerReader::StartReading(std::function<void()> notify) {
  if (IsReading()) return;
  // A thread that ended on a read error is still joinable and must be joined before a new one is
  // assigned, because assigning to a joinable std::thread terminates the program.
  if (thread_.joinable()) thread_.join();
  notify_ = std::move(notify);
  stop_ = false;
  ended_ = false;
  thread_ = std::thread([this] { Run(); });
}

void DigitizerReader::StopReading() {
  // The thread sees the flag within one 100 ms read, so the join waits about that long at most.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  port_.Quiet();
}

std::vector<DigitizerRecord> DigitizerReader::TakeRecords() {
  std::vector<DigitizerRecord> records;
  bool report = false;
  {
    std::lock_guard lock(queueMutex_);
    records.swap(queue_);
    // The error flag is cleared as it is taken, so each error is shown once.
    report = std::exchange(failed_, false);
  }
  if (report) brel::ShowMessage("受信エラー", kCaption, brel::MsgButtons::Ok);
  return records;
}

void DigitizerReader::Run() {
  DigitizerLineSplitter splitter;
  char buffer[256];
  std::vector<DigitizerRecord> records;
  while (!stop_) {
    long n = port_.ReadSome(buffer, sizeof buffer, 100);
    if (n < 0) {
      std::lock_guard lock(queueMutex_);
      failed_ = true;
    } else if (n > 0) {
      records.clear();
      splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), records);
      // Bytes that complete no line neither queue records nor notify.
      if (records.empty()) continue;
      std::lock_guard lock(queueMutex_);
      for (const DigitizerRecord& r : records)
        if (queue_.size() < kMaxQueued) queue_.push_back(r);
    } else {
      continue;
    }
    // ended_ is set before the notification, so IsReading is already false when the owner handles
    // it.
    if (n < 0) ended_ = true;
    if (notify_) notify_();
    if (n < 0) return;
  }
}
