/*
 * Builds the Qt dialogs of the contour commands, each over a data object the caller owns. Most
 * keep a working copy (shown_ or a local read) and copy it back only on OK. ContourCondDialog
 * instead writes straight into its form and lets the form's OnOK refuse. Colour choices go through
 * PickColor, which runs ColorSelectDialog over a temporary and reports whether a colour was
 * accepted, while ColorSwatch draws every swatch. HeightCheckDialog applies each chosen level to a
 * contour group at once, repaints through a callback, and calls the data's close handler however
 * it closes.
 */
#include "main/app/dialogs/contour_dialogs_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/app/qstring_utf8.h"

namespace {

// The field is created already showing value in its format, with two decimals unless another
// format is given.
NumberField* Number(const char* id, double value, QWidget* parent, const char* format = "%.2f") {
  auto* field = new NumberField(id, format, parent);
  field->SetValue(value);
  return field;
}

// The colour bar under the colour range: blue through cyan, green and yellow to red.
QPixmap ColorBar(int width, int height) {
  QPixmap bar(width, height);
  QPainter painter(&bar);
  QLinearGradient ramp(0, 0, width, 0);
  const QColor stops[5] = {Qt::blue, Qt::cyan, Qt::green, Qt::yellow, Qt::red};
  // Five stops at 0, 0.25, 0.5, 0.75 and 1 give equal widths to the four colour transitions.
  for (int i = 0; i < 5; ++i) ramp.setColorAt(i / 4.0, stops[i]);
  painter.fillRect(bar.rect(), ramp);
  return bar;
}

}  // namespace

bool PickColor(std::int16_t& number, QWidget* parent) {
  // The dialog edits a local copy, so number changes only when OK is pressed; a cancel returns
  // false and leaves it as it was.
  CColorSelectDlg data;
  data.m_nColor = number;
  ColorSelectDialog dialog(data, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  number = data.m_nColor;
  return true;
}

// ---------------------------------------------------------------------------

ContourCondDialog::ContourCondDialog(CContourCondDlg& data, QWidget* parent)
    : ContourCondDialog(data, &data, nullptr, parent) {}

ContourCondDialog::ContourCondDialog(CContourColorCondDlg& data, QWidget* parent)
    : ContourCondDialog(data, nullptr, &data, parent) {}

// Both public constructors delegate here with exactly one of cond and colour non-null. cond_
// chooses between a single colour range row and four colour bands with pickers.
ContourCondDialog::ContourCondDialog(ContourLevelsForm& form, CContourCondDlg* cond, CContourColorCondDlg* colour,
                                     QWidget* parent)
    : QDialog(parent), form_(form), cond_(cond), colour_(colour) {
  setWindowTitle("ｺﾝﾀｰ表示条件");
  // The form is initialised before any field is built, because the fields and labels take their
  // values and texts from it.
  form_.OnInitDialog();
  const auto& labels = form_.m_strLabels;
  auto* grid = new QGridLayout;
  grid->addWidget(Static("下限値", this), 0, 1);
  grid->addWidget(Static("上限値", this), 0, 3);
  int row = 1;
  // Adds a labelled lower/upper row at the current row and advances the row. Returning the four
  // widgets lets the caller hide the whole row later.
  auto rangeRow = [&](const char* labelId, const std::string& label, NumberField* lower, const char* tildeId,
                      NumberField* upper) {
    QLabel* text = Static(Q(label), this, labelId);
    QLabel* tilde = Static("～", this, tildeId);
    grid->addWidget(text, row, 0);
    grid->addWidget(lower, row, 1);
    grid->addWidget(tilde, row, 2);
    grid->addWidget(upper, row, 3);
    ++row;
    return std::array<QWidget*, 4>{text, lower, tilde, upper};
  };
  displayLower_ = Number("1005", form_.m_dDisplayLower, this);
  displayUpper_ = Number("1006", form_.m_dDisplayUpper, this);
  rangeRow("1080", labels[0], displayLower_, nullptr, displayUpper_);
  // The calculated and contour ranges are shown only and cannot be edited.
  NumberField* calcLower = Number("1086", form_.m_dCalcLower, this);
  NumberField* calcUpper = Number("1008", form_.m_dCalcUpper, this);
  calcLower->setReadOnly(true);
  calcUpper->setReadOnly(true);
  rangeRow("1081", labels[1], calcLower, nullptr, calcUpper);
  NumberField* contourLower = Number("1009", form_.m_dContourLower, this);
  NumberField* contourUpper = Number("1087", form_.m_dContourUpper, this);
  contourLower->setReadOnly(true);
  contourUpper->setReadOnly(true);
  const auto contourRow = rangeRow("1082", labels[2], contourLower, "1092", contourUpper);

  if (cond_) {
    colorLower_ = Number("1011", cond_->m_dColorLower, this);
    colorUpper_ = Number("1012", cond_->m_dColorUpper, this);
    const auto colorRow = rangeRow("1083", labels[3], colorLower_, "1093", colorUpper_);
    auto* bar = Static("", this, "1088");
    bar->setPixmap(ColorBar(200, 12));
    grid->addWidget(bar, row++, 1, 1, 3);
    // The depth form has no contour or colour rows.
    for (QWidget* w : contourRow) w->setVisible(cond_->ShowsResultRows());
    for (QWidget* w : colorRow) w->setVisible(cond_->ShowsResultRows());
    bar->setVisible(cond_->ShowsResultRows());
  } else {
    grid->addWidget(Static(Q(labels[3]), this, "1083"), row++, 0);
    const char* lowerIds[4] = {"1011", "1013", "1015", "1017"};
    const char* upperIds[4] = {"1012", "1014", "1016", "1018"};
    const char* buttonIds[4] = {"1094", "1098", "1101", "1104"};
    const char* swatchIds[4] = {"1096", "1097", "1100", "1103"};
    for (int b = 0; b < 4; ++b) {
      const size_t i = static_cast<size_t>(b);
      bandLower_[i] = Number(lowerIds[b], colour_->m_dBandLower[i], this);
      bandUpper_[i] = Number(upperIds[b], colour_->m_dBandUpper[i], this);
      grid->addWidget(Static(QString::number(b + 1), this), row, 0, Qt::AlignRight);
      grid->addWidget(bandLower_[i], row, 1);
      grid->addWidget(Static("～", this), row, 2);
      grid->addWidget(bandUpper_[i], row, 3);
      QPushButton* pick = Button(buttonIds[b], "参照...", this);
      bandSwatch_[i] = Static("", this, swatchIds[b]);
      grid->addWidget(pick, row, 4);
      grid->addWidget(bandSwatch_[i], row, 5);
      // b is captured by value, so each picker edits its own band's colour in colour_ and redraws
      // only that band's swatch.
      connect(pick, &QPushButton::clicked, this, [this, b] {
        if (PickColor(colour_->m_nColor[static_cast<size_t>(b)], this)) ShowBand(b);
      });
      ShowBand(b);
      ++row;
    }
  }

  interval_ = Number("1007", form_.m_dInterval, this);
  grid->addWidget(Static(Q(labels[4]), this, "1084"), row, 0);
  grid->addWidget(interval_, row++, 1);
  // What the interval comes to over the display range, kept up as they are typed.
  intervalNote_ = Static("", this, "intervalNote");
  intervalNote_->setWordWrap(true);
  grid->addWidget(intervalNote_, row++, 1, 1, -1);
  // textChanged fires on each keystroke and on SetValue, so the note tracks typing.
  // ShowIntervalNote uses Value, so partial text counts as its leading number.
  for (NumberField* f : {displayLower_, displayUpper_, interval_})
    connect(f, &QLineEdit::textChanged, this, [this] { ShowIntervalNote(); });
  ShowIntervalNote();

  entry_ = Number("1010", form_.m_dEntry, this);
  list_ = new QListWidget(this);
  list_->setObjectName("1089");
  QPushButton* add = Button("1090", "登録", this);
  QPushButton* clear = Button("1091", "全削除", this);
  grid->addWidget(Static(Q(labels[5]), this, "1085"), row, 0);
  grid->addWidget(entry_, row, 1);
  grid->addWidget(Static("→", this), row, 2);
  grid->addWidget(list_, row, 3, 3, 1);
  grid->addWidget(add, row + 1, 1);
  grid->addWidget(clear, row + 2, 1);
  grid->addWidget(Static("ダブルクリックで削除", this), row + 3, 3);
  // The entry is reformatted first, so the registered value is the one the field displays.
  connect(add, &QPushButton::clicked, this, [this] {
    entry_->Reformat();
    form_.m_dEntry = entry_->Value();
    form_.OnRegister();
    ShowList();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    form_.OnDeleteAll();
    ShowList();
  });
  // The clicked item's row is the index passed to the form. This works because ShowList rebuilds
  // the list from m_List after every change, keeping the two in the same order.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    form_.OnDeleteAt(list_->row(item));
    ShowList();
  });
  ShowList();

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(DialogButtons(this));
}

void ContourCondDialog::ShowList() {
  list_->clear();
  for (const std::string& text : form_.m_List) list_->addItem(Q(text));
}

void ContourCondDialog::ShowIntervalNote() {
  // A copy of the form receives the typed range and interval, so the note is computed without
  // changing form_ before OK.
  ContourLevelsForm shown = form_;
  shown.m_dDisplayLower = displayLower_->Value();
  shown.m_dDisplayUpper = displayUpper_->Value();
  shown.m_dInterval = interval_->Value();
  intervalNote_->setText(Q(shown.IntervalNote()));
}

void ContourCondDialog::ShowBand(int band) {
  bandSwatch_[static_cast<size_t>(band)]->setPixmap(ColorSwatch(colour_->m_nColor[static_cast<size_t>(band)]));
}

void ContourCondDialog::accept() {
  // The values as shown: every field rewritten with its format first.
  for (NumberField* f : findChildren<NumberField*>()) f->Reformat();
  // Values go into form_ and the colour data before OnOK runs. A refused OK therefore leaves them
  // there, while the dialog stays open with the focus on the interval field.
  form_.m_dDisplayLower = displayLower_->Value();
  form_.m_dDisplayUpper = displayUpper_->Value();
  form_.m_dInterval = interval_->Value();
  form_.m_dEntry = entry_->Value();
  if (cond_) {
    cond_->m_dColorLower = colorLower_->Value();
    cond_->m_dColorUpper = colorUpper_->Value();
  } else {
    for (size_t b = 0; b < 4; ++b) {
      colour_->m_dBandLower[b] = bandLower_[b]->Value();
      colour_->m_dBandUpper[b] = bandUpper_[b]->Value();
    }
  }
  if (!form_.OnOK()) {
    interval_->setFocus();
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------

HeightCheckDialog::HeightCheckDialog(const CHeightCheckDlg& data, CContGroup& group, std::function<void()> repaint,
                                     QWidget* parent)
    : QDialog(parent), data_(data), group_(group), repaint_(std::move(repaint)) {
  setWindowTitle("高さ確認");
  levels_ = new QComboBox(this);
  levels_->setObjectName("1109");
  for (const std::string& text : data_.LevelTexts()) levels_->addItem(Q(text));
  QPushButton* close = Button("2", "閉じる", this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Static("確認ｺﾝﾀｰ値", this));
  layout->addWidget(levels_);
  layout->addWidget(close);
  // The first level is selected and applied before the signal is connected, so Apply runs once at
  // start, not twice.
  levels_->setCurrentIndex(0);
  Apply();
  connect(levels_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
}

void HeightCheckDialog::Apply() {
  // Repaints only when the data reports that it applied the chosen level text.
  if (data_.Apply(group_, levels_->currentText().toStdString())) repaint_();
}

// done is the common path of accept, reject and closing, so the close handler and a final repaint
// run however the dialog ends.
void HeightCheckDialog::done(int result) {
  CHeightCheckDlg::OnClose(group_);
  repaint_();
  QDialog::done(result);
}

// ---------------------------------------------------------------------------

namespace {

// The controls of the fifteen swatches of "色選択", colour 1 to 15.
constexpr const char* kSwatchIds[kDisplayColorCount] = {"1095", "1089", "1092", "1093", "1106", "1094", "1096", "1098",
                                                        "1099", "1100", "1101", "1102", "1103", "1104", "1105"};

}  // namespace

ColorSelectDialog::ColorSelectDialog(CColorSelectDlg& data, QWidget* parent)
    : QDialog(parent), data_(data), shown_(data) {
  setWindowTitle("色選択");
  auto* swatches = new QGridLayout;
  for (int n = 1; n <= kDisplayColorCount; ++n) {
    auto* swatch = new QToolButton(this);
    swatch->setObjectName(kSwatchIds[n - 1]);
    swatch->setIcon(QIcon(ColorSwatch(n, 24)));
    swatch->setIconSize(QSize(24, 24));
    swatch->setToolTip(DisplayColorOf(n).name);
    // Five swatches per row: colour 7 goes to row 1, column 1.
    swatches->addWidget(swatch, (n - 1) / 5, (n - 1) % 5);
    connect(swatch, &QToolButton::clicked, this, [this, n] { Select(n); });
  }
  name_ = Static("", this, "1097");
  preview_ = Static("", this, "1090");
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(swatches);
  auto* shown = new QHBoxLayout;
  shown->addWidget(name_);
  shown->addWidget(preview_);
  outer->addLayout(shown);
  outer->addLayout(DialogButtons(this));
  // The working copy is initialised, and selecting its current colour fills the name and preview.
  shown_.OnInitDialog();
  Select(shown_.m_nColor);
}

void ColorSelectDialog::Select(int number) {
  shown_.Select(number);
  name_->setText(Q(shown_.NameLine()));
  preview_->setPixmap(ColorSwatch(shown_.m_nColor, 32));
}

void ColorSelectDialog::accept() {
  // Copies the working selection back; cancelling leaves data_ as it was.
  data_ = shown_;
  QDialog::accept();
}

// ---------------------------------------------------------------------------

ColorContourColorsDialog::ColorContourColorsDialog(CColorContourColorsDlg& data, CBrel_Inf& defaults, QWidget* parent)
    : QDialog(parent), data_(data), shown_(data), defaults_(defaults) {
  setWindowTitle("ｶﾗｰｺﾝﾀｰ使用色");
  const char* nameIds[4] = {"1102", "1098", "1099", "1100"};
  const char* swatchIds[4] = {"1095", "1089", "1092", "1093"};
  const char* buttonIds[4] = {"1008", "1009", "1090", "1091"};
  auto* grid = new QGridLayout;
  for (int slot = 0; slot < 4; ++slot) {
    const size_t i = static_cast<size_t>(slot);
    names_[i] = Static("", this, nameIds[slot]);
    swatches_[i] = Static("", this, swatchIds[slot]);
    QPushButton* pick = Button(buttonIds[slot], "参照...", this);
    grid->addWidget(Static(QString::number(slot + 1), this), slot, 0);
    grid->addWidget(swatches_[i], slot, 1);
    grid->addWidget(names_[i], slot, 2);
    grid->addWidget(pick, slot, 3);
    connect(pick, &QPushButton::clicked, this, [this, i] {
      if (PickColor(shown_.m_nColor[i], this)) ShowSlots();
    });
  }
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  // Store writes the working colours into the defaults at once, even if the dialog is later
  // cancelled. Restore loads them into the working copy only, so OK is still needed to keep them.
  outer->addLayout(DialogButtons(
      this, "ｷｬﾝｾﾙ", [this] { shown_.OnStoreDefaults(defaults_); },
      [this] {
        shown_.OnRestoreDefaults(defaults_);
        ShowSlots();
      }));
  ShowSlots();
}

void ColorContourColorsDialog::ShowSlots() {
  for (int slot = 0; slot < 4; ++slot) {
    const size_t i = static_cast<size_t>(slot);
    names_[i]->setText(Q(shown_.SlotName(slot)));
    swatches_[i]->setPixmap(ColorSwatch(shown_.m_nColor[i]));
  }
}

void ColorContourColorsDialog::accept() {
  data_ = shown_;
  QDialog::accept();
}

// ---------------------------------------------------------------------------

DigitalMapIntervalDialog::DigitalMapIntervalDialog(CDigitalMapIntervalDlg& data, QWidget* parent)
    : QDialog(parent), data_(data) {
  setWindowTitle("デジタルマップの表示間隔");
  intervalX_ = Number("1005", data.m_dIntervalX, this, "%.1f");
  intervalY_ = Number("1006", data.m_dIntervalY, this, "%.1f");
  pitch_ = Number("1007", data.m_dPitch, this, "%.1f");
  pitch_->setReadOnly(true);
  baseX_ = Number("1010", data.m_dBaseX, this, "%.3f");
  baseY_ = Number("1086", data.m_dBaseY, this, "%.3f");
  // The base coordinates can be edited only when the data allows it; the disabled fields are still
  // read back on OK.
  baseX_->setEnabled(data.BaseEditable());
  baseY_->setEnabled(data.BaseEditable());
  auto* grid = new QGridLayout;
  grid->addWidget(Static("表示間隔(m)", this), 0, 0);
  grid->addWidget(Static("横", this), 0, 1);
  grid->addWidget(intervalX_, 0, 2);
  grid->addWidget(Static("縦", this), 1, 1);
  grid->addWidget(intervalY_, 1, 2);
  grid->addWidget(Static("ﾒｯｼｭﾋﾟｯﾁ(m)", this), 2, 0, 1, 2);
  grid->addWidget(pitch_, 2, 2);
  grid->addWidget(Static("基準座標", this), 3, 0);
  grid->addWidget(Static("Ｘ", this), 3, 1);
  grid->addWidget(baseX_, 3, 2);
  grid->addWidget(Static("Ｙ", this), 4, 1);
  grid->addWidget(baseY_, 4, 2);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  // The scale note is shown only when the data returns a non-empty one.
  if (const std::string note = data.ScaleNote(); !note.empty()) {
    QLabel* scale = Static(QString::fromStdString(note), this, "scaleNote");
    scale->setWordWrap(true);
    outer->addWidget(scale);
  }
  outer->addLayout(DialogButtons(this));
}

void DigitalMapIntervalDialog::accept() {
  // Values are taken with Value, the leading number of each text, without a number check. OnOK
  // decides, and only an accepted copy replaces data_.
  CDigitalMapIntervalDlg read = data_;
  read.m_dIntervalX = intervalX_->Value();
  read.m_dIntervalY = intervalY_->Value();
  read.m_dPitch = pitch_->Value();
  read.m_dBaseX = baseX_->Value();
  read.m_dBaseY = baseY_->Value();
  if (!read.OnOK()) return;
  data_ = read;
  QDialog::accept();
}
