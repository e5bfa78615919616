/*
 * Builds two modal dialogs that edit the computation and time conditions in data objects owned by
 * the caller. CalcCondDialog first shows the data with ShowMembers. Initialise then reformats the
 * number fields, runs the data's own initialisation, and derives the recommended mesh pitch and
 * which fields are enabled. Leaving certain fields or clicking a model either reads a quiet copy
 * of data_ or writes back only the value concerned, so the label and mesh counts stay current
 * while unchecked input is not committed. Store and restore exchange values with the default
 * objects passed in, and TimeCondDialog commits its repetition count and step choice on OK.
 */
#include "main/app/dialogs/calc_conditions_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "main/app/qstring_utf8.h"
#include "main/compute/wave_formulas.h"

namespace {

// Returns the index of the first checked button, or -1 when none is checked. Check leaves that
// state for an index outside 0 to N-1, and ReadFields stores the result unchanged.
template <std::size_t N>
int Checked(const std::array<QRadioButton*, N>& radios) {
  for (std::size_t i = 0; i < N; ++i)
    if (radios[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

template <std::size_t N>
void Check(const std::array<QRadioButton*, N>& radios, int index) {
  for (std::size_t i = 0; i < N; ++i) {
    // An auto-exclusive button cannot be unchecked directly, so exclusivity is turned off while
    // each state is set. This lets index -1 clear every button, and turning it back on keeps user
    // clicks exclusive.
    radios[i]->setAutoExclusive(false);
    radios[i]->setChecked(static_cast<int>(i) == index);
    radios[i]->setAutoExclusive(true);
  }
}

// A labelled field in a grid row.
template <class Field>
Field* Row(QGridLayout* grid, int row, const QString& label, Field* field) {
  // The label is created in the field's parent widget, so it lands in the same group box as the
  // field; the field must already have that parent.
  grid->addWidget(Static(label, field->parentWidget()), row, 0);
  grid->addWidget(field, row, 1);
  return field;
}

}  // namespace

CalcCondDialog::CalcCondDialog(CCalcCondDlg& data, CBrel_Inf& defaults, CCalArea& defaultArea, QWidget* parent)
    : QDialog(parent), data_(data), defaults_(defaults), defaultArea_(defaultArea) {
  setWindowTitle("計算条件");
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  auto* method = new QGroupBox("計算方法", this);
  auto* methodBox = new QVBoxLayout(method);
  const char* modelIds[3] = {"1026", "1064", "1065"};
  const char* modelTexts[3] = {"規則波", "不規則波（波高重ね合わせ）", "不規則波（周期重ね合わせ）"};
  for (int i = 0; i < 3; ++i) {
    model_[static_cast<size_t>(i)] = Radio(modelIds[i], modelTexts[i], method);
    methodBox->addWidget(model_[static_cast<size_t>(i)]);
    // i is captured by value, so each button reports its own model index, 0 to 2, which is the
    // same index Checked reads back later.
    connect(model_[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { OnModel(i); });
  }
  left->addWidget(method);

  orderGroup_ = new QGroupBox("周期重ね合わせ順", this);
  orderGroup_->setObjectName("1115");
  auto* orderBox = new QVBoxLayout(orderGroup_);
  order_ = {Radio("1029", "短周期→長周期", orderGroup_), Radio("1066", "長周期→短周期", orderGroup_)};
  orderNotes_ = {Static("(入射波周期が比較的短い場合)", orderGroup_, "1116"),
                 Static("(入射波周期が比較的長い場合)", orderGroup_, "1117"),
                 Static("計算値の発散確認のため、各方法を１周期分検討することをおすすめします。\n"
                        "（どちらを選択しても計算結果は変わりません。）",
                        orderGroup_, "1118")};
  orderBox->addWidget(order_[0]);
  orderBox->addWidget(orderNotes_[0]);
  orderBox->addWidget(order_[1]);
  orderBox->addWidget(orderNotes_[1]);
  orderBox->addWidget(orderNotes_[2]);
  left->addWidget(orderGroup_);

  auto* common = new QGroupBox("共通条件", this);
  auto* commonGrid = new QGridLayout(common);
  height_ = Row(commonGrid, 0, "入射波高値(m)", new NumberField("1032", "%.2f", common));
  period_ = Row(commonGrid, 1, "入射波周期(秒)", new NumberField("1033", "%.2f", common));
  tide_ = Row(commonGrid, 2, "設計潮位(m)", new NumberField("1036", "%.2f", common));
  breakGround_ = Row(commonGrid, 3, "砕波点付近地盤高(m)", new NumberField("1008", "%.2f", common));
  deepGround_ = Row(commonGrid, 4, "最深地盤高(m)", new NumberField("1009", "%.2f", common));
  left->addWidget(common);

  auto* incident = new QGroupBox("入射波向", this);
  auto* incidentGrid = new QGridLayout(incident);
  convention_ = {Radio("1012", "X軸からY軸方向への角度", incident), Radio("1013", "北からの角度(左回り：正)", incident),
                 Radio("1014", "北からの角度(右回り：正)", incident)};
  for (int i = 0; i < 3; ++i) incidentGrid->addWidget(convention_[static_cast<size_t>(i)], i, 0, 1, 2);
  direction_ = new NumberField("1015", "%.1f", incident);
  incidentGrid->addWidget(direction_, 3, 0, 1, 2);
  compass_ = new QLineEdit(incident);
  compass_->setObjectName("1011");
  Row(incidentGrid, 4, "16方位表記", compass_);
  left->addWidget(incident);

  auto* north = new QGroupBox("磁北", this);
  auto* northGrid = new QGridLayout(north);
  north_ = Row(northGrid, 0, "方向（度）", new NumberField("1027", "%.1f", north));
  northGrid->addWidget(Static("X軸からY軸方向への角度を入力", north), 1, 0, 1, 2);
  left->addWidget(north);

  auto* irregular = new QGroupBox("不規則波", this);
  auto* irregularGrid = new QGridLayout(irregular);
  directions_ = Row(irregularGrid, 0, "方向分布関数の分割数（方向分割数）", new IntField("1016", irregular));
  smax_ = Row(irregularGrid, 1, "方向集中度ﾊﾟﾗﾒｰﾀ", new IntField("1017", irregular));
  spreadRight_ = Row(irregularGrid, 2, "入射方向より右方向の成分波の広がり（度）", new NumberField("1018", "%.1f", irregular));
  spreadLeft_ = Row(irregularGrid, 3, "入射方向より左方向の成分波の広がり（度）", new NumberField("1019", "%.1f", irregular));
  heightDivisions_ = Row(irregularGrid, 4, "波高分割数（推奨値：100以上）", new IntField("1020", irregular));
  periodDivisions_ = Row(irregularGrid, 5, "周期分割数（推奨値：5以上）", new IntField("1028", irregular));
  right->addWidget(irregular);

  auto* area = new QGroupBox("計算領域", this);
  auto* areaGrid = new QGridLayout(area);
  pitch_ = new NumberField("1021", "%.1f", area);
  areaGrid->addWidget(Static("ﾒｯｼｭﾋﾟｯﾁ(m)", area), 0, 0);
  areaGrid->addWidget(pitch_, 0, 1, 1, 3);
  countX_ = new IntField("1022", area);
  countY_ = new IntField("1023", area);
  areaGrid->addWidget(Static("ﾒｯｼｭ数", area), 1, 0);
  areaGrid->addWidget(Static("横", area), 1, 1);
  areaGrid->addWidget(countX_, 1, 2);
  areaGrid->addWidget(Static("縦", area), 2, 1);
  areaGrid->addWidget(countY_, 2, 2);
  originX_ = new NumberField("1024", "%.3f", area);
  originY_ = new NumberField("1025", "%.3f", area);
  areaGrid->addWidget(Static("領域原点", area), 3, 0);
  areaGrid->addWidget(Static("Ｘ", area), 3, 1);
  areaGrid->addWidget(originX_, 3, 2);
  areaGrid->addWidget(Static("Ｙ", area), 4, 1);
  areaGrid->addWidget(originY_, 4, 2);
  recommended_ = Static("100.0～150.0", area, "1037");
  areaGrid->addWidget(recommended_, 5, 0, 1, 4);
  areaGrid->addWidget(Static("ﾒｯｼｭﾋﾟｯﾁは上記間（L/40～L/10）の値を用いることを強く推奨します。\n"
                             "(砕波点付近地盤高を用いて計算しています。)",
                             area),
                      6, 0, 1, 4);
  right->addWidget(area);

  fullReflection_ = new QCheckBox("遮蔽部分の完全反射(通常はﾁｪｯｸしないでください)", this);
  fullReflection_->setObjectName("1114");
  right->addWidget(fullReflection_);
  right->addStretch();


  auto* outer = new QVBoxLayout(this);
  outer->addLayout(columns);
  // Passing store and restore adds the two default buttons, which run without closing the dialog;
  // OK goes through accept below.
  outer->addLayout(DialogButtons(this, "ｷｬﾝｾﾙ", [this] { OnStoreDefaults(); }, [this] { OnRestoreDefaults(); }));

  // Leaving period, tide, break-point ground height or period divisions redraws the recommended
  // pitch label. NumberField reformats its text before onLeft runs, so the quiet read sees the
  // formatted value.
  for (NumberField* f : {period_, tide_, breakGround_}) f->onLeft = [this] { ShowRecommendedPitch(); };
  periodDivisions_->onLeft = [this] { ShowRecommendedPitch(); };
  pitch_->onLeft = [this] { OnPitchLeft(); };
  // The mesh counts bypass ReadFields. Peek takes the leading integer with no message, so "25x"
  // gives 25, and the data's change handler runs at once on data_ itself, not on a copy.
  countX_->onLeft = [this] {
    data_.m_nCountX = countX_->Peek();
    data_.OnCountXChanged();
  };
  countY_->onLeft = [this] {
    data_.m_nCountY = countY_->Peek();
    data_.OnCountYChanged();
  };
  // Selecting all on entry makes typing replace the old X count.
  countX_->onEntered = [this] { countX_->selectAll(); };

  // ShowMembers must come first, because Initialise reformats the texts ShowMembers wrote and then
  // reads the fields quietly for the recommended pitch.
  ShowMembers();
  Initialise();
}

// Pushes every data value into its widget without validation. A radio index outside its range
// leaves that group with nothing checked, and any nonzero full-reflection flag ticks the box.
void CalcCondDialog::ShowMembers() {
  const CCalcCondDlg& d = data_;
  Check(model_, d.m_nWaveModel);
  Check(order_, d.m_nSuperposeOrder);
  Check(convention_, d.m_nDirectionMode);
  height_->SetValue(d.m_dWaveHeight);
  period_->SetValue(d.m_dWavePeriod);
  tide_->SetValue(d.m_dDesignTide);
  breakGround_->SetValue(d.m_dBreakGroundHeight);
  deepGround_->SetValue(d.m_dDeepGroundHeight);
  direction_->SetValue(d.m_dDirection);
  compass_->setText(Ui(d.m_strCompass));
  north_->SetValue(d.m_dMagneticNorth);
  directions_->SetValue(d.m_nDirectionDivisions);
  smax_->SetValue(d.m_nSmax);
  spreadRight_->SetValue(d.m_dSpreadRight);
  spreadLeft_->SetValue(d.m_dSpreadLeft);
  heightDivisions_->SetValue(d.m_nHeightDivisions);
  periodDivisions_->SetValue(d.m_nPeriodDivisions);
  pitch_->SetValue(d.m_dPitch);
  countX_->SetValue(d.m_nCountX);
  countY_->SetValue(d.m_nCountY);
  originX_->SetValue(d.m_dOriginX);
  originY_->SetValue(d.m_dOriginY);
  fullReflection_->setChecked(d.m_nFullReflection != 0);
}

bool CalcCondDialog::ReadFields(CCalcCondDlg& d, bool quiet) {
  d.m_nWaveModel = Checked(model_);
  d.m_nSuperposeOrder = Checked(order_);
  d.m_nDirectionMode = Checked(convention_);
  d.m_strCompass = DataText(compass_->text());
  d.m_nFullReflection = fullReflection_->isChecked() ? 1 : 0;
  // The radio groups, compass text and checkbox are written above and cannot fail. The numeric
  // reads run left to right, and && stops at the first failure, so later members of d keep what
  // the copy held. Every caller passes a copy of data_, so a failed read never alters data_.
  return height_->Read(d.m_dWaveHeight, quiet) && period_->Read(d.m_dWavePeriod, quiet) && tide_->Read(d.m_dDesignTide, quiet) &&
         breakGround_->Read(d.m_dBreakGroundHeight, quiet) && deepGround_->Read(d.m_dDeepGroundHeight, quiet) &&
         direction_->Read(d.m_dDirection, quiet) && north_->Read(d.m_dMagneticNorth, quiet) &&
         directions_->Read(d.m_nDirectionDivisions, quiet) && smax_->Read(d.m_nSmax, quiet) &&
         spreadRight_->Read(d.m_dSpreadRight, quiet) && spreadLeft_->Read(d.m_dSpreadLeft, quiet) &&
         heightDivisions_->Read(d.m_nHeightDivisions, quiet) && periodDivisions_->Read(d.m_nPeriodDivisions, quiet) &&
         pitch_->Read(d.m_dPitch, quiet) && countX_->Read(d.m_nCountX, quiet) && countY_->Read(d.m_nCountY, quiet) &&
         originX_->Read(d.m_dOriginX, quiet) && originY_->Read(d.m_dOriginY, quiet);
}

// Runs after ShowMembers, both at construction and after a restore. The fields are reformatted and
// data_'s OnInitDialog runs; only then are the recommended pitch and the enabled state derived.
void CalcCondDialog::Initialise() {
  for (NumberField* f : {height_, period_, tide_, breakGround_, deepGround_, direction_, north_, spreadRight_,
                         spreadLeft_, pitch_, originX_, originY_})
    f->Reformat();
  data_.OnInitDialog();
  ShowRecommendedPitch();
  ApplyEnabling();
}

// Enabling depends only on data_.m_nWaveModel, which OnModel sets before calling this. The four
// spreading fields share one flag, and the order group follows the period-division flag, so it is
// usable exactly when period divisions are.
void CalcCondDialog::ApplyEnabling() {
  const CCalcCondDlg::Enabling e = CCalcCondDlg::EnabledFor(data_.m_nWaveModel);
  for (QWidget* w : std::initializer_list<QWidget*>{directions_, smax_, spreadRight_, spreadLeft_})
    w->setEnabled(e.spreading);
  heightDivisions_->setEnabled(e.heightDivisions);
  periodDivisions_->setEnabled(e.periodDivisions);
  orderGroup_->setEnabled(e.periodDivisions);
}

void CalcCondDialog::ShowRecommendedPitch() {
  // Works on a quietly read copy: if any field is not a number, the label keeps its previous text
  // and no message interrupts the user.
  CCalcCondDlg current = data_;
  if (!ReadFields(current, true)) return;
  recommended_->setText(Q(current.RecommendedPitchText()));
}

void CalcCondDialog::OnModel(int model) {
  // The model goes straight into data_ because ApplyEnabling reads it from there, not from the
  // radio buttons.
  data_.m_nWaveModel = model;
  ShowRecommendedPitch();
  ApplyEnabling();
}

void CalcCondDialog::OnPitchLeft() {
  // Only the pitch from the quiet read is kept in data_. The data's pitch handler then runs, and
  // the counts data_ holds afterwards overwrite the count fields. An unreadable field anywhere
  // stops this with no change.
  CCalcCondDlg current = data_;
  if (!ReadFields(current, true)) return;
  data_.m_dPitch = current.m_dPitch;
  data_.OnPitchChanged();
  countX_->SetValue(data_.m_nCountX);
  countY_->SetValue(data_.m_nCountY);
}

void CalcCondDialog::OnStoreDefaults() {
  // Reads with messages. On success the copy, not data_, is written to the default objects, so
  // storing never changes the dialog's own data.
  CCalcCondDlg current = data_;
  if (!ReadFields(current, false)) return;
  current.CopyTo(defaults_, defaultArea_);
}

void CalcCondDialog::OnRestoreDefaults() {
  // The read serves only as a gate, since restore proceeds only when every field reads. The values
  // read are then discarded as data_ is overwritten from the defaults and redisplayed.
  CCalcCondDlg current = data_;
  if (!ReadFields(current, false)) return;
  data_.CopyFrom(defaults_, defaultArea_);
  ShowMembers();
  Initialise();
}

void CalcCondDialog::accept() {
  // Nothing is committed until every field reads and the data's OnOK accepts the copy; otherwise
  // the dialog stays open and data_ is untouched.
  CCalcCondDlg read = data_;
  if (!ReadFields(read, false) || !read.OnOK()) return;
  data_ = read;
  QDialog::accept();
}

// ---------------------------------------------------------------------------

TimeCondDialog::TimeCondDialog(CTimeCondDlg& data, QWidget* parent) : QDialog(parent), data_(data) {
  setWindowTitle("時間条件");
  auto* grid = new QGridLayout;
  repetitions_ = new IntField("1028", this);
  repetitions_->SetValue(data.m_nRepetitions);
  auto* reference = new QLineEdit(Q(data.RecommendedRepetitionsText()), this);
  reference->setObjectName("1029");
  reference->setReadOnly(true);
  grid->addWidget(Static("定常解までの繰り返し数", this), 0, 0);
  grid->addWidget(repetitions_, 0, 1);
  grid->addWidget(Static("参考値", this), 0, 2);
  grid->addWidget(reference, 0, 3);
  grid->addWidget(Static("(砕波点付近地盤高で計算)", this), 0, 4);

  steps_ = new QComboBox(this);
  steps_->setObjectName("1107");
  for (int step : StepList) steps_->addItem(QString::number(step));
  // A stored index outside the list leaves the combo with no selection, which accept then reads
  // back as -1.
  steps_->setCurrentIndex(data.m_nStepIndex >= 0 && data.m_nStepIndex < steps_->count() ? data.m_nStepIndex : -1);
  auto* minimum = new QLineEdit(Q(data.MinimumStepText()), this);
  minimum->setObjectName("1031");
  minimum->setReadOnly(true);
  grid->addWidget(Static("Δｔ 算出用ﾊﾟﾗﾒｰﾀ", this), 1, 0);
  grid->addWidget(steps_, 1, 1);
  grid->addWidget(Static("≧", this), 1, 2);
  grid->addWidget(minimum, 1, 3);
  grid->addWidget(Static("(最深地盤高で計算)", this), 1, 4);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(DialogButtons(this));
}

void TimeCondDialog::accept() {
  // The repetition count is read with a message. The step index is taken as is, -1 when nothing is
  // selected, and left for OnOK to judge before the copy replaces data_.
  CTimeCondDlg read = data_;
  if (!repetitions_->Read(read.m_nRepetitions)) return;
  read.m_nStepIndex = steps_->currentIndex();
  if (!read.OnOK()) return;
  data_ = read;
  QDialog::accept();
}
