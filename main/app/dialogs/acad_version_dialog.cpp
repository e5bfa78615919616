/*
 * Builds a modal dialog whose two radio buttons, R12 and 2000, stand for version indices 0 and 1
 * of the export data. The constructor selects a button from the data, Exchange writes the choice
 * back, and Ask runs the two in that order, writing only after OK.
 */
#include "main/app/dialogs/acad_version_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/app/dialogs/ok_cancel_row.h"

AcadVersionDialog::AcadVersionDialog(const brel::output::CAcadVersionDlg& data, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("AutoCADのﾊﾞｰｼﾞｮﾝ"));
  auto* versions = new QGroupBox(this);
  r12_ = new QRadioButton(QStringLiteral("R12"), versions);
  r2000_ = new QRadioButton(QStringLiteral("2000"), versions);
  auto* group = new QButtonGroup(this);
  group->addButton(r12_, 0);
  group->addButton(r2000_, 1);
  auto* column = new QVBoxLayout(versions);
  column->addWidget(r12_);
  column->addWidget(r2000_);
  // Any other index leaves both buttons unchecked; Exchange then writes -1 unless the user picks
  // one.
  if (data.m_nVersion == 0) r12_->setChecked(true);
  if (data.m_nVersion == 1) r2000_->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(versions);
  AddOkCancelRow(*this, layout);
  setFixedSize(sizeHint());
}

void AcadVersionDialog::Exchange(brel::output::CAcadVersionDlg& data) const {
  data.m_nVersion = r2000_->isChecked() ? 1 : r12_->isChecked() ? 0 : -1;
}

bool AcadVersionDialog::Ask(brel::output::CAcadVersionDlg& data, QWidget* parent) {
  AcadVersionDialog dialog(data, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Exchange(data);
  return true;
}
