/*
 * Builds and runs the digitizer's two modal dialogs. The reading set-up dialog copies its three
 * boxes into a CDigitizerSetup through one checking step. OK, leaving a coordinate box and both
 * digitizing buttons all run that step first, so the set-up steps always see the typed scale and
 * reference point. The reader's notices reach the dialog through a DigitizerRelay whose handler is
 * set only while the dialog runs. The serial-port dialog writes its choices back only on OK.
 */
#include "main/app/dialogs/digitizer_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/app/dialogs/ok_cancel_row.h"
#include "main/app/qstring_utf8.h"
#include "main/edit/digitizer_input.h"
#include "main/edit/element_dialogs.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// The object name "box<control>" is how the set-up dialog's check finds the box to focus after a
// refusal; control 1006 gives "box1006".
QLineEdit* NamedBox(QWidget* parent, int control, const QString& text) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(QStringLiteral("box%1").arg(control));
  return box;
}

}  // namespace

// The returned function may run on any thread because it only queues a call onto the relay's own
// thread. The handler is looked up when that queued call runs, so a notice arriving after the
// handler is cleared does nothing. The function keeps `this`, so the relay must outlive every call
// to it.
std::function<void()> DigitizerRelay::Notifier() {
  return [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (handler) handler();
        },
        Qt::QueuedConnection);
  };
}

bool RunDigitizerSetupDialog(QWidget* parent, CDigitizerSetup& setup, DigitizerRelay& relay) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("読取設定"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(new QLabel(QStringLiteral("読取図面の縮尺　1/"), &dialog));
  QLineEdit* scale = NamedBox(&dialog, 1005, QString::number(setup.scale));
  scaleRow->addWidget(scale);
  layout->addLayout(scaleRow);

  auto* group = new QGroupBox(QStringLiteral("読取基準"), &dialog);
  auto* grid = new QGridLayout(group);
  QLineEdit* refX = NamedBox(group, 1006, Q(ThreeDecimalsText(setup.refX)));
  QLineEdit* refY = NamedBox(group, 1007, Q(ThreeDecimalsText(setup.refY)));
  grid->addWidget(new QLabel(QStringLiteral("基準点　X"), group), 0, 0);
  grid->addWidget(refX, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("基準点　Y"), group), 1, 0);
  grid->addWidget(refY, 1, 1);
  auto* pickOrigin = new QPushButton(QStringLiteral("読取基準点をデジタイザで指定"), group);
  pickOrigin->setObjectName(QStringLiteral("button1008"));
  auto* pickLine = new QPushButton(QStringLiteral("水平基準線をデジタイザで指定\n左→右"), group);
  pickLine->setObjectName(QStringLiteral("button1009"));
  grid->addWidget(pickOrigin, 2, 0, 1, 2);
  grid->addWidget(pickLine, 3, 0, 1, 2);
  layout->addWidget(group);

  layout->addWidget(new QLabel(QStringLiteral("読取ステータス"), &dialog));
  auto* status = new QPlainTextEdit(Q(setup.status), &dialog);
  status->setObjectName(QStringLiteral("box1010"));
  status->setReadOnly(true);
  status->setMaximumHeight(60);
  layout->addWidget(status);

  // The boxes into the set-up; a box holding no number gets the focus.
  auto take = [&]() -> bool {
    long long n = 0;
    std::optional<BoxRefusal> refusal;
    // The scale must be an integer from 1 to 1000000000; "0", "2.5" or an empty box all refuse
    // with control 1005.
    if (!brel::ParseInt(scale->text().trimmed().toStdString(), n) || n < 1 || n > 1000000000)
      refusal = BoxRefusal{1005, "1 から 1000000000 までの整数を入力してください。"};
    // Starts from the current reference point, and the set-up is written only after all three
    // boxes pass, so a refusal leaves nothing half-taken.
    double x = setup.refX, y = setup.refY;
    if (!refusal) refusal = TakeBoxValue(1006, refX->text().toStdString(), x);
    if (!refusal) refusal = TakeBoxValue(1007, refY->text().toStdString(), y);
    if (refusal) {
      brel::ShowMessage(refusal->message, "読取設定", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
      dialog.findChild<QLineEdit*>(QStringLiteral("box%1").arg(refusal->control))->setFocus();
      return false;
    }
    setup.scale = static_cast<int>(n);
    setup.refX = x;
    setup.refY = y;
    return true;
  };
  // Leaving a reference box takes every box, so a bad scale refuses here too. It then rounds the
  // edited coordinate to three decimals and shows it again: 12.34567 becomes 12.346.
  for (QLineEdit* box : {refX, refY}) {
    QObject::connect(box, &QLineEdit::editingFinished, &dialog, [&, box] {
      if (!take()) return;
      double& value = box == refX ? setup.refX : setup.refY;
      value = RoundToDecimals(value, 3);
      box->setText(Q(ThreeDecimalsText(value)));
    });
  }
  auto showStatus = [&] { status->setPlainText(Q(setup.status)); };
  // Each digitizing button first takes the boxes so its step works on the typed values, then
  // refreshes the status text.
  QObject::connect(pickOrigin, &QPushButton::clicked, &dialog, [&] {
    if (!take()) return;
    setup.OnPickOrigin();
    showStatus();
  });
  QObject::connect(pickLine, &QPushButton::clicked, &dialog, [&] {
    if (!take()) return;
    setup.OnPickHorizontal();
    showStatus();
  });
  // The handler captures this function's locals by reference, so it is set only for the dialog's
  // run and cleared as soon as exec returns.
  relay.handler = [&] {
    setup.OnDigitizerData();
    showStatus();
  };
  // OK closes the dialog only when take returns true.
  AddOkCancelRow(dialog, layout, take);
  bool ok = dialog.exec() == QDialog::Accepted;
  relay.handler = nullptr;
  return ok;
}

bool RunSerialPortDialog(QWidget* parent, SerialPortChoice& choice) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("シリアルポート設定"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* device = new QLineEdit(Q(choice.device), &dialog);
  device->setObjectName(QStringLiteral("device"));
  device->setPlaceholderText(QStringLiteral("/dev/ttyS0"));
  // Selects the item whose text equals `current`. A value not in the list makes indexOf give -1,
  // which falls back to the first item: a baud of 300 shows "1200".
  auto combo = [&](const char* name, const QStringList& items, const QString& current) {
    auto* box = new QComboBox(&dialog);
    box->setObjectName(Q(name));
    box->addItems(items);
    box->setCurrentIndex(std::max(0, static_cast<int>(items.indexOf(current))));
    return box;
  };
  QComboBox* baud = combo("baud", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
                          QString::number(choice.settings.baud));
  QComboBox* bits = combo("bits", {"5", "6", "7", "8"}, QString::number(choice.settings.dataBits));
  // The parity letters in the order of the combo's items, so a combo index is also a kParities
  // index. An unknown letter leaves index 0 and shows "なし".
  static constexpr char kParities[] = {'N', 'E', 'O'};
  int parityIndex = 0;
  for (int i = 0; i < 3; ++i)
    if (kParities[i] == choice.settings.parity) parityIndex = i;
  QComboBox* parity = combo("parity", {QStringLiteral("なし"), QStringLiteral("偶数"), QStringLiteral("奇数")}, {});
  parity->setCurrentIndex(parityIndex);
  QComboBox* stop = combo("stop", {"1", "2"}, QString::number(choice.settings.stopBits));
  form->addRow(QStringLiteral("ポート"), device);
  form->addRow(QStringLiteral("ボーレート"), baud);
  form->addRow(QStringLiteral("データビット"), bits);
  form->addRow(QStringLiteral("パリティ"), parity);
  form->addRow(QStringLiteral("ストップビット"), stop);
  layout->addLayout(form);
  AddOkCancelRow(dialog, layout);
  // Cancel leaves `choice` untouched; every field of it is written only after OK.
  if (dialog.exec() != QDialog::Accepted) return false;
  choice.device = device->text().trimmed().toStdString();
  choice.settings.baud = baud->currentText().toInt();
  choice.settings.dataBits = bits->currentText().toInt();
  choice.settings.parity = kParities[parity->currentIndex()];
  choice.settings.stopBits = stop->currentText().toInt();
  return true;
}
