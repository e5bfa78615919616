#include "main/app/digitizer_commands.h"

#include <QSettings>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/dialogs/digitizer_dialogs.h"
#include "main/app/edit_wiring.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/edit/digitizer_input.h"
#include "main/view/view_commands.h"

namespace {

// The tablet's one port in the program.
DigitizerPort& TabletPort() {
  static DigitizerPort port{std::string()};
  return port;
}

SerialPortChoice StoredPort(CBrel_WinView& view) {
  QSettings settings(SettingsFile(view.frame().app()), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Digitizer"));
  SerialPortChoice choice;
  choice.device = settings.value(QStringLiteral("Device"), Q(choice.device)).toString().toStdString();
  choice.settings.baud = settings.value(QStringLiteral("Baud"), choice.settings.baud).toInt();
  choice.settings.dataBits = settings.value(QStringLiteral("DataBits"), choice.settings.dataBits).toInt();
  const QString parity = settings.value(QStringLiteral("Parity"), QStringLiteral("N")).toString();
  choice.settings.parity = parity == QStringLiteral("E") || parity == QStringLiteral("O") ? parity[0].toLatin1() : 'N';
  choice.settings.stopBits = settings.value(QStringLiteral("StopBits"), choice.settings.stopBits).toInt();
  return choice;
}

void StorePort(CBrel_WinView& view, const SerialPortChoice& choice) {
  QSettings settings(SettingsFile(view.frame().app()), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Digitizer"));
  settings.setValue(QStringLiteral("Device"), Q(choice.device));
  settings.setValue(QStringLiteral("Baud"), choice.settings.baud);
  settings.setValue(QStringLiteral("DataBits"), choice.settings.dataBits);
  settings.setValue(QStringLiteral("Parity"), QString(QChar(choice.settings.parity)));
  settings.setValue(QStringLiteral("StopBits"), choice.settings.stopBits);
}

// The next opening of the port uses the stored device and line.
void ConfigurePort(CBrel_WinView& view) {
  SerialPortChoice choice = StoredPort(view);
  TabletPort().Configure(choice.device, choice.settings);
}

// The reading of one view: its calibration and its reader, which ends with the
// view. Records reach the view on its own thread.
class ViewDigitizer : public QObject {
 public:
  explicit ViewDigitizer(CBrel_WinView& view)
      : QObject(&view),
        view_(view),
        reading(view.doc(), view.state(), calib_, TabletPort(), [this] { Fit(); }, relay_.Notifier()) {
    setObjectName(QStringLiteral("digitizer"));
    relay_.handler = [this] { OnData(); };
  }

  // Shows what the reading changed: the model, the mode and its prompt.
  void Show() {
    view_.state().digitizerActive = reading.IsReading() ? 1 : 0;
    for (CBrel_WinView* v : view_.document().views()) v->Redraw();
    RefreshEditPrompt(view_);
  }

 private:
  void Fit() {
    view_.FitAllAndScroll();
  }
  void OnData() {
    reading.OnDigitizerData();
    Show();
  }

  CBrel_WinView& view_;
  CDigitizerCalib calib_;
  DigitizerRelay relay_;  // outlives the reader, which ends first

 public:
  DigitizerViewReading reading;
};

ViewDigitizer* FindDigitizer(CBrel_WinView& view) {
  return view.findChild<ViewDigitizer*>(QStringLiteral("digitizer"), Qt::FindDirectChildrenOnly);
}

ViewDigitizer& DigitizerOf(CBrel_WinView& view) {
  ViewDigitizer* d = FindDigitizer(view);
  return d ? *d : *new ViewDigitizer(view);
}

void ReadDrawingSetup(CBrel_WinView& view) {
  ViewDigitizer& d = DigitizerOf(view);
  ConfigurePort(view);
  DigitizerRelay relay;
  d.reading.OnDigitizerSetup(relay.Notifier(), [&](CDigitizerSetup& setup) {
    return RunDigitizerSetupDialog(&view, setup, relay);
  });
  d.Show();
}

void StartReading(CBrel_WinView& view, int mode) {
  ViewDigitizer& d = DigitizerOf(view);
  if (!d.reading.IsReading()) ConfigurePort(view);
  if (mode == 1)
    d.reading.OnDigitizerPointRead();
  else
    d.reading.OnDigitizerLineRead();
  d.Show();
}

void SerialPortSetup(CBrel_WinView& view) {
  SerialPortChoice choice = StoredPort(view);
  if (!RunSerialPortDialog(&view, choice)) return;
  StorePort(view, choice);
  TabletPort().Configure(choice.device, choice.settings);
}

}  // namespace

void StopDigitizerOutsideItsModes(CBrel_WinView& view) {
  ViewDigitizer* d = FindDigitizer(view);
  if (d && d->reading.StopOutsideItsModes()) d->Show();
}

void BindDigitizerCommands(CommandRegistry& registry) {
  registry.BindView("ReadDrawingSetup", ReadDrawingSetup);
  registry.BindView("DigitizerPointRead", [](CBrel_WinView& view) { StartReading(view, 1); });
  registry.BindView("DigitizerLineRead", [](CBrel_WinView& view) { StartReading(view, 2); });
  registry.BindView("SerialPortSetup", SerialPortSetup);
}
