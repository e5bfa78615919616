// The dialog widgets of the contour and digital-map commands over their plain
// data: "ｺﾝﾀｰ表示条件" (169 with the colour range, 172 with four colour bands),
// "高さ確認" (197), "色選択" (175), "ｶﾗｰｺﾝﾀｰ使用色" (177) and
// "デジタルマップの表示間隔" (176).
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <functional>

#include "main/app/dialogs/calc_dialog_fields.h"
#include "main/output/contour_dialogs.h"

class ContourCondDialog : public QDialog {
 public:
  // Template 169 (colour range, rows shown by the form) ...
  ContourCondDialog(CContourCondDlg& data, QWidget* parent = nullptr);
  // ... or template 172 (four colour bands).
  ContourCondDialog(CContourColorCondDlg& data, QWidget* parent = nullptr);

  void accept() override;

 private:
  ContourCondDialog(ContourLevelsForm& form, CContourCondDlg* cond, CContourColorCondDlg* colour, QWidget* parent);
  void ShowList();
  void ShowBand(int band);
  void ShowIntervalNote();

  ContourLevelsForm& form_;
  CContourCondDlg* cond_;
  CContourColorCondDlg* colour_;
  NumberField *displayLower_, *displayUpper_, *interval_, *entry_;
  NumberField *colorLower_ = nullptr, *colorUpper_ = nullptr;
  std::array<NumberField*, 4> bandLower_{}, bandUpper_{};
  std::array<QLabel*, 4> bandSwatch_{};
  QLabel* intervalNote_;
  QListWidget* list_;
};

class HeightCheckDialog : public QDialog {
 public:
  // `repaint` redraws the view after each change of the selection.
  HeightCheckDialog(const CHeightCheckDlg& data, CContGroup& group, std::function<void()> repaint,
                    QWidget* parent = nullptr);

  void done(int result) override;

 private:
  void Apply();

  const CHeightCheckDlg& data_;
  CContGroup& group_;
  std::function<void()> repaint_;
  QComboBox* levels_;
};

class ColorSelectDialog : public QDialog {
 public:
  explicit ColorSelectDialog(CColorSelectDlg& data, QWidget* parent = nullptr);

  void accept() override;

 private:
  void Select(int number);

  CColorSelectDlg& data_;
  CColorSelectDlg shown_;
  QLabel* name_;
  QLabel* preview_;
};

class ColorContourColorsDialog : public QDialog {
 public:
  ColorContourColorsDialog(CColorContourColorsDlg& data, CBrel_Inf& defaults, QWidget* parent = nullptr);

  void accept() override;

 private:
  void ShowSlots();

  CColorContourColorsDlg& data_;
  CColorContourColorsDlg shown_;
  CBrel_Inf& defaults_;
  std::array<QLabel*, 4> names_{};
  std::array<QLabel*, 4> swatches_{};
};

class DigitalMapIntervalDialog : public QDialog {
 public:
  explicit DigitalMapIntervalDialog(CDigitalMapIntervalDlg& data, QWidget* parent = nullptr);

  void accept() override;

 private:
  CDigitalMapIntervalDlg& data_;
  NumberField *intervalX_, *intervalY_, *pitch_, *baseX_, *baseY_;
};

// The colour a "参照..." button picks: opens "色選択" on `number`; true with the
// chosen number on OK.
bool PickColor(std::int16_t& number, QWidget* parent);
