/*
 * Binds the four digitizer commands of a view window to one tablet port shared by the whole
 * program. The port's device and line settings live in the settings file under the Digitizer
 * group. The serial-port command edits and stores them, and the reading commands reload them into
 * the port before they start. Each view's reading comes from its editor, and every reading command
 * ends by marking the document changed.
 */
#include "main/app/digitizer_commands.h"

#include <memory>
#include <string>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/dialogs/digitizer_dialogs.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/edit/digitizer_input.h"
#include "main/view/view_commands.h"
#include "platform/qt/settings_qt.h"

namespace {

// The tablet's one port in the program.
DigitizerPort& TabletPort() {
  // A function-local static, built on the first call with an empty device and configured later
  // from the stored settings.
  static DigitizerPort port{std::string()};
  return port;
}

constexpr const char* kPortGroup = "Digitizer";

std::unique_ptr<brel::Settings> SettingsOf(CBrel_WinView& view) {
  return brel::OpenIniSettings(PathOf(SettingsFile(view.frame().app())));
}

// Each missing key falls back to the SerialPortChoice default. Parity accepts only E or O, so
// anything else, say a stored "M", reads as 'N'.
SerialPortChoice StoredPort(CBrel_WinView& view) {
  const auto settings = SettingsOf(view);
  SerialPortChoice choice;
  choice.device = settings->Value(kPortGroup, "Device", choice.device);
  choice.settings.baud = settings->IntValue(kPortGroup, "Baud", choice.settings.baud);
  choice.settings.dataBits = settings->IntValue(kPortGroup, "DataBits", choice.settings.dataBits);
  const std::string parity = settings->Value(kPortGroup, "Parity", "N");
  choice.settings.parity = parity == "E" || parity == "O" ? parity[0] : 'N';
  choice.settings.stopBits = settings->IntValue(kPortGroup, "StopBits", choice.settings.stopBits);
  return choice;
}

void StorePort(CBrel_WinView& view, const SerialPortChoice& choice) {
  const auto settings = SettingsOf(view);
  settings->SetValue(kPortGroup, "Device", choice.device);
  settings->SetIntValue(kPortGroup, "Baud", choice.settings.baud);
  settings->SetIntValue(kPortGroup, "DataBits", choice.settings.dataBits);
  settings->SetValue(kPortGroup, "Parity", std::string(1, choice.settings.parity));
  settings->SetIntValue(kPortGroup, "StopBits", choice.settings.stopBits);
}

// The next opening of the port uses the stored device and line.
void ConfigurePort(CBrel_WinView& view) {
  SerialPortChoice choice = StoredPort(view);
  TabletPort().Configure(choice.device, choice.settings);
}

// The reading of a view, made on its first use.
DigitizerViewReading& DigitizerOf(CBrel_WinView& view) {
  return view.editor().digitizer(TabletPort(), [&view] { view.FitAllAndScroll(); }, view.DigitizerNotifier());
}

// What a reading changed shows in every window of the project.
void ShowReading(CBrel_WinView& view) {
  view.doc().MarkChanged();
}

void ReadDrawingSetup(CBrel_WinView& view) {
  DigitizerViewReading& reading = DigitizerOf(view);
  ConfigurePort(view);
  DigitizerRelay relay;
  // The relay's notifier goes to the reading and the relay itself goes to the set-up dialog, so
  // both work through the one relay that lives for this call.
  reading.OnDigitizerSetup(relay.Notifier(), [&](CDigitizerSetup& setup) {
    return RunDigitizerSetupDialog(&view, setup, relay);
  });
  ShowReading(view);
}

void StartReading(CBrel_WinView& view, bool lines) {
  DigitizerViewReading& reading = DigitizerOf(view);
  // A reading already running keeps the port it opened with; only a fresh start reloads the stored
  // settings.
  if (!reading.IsReading()) ConfigurePort(view);
  if (lines)
    reading.OnDigitizerLineRead();
  else
    reading.OnDigitizerPointRead();
  ShowReading(view);
}

void SerialPortSetup(CBrel_WinView& view) {
  SerialPortChoice choice = StoredPort(view);
  // Cancel changes neither the stored settings nor the port.
  if (!RunSerialPortDialog(&view, choice)) return;
  StorePort(view, choice);
  TabletPort().Configure(choice.device, choice.settings);
}

}  // namespace

void BindDigitizerCommands(CommandRegistry& registry) {
  registry.BindView("ReadDrawingSetup", ReadDrawingSetup);
  registry.BindView("DigitizerPointRead", [](CBrel_WinView& view) { StartReading(view, false); });
  registry.BindView("DigitizerLineRead", [](CBrel_WinView& view) { StartReading(view, true); });
  registry.BindView("SerialPortSetup", SerialPortSetup);
}
