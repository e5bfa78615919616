/*
 * Builds the two import questions on one shared dialog: a titled group of two radio buttons, an
 * optional note under it and the common OK/Cancel row. The caller's index presets the checked
 * button. It is written back only when the dialog is accepted, so Cancel leaves it as it was.
 */
#include "main/app/dialogs/import_dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/app/dialogs/ok_cancel_row.h"

namespace {

// Radio ids follow the order of first and second, so 0 is first and 1 is second. An index outside
// 0..1 checks nothing, and an OK with nothing checked keeps the index as it came.
bool RunChoiceDialog(QWidget* parent, const QString& caption, const QString& group, const QString& first,
                     const QString& second, const QString& note, int& index) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* box = new QGroupBox(group, &dialog);
  auto* boxLayout = new QVBoxLayout(box);
  auto* buttons = new QButtonGroup(&dialog);
  int id = 0;
  for (const QString& text : {first, second}) {
    auto* radio = new QRadioButton(text, box);
    radio->setObjectName(QStringLiteral("radio%1").arg(1003 + id));
    buttons->addButton(radio, id++);
    boxLayout->addWidget(radio);
  }
  if (QAbstractButton* preset = buttons->button(index)) preset->setChecked(true);
  layout->addWidget(box);
  // An empty note adds no label, so the unit dialog shows no header line when the caller passes no
  // stated unit.
  if (!note.isEmpty()) layout->addWidget(new QLabel(note, &dialog));
  AddOkCancelRow(dialog, layout);
  if (dialog.exec() != QDialog::Accepted) return false;
  index = buttons->checkedId() < 0 ? index : buttons->checkedId();
  return true;
}

}  // namespace

bool RunCoordUnitDialog(QWidget* parent, int& index, const QString& stated) {
  return RunChoiceDialog(parent, QStringLiteral("読み込み座標単位"), QStringLiteral("座標単位"), QStringLiteral("ミリ"),
                         QStringLiteral("メートル"),
                         stated.isEmpty() ? QString()
                                          : QStringLiteral("※図面のヘッダー（$INSUNITS）では、単位は %1 です。").arg(stated),
                         index);
}

bool RunCoordAxisDialog(QWidget* parent, int& index) {
  return RunChoiceDialog(parent, QStringLiteral("座標軸設定"), QStringLiteral("読込み対象の座標系"),
                         QStringLiteral("数学座標系"), QStringLiteral("測量座標系"),
                         QStringLiteral("※測量座標系の場合、X/Yを入れ替えて読込み。\n   読み込み後は数学座標系として保存します。"),
                         index);
}
