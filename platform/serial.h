// A serial port through termios: raw 8-bit input, reads that never block for
// long, and a way to wait for input that can be given up every few moments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/unique_fd.h"

namespace brel {

// Line settings applied when the port opens.
struct SerialSettings {
  int baud = 9600;
  int dataBits = 8;   // 5..8
  char parity = 'N';  // 'N', 'E' or 'O'
  int stopBits = 1;   // 1 or 2
};

class SerialPort {
 public:
  // Which stage of opening failed.
  enum class OpenResult { Ok, CannotOpen, CannotSetTimeouts, CannotApplySettings };

  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Closes a port held, then opens `device` exclusively, switches it to raw
  // non-blocking input, applies `settings`, raises DTR and drops what is queued.
  // On a failure the port is left closed.
  OpenResult Open(const std::string& device, const SerialSettings& settings);
  void Close();
  bool IsOpen() const { return fd_.get() >= 0; }

  // Writes all of `bytes`; false on an error.
  bool Write(std::string_view bytes);
  // Waits up to `timeoutMs` for input and reads what is there (at most `size`
  // bytes): the count read, 0 when nothing came, -1 on an error or a hang-up.
  ssize_t ReadSome(char* buffer, std::size_t size, int timeoutMs);
  // Drops DTR and discards both queues.
  void Quiet();

 private:
  UniqueFd fd_;
};

}  // namespace brel
