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
  // What the program wrote to the tablet, waiting up to a second for it.
  std::string Received() {
    std::string out;
    fcntl(master_, F_SETFL, O_NONBLOCK);
    for (int i = 0; i < 100; ++i) {
      char buf[64];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
      else if (!out.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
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
