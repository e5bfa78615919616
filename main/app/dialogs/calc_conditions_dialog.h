// The dialog widgets "計算条件" (138) and "時間条件" (192) over their plain data.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <array>

#include "main/app/dialogs/calc_dialog_fields.h"
#include "main/compute/calc_dialogs.h"

class CalcCondDialog : public QDialog {
 public:
  // `defaults` and `defaultArea` are the start-up defaults the store and restore
  // buttons use.
  CalcCondDialog(CCalcCondDlg& data, CBrel_Inf& defaults, CCalArea& defaultArea, QWidget* parent = nullptr);

  void accept() override;

 private:
  void ShowMembers();
  // Reads every field into `into`; false when one cannot be read (with the
  // framework's message unless quiet).
  bool ReadFields(CCalcCondDlg& into, bool quiet);
  void Initialise();
  void ApplyEnabling();
  void ShowRecommendedPitch();
  void OnModel(int model);
  void OnPitchLeft();
  void OnStoreDefaults();
  void OnRestoreDefaults();

  CCalcCondDlg& data_;
  CBrel_Inf& defaults_;
  CCalArea& defaultArea_;
  std::array<QRadioButton*, 3> model_{};
  std::array<QRadioButton*, 2> order_{};
  std::array<QRadioButton*, 3> convention_{};
  QGroupBox* orderGroup_ = nullptr;
  std::array<QLabel*, 3> orderNotes_{};
  NumberField *height_, *period_, *tide_, *breakGround_, *deepGround_, *direction_, *north_;
  QLineEdit* compass_;
  IntField *directions_, *smax_, *heightDivisions_, *periodDivisions_;
  NumberField *spreadRight_, *spreadLeft_, *pitch_, *originX_, *originY_;
  IntField *countX_, *countY_;
  QCheckBox* fullReflection_;
  QLabel* recommended_;
};

class TimeCondDialog : public QDialog {
 public:
  // The data's reference values are computed before (CTimeCondDlg::OnInitDialog).
  explicit TimeCondDialog(CTimeCondDlg& data, QWidget* parent = nullptr);

  void accept() override;

 private:
  CTimeCondDlg& data_;
  IntField* repetitions_;
  QComboBox* steps_;
};
