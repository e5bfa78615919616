/*
 * Opens a POSIX serial device for exclusive, non-blocking raw use with the requested line
 * settings. Reads and writes then go through poll. Open closes any earlier port first, and on any
 * failure after the device opened it closes again; on success it raises DTR and discards queued
 * bytes. Quiet drops DTR and flushes while keeping the port open.
 */
#include "platform/serial.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace brel {
namespace {

// Only these rates are accepted; any other gives B0, which ApplySettings treats as failure.
speed_t BaudConstant(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// Any value other than 5, 6 or 7 gives eight data bits.
tcflag_t DataBitsFlag(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

bool ApplySettings(int fd, const SerialSettings& s) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  speed_t speed = BaudConstant(s.baud);
  if (speed == B0 || cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return false;
  // Size, parity and stop bits are cleared first, so that earlier settings do not mix in.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= DataBitsFlag(s.dataBits) | CLOCAL | CREAD;
  // A parity other than 'E' or 'O' means none, and a stopBits other than 2 means one stop bit.
  if (s.parity == 'E' || s.parity == 'O') t.c_cflag |= PARENB;
  if (s.parity == 'O') t.c_cflag |= PARODD;
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

SerialPort::OpenResult SerialPort::Open(const std::string& device, const SerialSettings& settings) {
  Close();
  fd_.reset(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  const int fd = fd_.get();
  if (fd < 0) return OpenResult::CannotOpen;
  termios t{};
  // Raw bytes; reads return at once with what is queued.
  OpenResult result = OpenResult::Ok;
  // TIOCEXCL makes further opens of the device fail, other than by root, while this one holds it.
  if (ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &t) != 0) {
    result = OpenResult::CannotSetTimeouts;
  } else {
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0)
      result = OpenResult::CannotSetTimeouts;
    else if (!ApplySettings(fd, settings))
      result = OpenResult::CannotApplySettings;
  }
  if (result != OpenResult::Ok) {
    Close();
    return result;
  }
  int dtr = TIOCM_DTR;
  ioctl(fd, TIOCMBIS, &dtr);  // a port without modem lines (a pseudo-terminal) has no DTR
  tcflush(fd, TCIOFLUSH);
  return OpenResult::Ok;
}

void SerialPort::Close() { fd_.reset(); }

bool SerialPort::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd p{fd_.get(), POLLOUT, 0};
    // Each wait allows one second. A timeout or poll error gives up, and the bytes may then be
    // only partly sent.
    if (poll(&p, 1, 1000) <= 0) return false;
    ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ssize_t SerialPort::ReadSome(char* buffer, std::size_t size, int timeoutMs) {
  if (fd_.get() < 0) return -1;
  pollfd p{fd_.get(), POLLIN, 0};
  int ready = poll(&p, 1, timeoutMs);
  // An interrupted wait or an empty queue gives 0. Only a real error or a read of zero bytes gives
  // -1.
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  ssize_t n = ::read(fd_.get(), buffer, size);
  if (n > 0) return n;
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return -1;  // an error, or the line hung up
}

void SerialPort::Quiet() {
  if (fd_.get() < 0) return;
  int dtr = TIOCM_DTR;
  ioctl(fd_.get(), TIOCMBIC, &dtr);
  tcflush(fd_.get(), TCIOFLUSH);
}

}  // namespace brel
