// Dialog 217 "AutoCADのﾊﾞｰｼﾞｮﾝ": which DXF version an export writes.
#pragma once

#include <QDialog>

#include "main/output/export_commands.h"

class QRadioButton;

class AcadVersionDialog : public QDialog {
 public:
  // Shows the data's index selected (none for -1).
  AcadVersionDialog(const brel::output::CAcadVersionDlg& data, QWidget* parent = nullptr);
  // The selected index after OK; the data stays as it was after a cancel.
  void Exchange(brel::output::CAcadVersionDlg& data) const;

  // Shows the dialog modally: false when cancelled.
  static bool Ask(brel::output::CAcadVersionDlg& data, QWidget* parent);

  QRadioButton* r12() const { return r12_; }
  QRadioButton* r2000() const { return r2000_; }

 private:
  QRadioButton* r12_;
  QRadioButton* r2000_;
};
