// A digitizer tablet for tests: the far side of a pseudo-terminal whose near
// side the program opens as its serial port.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <string>
#include <thread>
#include <unistd.h>

// A tablet on the other side of a pseudo-terminal.
class Tablet {
 public:
  Tablet() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
  }
  ~Tablet() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  const std::string& path() const { return path_; }
  void Send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // What the program has written to the tablet so far. The program writes
  // from the caller's thread, so its bytes are on the line before a marker the
  // test writes behind them on the same line; reading up to the marker takes
  // them all without waiting for bytes that will never come.
  std::string Received() {
    constexpr char kMarker = '\x1e';
    if (write(slave_, &kMarker, 1) != 1) return "<the marker could not be written>";
    std::string out;
    fcntl(master_, F_SETFL, O_NONBLOCK);
    for (int i = 0; i < 500; ++i) {
      char buf[64];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
      if (const auto end = out.find(kMarker); end != std::string::npos) return out.substr(0, end);
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out + "<no marker within five seconds>";
  }
  // How many bytes sent to the program wait unread at its end of the line.
  int Unread() const {
    int n = 0;
    return ioctl(slave_, FIONREAD, &n) == 0 ? n : -1;
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};
