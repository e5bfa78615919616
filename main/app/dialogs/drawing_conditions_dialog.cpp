/*
 * Shows the drawing conditions of a CDrawCondDlg in three columns of boxes, radio groups and check
 * boxes, and reads them back. ShowMembers fills the widgets from data_.m, and ReadFields copies
 * them into a DrawConditions. Every reading goes into a copy first, so a box refusing its number
 * leaves data_ as it was. OK, storing defaults and restoring defaults all read the widgets before
 * handing a filled copy to the data object's own step. ApplyEnabling asks a copy of the data which
 * groups the three controlling choices allow.
 */
#include "main/app/dialogs/drawing_conditions_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The object name is the control id given, as with every widget in this dialog.
QCheckBox* Check(const char* id, const char* text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(id);
  return box;
}

// A value with no button, such as -1 or a number past the last radio, leaves the group with
// nothing checked, and ReadFields then reads -1. An exclusive group does not let its checked
// button be unchecked, so exclusivity is dropped while clearing.
void SetChoice(QButtonGroup* group, int value) {
  QAbstractButton* button = group->button(value);
  if (!button) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
    return;
  }
  button->setChecked(true);
}

}  // namespace

// Radio ids count 0, 1, 2 and on in list order, so a stored value equals its radio's id and
// checkedId reads it straight back.
QButtonGroup* DrawCondDialog::Choice(QGroupBox* box, std::initializer_list<std::pair<const char*, const char*>> radios) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QHBoxLayout;
  int value = 0;
  for (const auto& [id, text] : radios) {
    QRadioButton* radio = Radio(id, text, box);
    group->addButton(radio, value++);
    layout->addWidget(radio);
  }
  // Creates the box's vertical layout on first use; the land group relies on this when it adds its
  // colour combo to the same layout.
  if (!box->layout()) new QVBoxLayout(box);
  static_cast<QVBoxLayout*>(box->layout())->addLayout(layout);
  return group;
}

DrawCondDialog::DrawCondDialog(CDrawCondDlg& data, QWidget* parent) : QDialog(parent), data_(data) {
  setWindowTitle("図面条件");
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* middle = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle);
  columns->addLayout(right);

  auto* remarksRow = new QHBoxLayout;
  remarks_ = new QLineEdit(this);
  remarks_->setObjectName("1038");
  remarksRow->addWidget(Static("備　考", this));
  remarksRow->addWidget(remarks_);
  left->addLayout(remarksRow);

  auto* frame = new QGroupBox("図面枠", this);
  auto* frameGrid = new QGridLayout(frame);
  paper_ = new QComboBox(frame);
  paper_->setObjectName("1039");
  // The combo index is the stored paper size: index 0 is Ａ０ and index 10 is Ｂ５.
  paper_->addItems({"Ａ０", "Ａ１", "Ａ２", "Ａ３", "Ａ４", "Ａ５", "Ｂ１", "Ｂ２", "Ｂ３", "Ｂ４", "Ｂ５"});
  orientation_ = new QComboBox(frame);
  orientation_->setObjectName("1040");
  orientation_->addItems({"よこ", "たて"});
  frameGrid->addWidget(Static("枠ｻｲｽﾞ", frame), 0, 0);
  frameGrid->addWidget(paper_, 0, 1);
  frameGrid->addWidget(orientation_, 1, 1);
  frameGrid->addWidget(Static("余白(mm)", frame), 2, 0);
  // The fields are created top, bottom, right, left but laid out top, bottom, left, right. Each
  // control id goes with its field, not with its row.
  marginTop_ = new IntField("1041", frame);
  marginBottom_ = new IntField("1008", frame);
  marginRight_ = new IntField("1009", frame);
  marginLeft_ = new IntField("1010", frame);
  frameGrid->addWidget(Static("上", frame), 3, 0);
  frameGrid->addWidget(marginTop_, 3, 1);
  frameGrid->addWidget(Static("下", frame), 4, 0);
  frameGrid->addWidget(marginBottom_, 4, 1);
  frameGrid->addWidget(Static("左", frame), 5, 0);
  frameGrid->addWidget(marginLeft_, 5, 1);
  frameGrid->addWidget(Static("右", frame), 6, 0);
  frameGrid->addWidget(marginRight_, 6, 1);
  scale_ = new IntField("1011", frame);
  frameGrid->addWidget(Static("作図ｽｹｰﾙ　１／", frame), 7, 0);
  frameGrid->addWidget(scale_, 7, 1);
  rotation_ = new IntField("1020", frame);
  frameGrid->addWidget(Static("画面回転角(度)", frame), 8, 0);
  frameGrid->addWidget(rotation_, 8, 1);
  centerX_ = new NumberField("1012", "%.3f", frame);
  centerY_ = new NumberField("1013", "%.3f", frame);
  frameGrid->addWidget(Static("中心座標　Ｘ", frame), 9, 0);
  frameGrid->addWidget(centerX_, 9, 1);
  frameGrid->addWidget(Static("Ｙ", frame), 10, 0);
  frameGrid->addWidget(centerY_, 10, 1);
  left->addWidget(frame);

  auto* tolerance = new QGroupBox("同一点とみなす許容誤差", this);
  auto* toleranceGrid = new QGridLayout(tolerance);
  mouseTolerance_ = new IntField("1014", tolerance);
  tabletTolerance_ = new IntField("1017", tolerance);
  toleranceGrid->addWidget(Static("ﾏｳｽ（ﾋﾟｸｾﾙ）", tolerance), 0, 0);
  toleranceGrid->addWidget(mouseTolerance_, 0, 1);
  toleranceGrid->addWidget(Static("ﾀﾌﾞﾚｯﾄ（mm）", tolerance), 1, 0);
  toleranceGrid->addWidget(tabletTolerance_, 1, 1);
  left->addWidget(tolerance);

  auto* depthBox = new QGroupBox("等深線作図", this);
  // Each of these two-way groups stores 0 for the first radio ("しない" here) and 1 for the second.
  depthContour_ = Choice(depthBox, {{"1042", "しない"}, {"1110", "する"}});
  depthValueBox_ = new QGroupBox("等深線値作図", this);
  depthValue_ = Choice(depthValueBox_, {{"1044", "しない"}, {"1006", "する"}});
  auto* gridBox = new QGroupBox("領域格子作図", this);
  areaGrid_ = Choice(gridBox, {{"1057", "しない"}, {"1005", "する"}});
  auto* landBox = new QGroupBox("陸域塗り潰し", this);
  landFill_ = Choice(landBox, {{"1061", "しない"}, {"1063", "する"}});
  landColor_ = new QComboBox(landBox);
  landColor_->setObjectName("1062");
  // The combo index is the stored land colour, from 0 for 赤色 to 6 for 黒色.
  landColor_->addItems({"赤色", "黄色", "緑色", "水色", "青色", "紫色", "黒色"});
  landBox->layout()->addWidget(landColor_);
  auto* kindBox = new QGroupBox("作図する値", this);
  valueKind_ = Choice(kindBox, {{"1045", "波高比"}, {"1007", "実波高値"}});
  for (QGroupBox* box : {depthBox, depthValueBox_, gridBox, landBox, kindBox}) middle->addWidget(box);

  auto* drawings = new QGroupBox("作図図面", this);
  auto* drawingsBox = new QVBoxLayout(drawings);
  contourMap_ = Check("1046", "ｺﾝﾀｰ図", drawings);
  digitalMap_ = Check("1047", "ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ図", drawings);
  colorContour_ = Check("1048", "ｶﾗｰｺﾝﾀｰ図", drawings);
  for (QCheckBox* box : {contourMap_, digitalMap_, colorContour_}) drawingsBox->addWidget(box);
  colorCountBox_ = new QGroupBox("色数", drawings);
  colorCountBox_->setObjectName("1049");
  colorCount_ = Choice(colorCountBox_, {{"1050", "全色"}, {"1015", "4色"}});
  lineColorBox_ = new QGroupBox("ｺﾝﾀｰ線表示色", drawings);
  lineColorBox_->setObjectName("1051");
  lineColor_ = Choice(lineColorBox_, {{"1052", "黒色"}, {"1016", "白色"}});
  drawingsBox->addWidget(colorCountBox_);
  drawingsBox->addWidget(lineColorBox_);
  checkMap_ = Check("1054", "水深ﾁｪｯｸ図(ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ図)", drawings);
  checkContour_ = Check("1053", "水深ﾁｪｯｸ図(ｺﾝﾀｰ図)", drawings);
  drawingsBox->addWidget(checkMap_);
  drawingsBox->addWidget(checkContour_);
  right->addWidget(drawings);

  auto* info = new QGroupBox("図面情報", this);
  auto* infoBox = new QHBoxLayout(info);
  fileName_ = Check("1055", "ﾃﾞｰﾀﾌｧｲﾙ名", info);
  reflectivity_ = Check("1056", "反射率", info);
  infoBox->addWidget(fileName_);
  infoBox->addWidget(reflectivity_);
  right->addWidget(info);

  auto* sizes = new QGroupBox("文字ｻｲｽﾞ(mm)", this);
  auto* sizesGrid = new QGridLayout(sizes);
  averageSize_ = new NumberField("1058", "%.1f", sizes);
  contourSize_ = new NumberField("1059", "%.1f", sizes);
  mapSize_ = new NumberField("1060", "%.1f", sizes);
  sizesGrid->addWidget(Static("平均値", sizes), 0, 0);
  sizesGrid->addWidget(averageSize_, 0, 1);
  sizesGrid->addWidget(Static("ｺﾝﾀｰ値", sizes), 1, 0);
  sizesGrid->addWidget(contourSize_, 1, 1);
  sizesGrid->addWidget(Static("ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ値", sizes), 2, 0);
  sizesGrid->addWidget(mapSize_, 2, 1);
  right->addWidget(sizes);

  auto* averages = new QGroupBox("平均値計算方法", this);
  average_ = new QButtonGroup(averages);
  auto* averagesBox = new QVBoxLayout(averages);
  // Ids 0 to 2 are the stored averaging method, with 0 meaning no average is calculated.
  const std::pair<const char*, const char*> methods[3] = {
      {"1064", "計算しない"}, {"1018", "(KD1+KD2+ +KDn)/n"}, {"1019", "SQRT((KD1*KD1+ +KDn*KDn)/n)"}};
  for (int i = 0; i < 3; ++i) {
    QRadioButton* radio = Radio(methods[i].first, methods[i].second, averages);
    average_->addButton(radio, i);
    averagesBox->addWidget(radio);
  }
  right->addWidget(averages);


  // Only these three controls decide which groups are enabled, matching the three values
  // ApplyEnabling copies into its check.
  connect(depthContour_, &QButtonGroup::idClicked, this, [this] { ApplyEnabling(); });
  connect(landFill_, &QButtonGroup::idClicked, this, [this] { ApplyEnabling(); });
  connect(colorContour_, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(columns);
  // Besides the buttons, passes the two callbacks for storing and restoring the start-up defaults.
  outer->addLayout(DialogButtons(this, "ｷｬﾝｾﾙ", [this] { OnStoreDefaults(); }, [this] { OnRestoreDefaults(); }));
  outer->addWidget(Static("※但し、[備考]、[図面枠]のｽｹｰﾙ・回転角・中心座標、[作図する値]、[作図図面]は"
                          "初期値設定項目に含まれません。",
                          this));

  // Filling comes before reformatting and enabling, so the enabled groups follow the values just
  // shown.
  ShowMembers();
  UpdateControlStates();
}

// Stores from a copy of the data holding the shown values. A box that refuses its number stops the
// step, and data_ itself is never changed here.
void DrawCondDialog::OnStoreDefaults() {
  DrawConditions read = data_.m;
  if (!ReadFields(read)) return;
  CDrawCondDlg shown = data_;
  shown.m = read;
  shown.OnStoreDefaults();
}

// Every box must read before restoring. When the copy's restore fails, data_ and the widgets stay
// as they were; otherwise data_ takes the restored values and every widget is shown again.
void DrawCondDialog::OnRestoreDefaults() {
  DrawConditions read = data_.m;
  if (!ReadFields(read)) return;
  CDrawCondDlg shown = data_;
  shown.m = read;
  if (!shown.OnRestoreDefaults()) return;
  data_.m = shown.m;
  ShowMembers();
  UpdateControlStates();
}

void DrawCondDialog::ShowMembers() {
  const DrawConditions& m = data_.m;
  rotation_->SetValue(m.rotation);
  mouseTolerance_->SetValue(m.mouseTolerance);
  tabletTolerance_->SetValue(m.tabletTolerance);
  remarks_->setText(Ui(m.remarks));
  // Any orientation other than 0 shows たて.
  orientation_->setCurrentIndex(m.orientation == 0 ? 0 : 1);
  // An out-of-range paper size shows an empty combo, and reading it back gives -1.
  paper_->setCurrentIndex(m.paperSize >= 0 && m.paperSize < paper_->count() ? m.paperSize : -1);
  marginBottom_->SetValue(m.marginBottom);
  marginLeft_->SetValue(m.marginLeft);
  marginRight_->SetValue(m.marginRight);
  marginTop_->SetValue(m.marginTop);
  scale_->SetValue(m.scale);
  centerX_->SetValue(m.centerX);
  centerY_->SetValue(m.centerY);
  SetChoice(depthContour_, m.depthContour);
  SetChoice(depthValue_, m.depthContourValue);
  SetChoice(areaGrid_, m.areaGrid);
  SetChoice(landFill_, m.landFill);
  landColor_->setCurrentIndex(m.landColor >= 0 && m.landColor < landColor_->count() ? m.landColor : -1);
  SetChoice(valueKind_, m.valueKind);
  contourMap_->setChecked(m.contourMap);
  digitalMap_->setChecked(m.digitalMap);
  colorContour_->setChecked(m.colorContour != 0);
  checkMap_->setChecked(m.checkDigitalMap != 0);
  checkContour_->setChecked(m.checkContour != 0);
  SetChoice(colorCount_, m.colorCount);
  SetChoice(lineColor_, m.contourLineColor);
  fileName_->setChecked(m.showFileName != 0);
  reflectivity_->setChecked(m.showReflectivity != 0);
  averageSize_->SetValue(m.averageTextSize);
  contourSize_->SetValue(m.contourTextSize);
  mapSize_->SetValue(m.mapTextSize);
  SetChoice(average_, m.averageMethod);
}

// The choices are copied first and cannot fail. The number fields are read in order, and the first
// that fails stops the rest, leaving `m` partly filled; this is why every caller passes a copy.
bool DrawCondDialog::ReadFields(DrawConditions& m) {
  m.remarks = DataText(remarks_->text());
  m.orientation = orientation_->currentIndex();
  m.paperSize = paper_->currentIndex();
  m.depthContour = depthContour_->checkedId();
  m.depthContourValue = depthValue_->checkedId();
  m.areaGrid = areaGrid_->checkedId();
  m.landFill = landFill_->checkedId();
  m.landColor = landColor_->currentIndex();
  m.valueKind = valueKind_->checkedId();
  m.contourMap = contourMap_->isChecked();
  m.digitalMap = digitalMap_->isChecked();
  m.colorContour = colorContour_->isChecked() ? 1 : 0;
  m.checkDigitalMap = checkMap_->isChecked() ? 1 : 0;
  m.checkContour = checkContour_->isChecked() ? 1 : 0;
  m.colorCount = colorCount_->checkedId();
  m.contourLineColor = lineColor_->checkedId();
  m.showFileName = fileName_->isChecked() ? 1 : 0;
  m.showReflectivity = reflectivity_->isChecked() ? 1 : 0;
  m.averageMethod = average_->checkedId();
  return rotation_->Read(m.rotation) && mouseTolerance_->Read(m.mouseTolerance) &&
         tabletTolerance_->Read(m.tabletTolerance) && marginBottom_->Read(m.marginBottom) &&
         marginLeft_->Read(m.marginLeft) && marginRight_->Read(m.marginRight) && marginTop_->Read(m.marginTop) &&
         scale_->Read(m.scale) && centerX_->Read(m.centerX) && centerY_->Read(m.centerY) &&
         averageSize_->Read(m.averageTextSize) && contourSize_->Read(m.contourTextSize) &&
         mapSize_->Read(m.mapTextSize);
}

void DrawCondDialog::UpdateControlStates() {
  // Rewrites the decimal fields in their display formats before the enabling is worked out.
  for (NumberField* f : {centerX_, centerY_, averageSize_, contourSize_, mapSize_}) f->Reformat();
  ApplyEnabling();
}

void DrawCondDialog::ApplyEnabling() {
  // Works on a copy so that showing the enabled state never changes data_; only the three
  // controlling values come from the widgets.
  CDrawCondDlg shown = data_;
  shown.m.depthContour = depthContour_->checkedId();
  shown.m.landFill = landFill_->checkedId();
  shown.m.colorContour = colorContour_->isChecked() ? 1 : 0;
  depthValueBox_->setEnabled(shown.DepthValueEnabled());
  landColor_->setEnabled(shown.LandColorEnabled());
  colorCountBox_->setEnabled(shown.ColorGroupsEnabled());
  lineColorBox_->setEnabled(shown.ColorGroupsEnabled());
}

void DrawCondDialog::accept() {
  DrawConditions read = data_.m;
  if (!ReadFields(read)) return;
  // data_.m holds the read values while OnOK checks them, because OnOK works on data_ itself. On
  // failure the previous values come back, the focus goes to the rotation box and the dialog stays
  // open.
  const DrawConditions kept = data_.m;
  data_.m = read;
  if (!data_.OnOK()) {
    data_.m = kept;
    rotation_->setFocus();
    return;
  }
  QDialog::accept();
}
