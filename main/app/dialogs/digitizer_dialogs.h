// The digitizer's windows: the reading set-up (dialog 137) over the set-up
// steps, and the serial port of the tablet.
#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "platform/serial.h"

class CDigitizerSetup;
class QWidget;

// Carries a reader's notification, made on the reader thread, onto the
// user-interface thread, where it runs `handler`. The reader must have ended
// before the relay goes.
class DigitizerRelay : public QObject {
 public:
  using QObject::QObject;
  std::function<void()> Notifier();
  std::function<void()> handler;
};

// "読取設定": scale, reference point, the two digitizing buttons and the
// status. The set-up's reader reports through `relay`. True for OK (the set-up
// then holds the typed scale and reference point).
bool RunDigitizerSetupDialog(QWidget* parent, CDigitizerSetup& setup, DigitizerRelay& relay);

// The tablet's port: the device (the first serial port unless the user chose
// another) and its line.
struct SerialPortChoice {
  std::string device = "/dev/ttyS0";
  brel::SerialSettings settings;
};
// "シリアルポート設定". True for OK.
bool RunSerialPortDialog(QWidget* parent, SerialPortChoice& choice);
