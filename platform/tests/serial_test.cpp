/*
 * Checks SerialPort against a pseudo-terminal: the port opens the slave side by name, tcgetattr on
 * the slave shows which settings reached the device, and bytes written on the master must come
 * back through ReadSome unchanged. A rate with no matching terminal speed must make Open fail and
 * leave the port closed.
 */
#include <gtest/gtest.h>

#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/serial.h"

namespace {

TEST(SerialPortTest, LineSettingsReachTheDevice) {
  struct Case {
    brel::SerialSettings settings;
    speed_t speed;
    bool twoStops;
  };
  // Each case pairs the requested settings with the speed constant and stop-bit flag that
  // tcgetattr should report.
  const Case cases[] = {
      {{9600, 8, 'N', 1}, B9600, false},
      {{19200, 7, 'E', 2}, B19200, true},
      {{2400, 7, 'O', 1}, B2400, false},
  };
  for (const Case& c : cases) {
    int master = -1, slave = -1;
    char name[256] = {};
    // openpty fills `name` with the slave's path, which the port then opens.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    brel::SerialPort port;
    ASSERT_EQ(port.Open(name, c.settings), brel::SerialPort::OpenResult::Ok) << c.settings.baud;
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.settings.baud;
    // A pseudo-terminal keeps 8 bits without parity whatever it is told, so only
    // the speed and the stop bits show here.
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops) << c.settings.baud;
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << "raw input";
    // Bytes written by the tablet come through unchanged, carriage returns too.
    ASSERT_EQ(write(master, "1,2,1\r\n", 7), 7);
    char buffer[16];
    // All seven bytes, carriage return included, arrive in one read with a wait of 1000.
    ASSERT_EQ(port.ReadSome(buffer, sizeof buffer, 1000), 7);
    EXPECT_EQ(std::string(buffer, 7), "1,2,1\r\n");
    // The port and both pty ends are closed in every case, so no descriptor carries over to the
    // next.
    port.Close();
    close(master);
    close(slave);
  }
}

TEST(SerialPortTest, RefusedSettingsLeaveThePortClosed) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  brel::SerialPort port;
  // 12345 has no matching terminal speed, so applying the settings fails; Open must then close
  // again, and ReadSome reports -1.
  EXPECT_EQ(port.Open(name, {12345, 8, 'N', 1}), brel::SerialPort::OpenResult::CannotApplySettings);
  EXPECT_FALSE(port.IsOpen());
  char buffer[4];
  EXPECT_EQ(port.ReadSome(buffer, sizeof buffer, 0), -1);
  close(master);
  close(slave);
}

}  // namespace
