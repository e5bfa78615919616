// The dialog widget "図面条件" (139) over its plain data.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

#include "main/app/dialogs/calc_dialog_fields.h"
#include "main/compute/calc_dialogs.h"

// Keeps a reference to its CDrawCondDlg, which must outlive the dialog. Its conditions change only
// on an accepted OK or a successful restore of the defaults.
class DrawCondDialog : public QDialog {
 public:
  explicit DrawCondDialog(CDrawCondDlg& data, QWidget* parent = nullptr);

  void accept() override;

 private:
  void ShowMembers();
  bool ReadFields(DrawConditions& into);
  void UpdateControlStates();
  void OnStoreDefaults();
  void OnRestoreDefaults();
  // The groups that follow a radio or check box, as the shown choices want them.
  void ApplyEnabling();
  // Adds a row of radios to `box` and returns their group, with ids counting from 0 in the order
  // given.
  QButtonGroup* Choice(QGroupBox* box, std::initializer_list<std::pair<const char*, const char*>> radios);

  CDrawCondDlg& data_;
  IntField *rotation_, *mouseTolerance_, *tabletTolerance_;
  QLineEdit* remarks_;
  QComboBox *orientation_, *paper_, *landColor_;
  IntField *marginBottom_, *marginLeft_, *marginRight_, *marginTop_, *scale_;
  NumberField *centerX_, *centerY_, *averageSize_, *contourSize_, *mapSize_;
  QButtonGroup *depthContour_, *depthValue_, *areaGrid_, *landFill_, *valueKind_, *colorCount_, *lineColor_,
      *average_;
  // The three groups whose enabled state ApplyEnabling sets from the choices currently shown.
  QGroupBox *depthValueBox_, *colorCountBox_, *lineColorBox_;
  QCheckBox *contourMap_, *digitalMap_, *colorContour_, *checkMap_, *checkContour_, *fileName_, *reflectivity_;
};
