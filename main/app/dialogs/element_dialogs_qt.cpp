/*
 * Builds the modal dialogs of the element-editing commands over their plain data objects. Each
 * dialog is a BoxDialog that keys its text boxes by control id. The data object's Take checks the
 * box texts and returns a refusal naming a control; the dialog then shows the message and focuses
 * that box, so OK closes only once the check accepts. Boxes can reformat their numbers when left.
 * Dialogs opened from a click in the view place themselves clear of the pointer and of the area
 * they ask about.
 */
#include "main/app/dialogs/element_dialogs_qt.h"

#include <map>

#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/app/dialogs/ok_cancel_row.h"
#include "main/app/qstring_utf8.h"
#include "main/compute/calc_dialogs.h"
#include "main/view/edit_mode.h"
#include "platform/numbers.h"
#include "platform/qt/window_polish.h"
#include "platform/ui.h"

namespace {

// Converts with QString::toStdString, which gives UTF-8.
std::string S(const QString& text) { return text.toStdString(); }

// A dialog whose boxes are known by their control ids, so a refusal can focus one.
class BoxDialog : public QDialog {
 public:
  BoxDialog(QWidget* parent, const char* caption) : QDialog(parent) {
    setWindowTitle(Q(caption));
    setModal(true);
  }

  // A box that reformats its text with `format` when it loses the focus.
  QLineEdit* AddBox(int control, const char* format) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("box%1").arg(control));
    // A second box with the same control replaces the first in the map, and only the last one can
    // be focused on a refusal.
    boxes_[control] = box;
    // With a null format the text stays as typed when the box loses the focus.
    if (format) {
      connect(box, &QLineEdit::editingFinished, box,
              [box, format] { box->setText(Q(ReformatNumber(S(box->text()), format))); });
    }
    return box;
  }
  // at() throws std::out_of_range for a control that no box was added for.
  QLineEdit* Box(int control) const { return boxes_.at(control); }
  std::string Text(int control) const { return S(Box(control)->text()); }

  // Shows the refusal and focuses its box; true when there was none.
  bool Accepts(const std::optional<BoxRefusal>& refusal) {
    if (!refusal) return true;
    brel::ShowMessage(refusal->message, S(windowTitle()), brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    // A refusal naming a control without a box still shows its message but moves no focus.
    if (auto it = boxes_.find(refusal->control); it != boxes_.end()) {
      it->second->setFocus();
      it->second->selectAll();
    }
    return false;
  }

  // OK and Cancel; OK runs `take` and closes only when it accepts.
  void AddButtons(QLayout* layout, std::function<std::optional<BoxRefusal>()> take) {
    // The OK handler closes the dialog only when Accepts returns true.
    buttons_ = AddOkCancelRow(*this, layout, [this, take = std::move(take)] { return Accepts(take()); });
  }
  QPushButton* OkButton() const { return buttons_.ok; }
  QPushButton* CancelButton() const { return buttons_.cancel; }

 protected:
  // These dialogs open on a click in the view: opened under the pointer, the
  // next click meant for the view would land on one of their boxes.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);  // puts the dialog over its owner
    // The area kept clear is the 1×1 pixel under the pointer joined with asksAbout_.
    brel::KeepClearOf(*this, QRect(QCursor::pos(), QSize(1, 1)).united(asksAbout_));
  }

 public:
  // What on the screen the dialog asks about (global coordinates): it opens
  // clear of that too.
  void SetAsksAbout(const QRect& onScreen) { asksAbout_ = onScreen; }

 private:
  QRect asksAbout_;
  std::map<int, QLineEdit*> boxes_;
  OkCancelRow buttons_{};
};

// How a reflection kind looks on the screen: a 2-pixel line on black, solid for
// kinds 1-5 and dashed (6 on, 2 off) for 6-10, in white, cyan, magenta, green, red.
QPixmap KindPicture(int row) {
  // For example, row 7 takes colours[7 % 5], magenta, and being 5 or more it is dashed.
  static const QColor colours[] = {Qt::white, Qt::cyan, Qt::magenta, Qt::green, Qt::red};
  QPixmap picture(60, 18);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  QPen pen(colours[row % 5], 2);
  pen.setCapStyle(Qt::FlatCap);
  if (row >= 5) pen.setDashPattern({3.0, 1.0});  // in pen widths: 6 on, 2 off
  painter.setPen(pen);
  painter.drawLine(4, 9, 56, 9);
  return picture;
}

// How a drawing style looks in drawings: thin (1 px) or thick (2 px) lines in
// the five patterns; style 0 is not drawn.
QPixmap StylePicture(int style) {
  QPixmap picture(30, 18);
  picture.fill(Qt::white);
  // Style 0 or below stays a blank white picture.
  if (style <= 0) return picture;
  QPainter painter(&picture);
  // For example, style 7 is 2 px wide and uses patterns[(7 - 1) % 5], the dotted line.
  QPen pen(Qt::black, style <= 5 ? 1 : 2);
  static const Qt::PenStyle patterns[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
  pen.setStyle(patterns[(style - 1) % 5]);
  painter.setPen(pen);
  painter.drawLine(2, 9, 28, 9);
  return picture;
}

// The ten rows of reflectivities under the column labels, each with its
// screen picture; `extra` adds the row's own last column.
void AddKindRows(BoxDialog& d, QGridLayout* grid, int firstBox, const std::array<double, kReflectKinds>& values,
                 const std::function<QWidget*(int row)>& first, const std::function<QWidget*(int row)>& extra) {
  // Grid row k + 1 is used because row 0 holds the column headings; kind k's box has control
  // firstBox + k.
  for (int k = 0; k < kReflectKinds; ++k) {
    const int row = k + 1;
    grid->addWidget(first(k), row, 0);
    QLineEdit* box = d.AddBox(firstBox + k, "%.2f");
    box->setText(Q(ReflectivityText(values[static_cast<std::size_t>(k)])));
    grid->addWidget(box, row, 1);
    auto* picture = new QLabel(&d);
    picture->setPixmap(KindPicture(k));
    grid->addWidget(picture, row, 2);
    if (extra) grid->addWidget(extra(k), row, 3);
  }
}

std::array<std::string, kReflectKinds> KindBoxes(const BoxDialog& d, int firstBox) {
  std::array<std::string, kReflectKinds> texts;
  // The texts in kind order, as the data objects' Take expects them.
  for (int k = 0; k < kReflectKinds; ++k) texts[static_cast<std::size_t>(k)] = d.Text(firstBox + k);
  return texts;
}

// One labelled box per row, with an optional unit after it.
QLineEdit* AddLabelledBox(BoxDialog& d, QGridLayout* grid, int row, const char* label, int control,
                          const char* format, double value, const char* shownFormat, const char* unit = nullptr) {
  // `format` is used when the box is left and `shownFormat` for its first text.
  // RunValueInputDialog passes a null format, so its box keeps whatever is typed.
  grid->addWidget(new QLabel(Q(label), &d), row, 0);
  QLineEdit* box = d.AddBox(control, format);
  box->setText(Q(brel::Format(shownFormat, value)));
  grid->addWidget(box, row, 1);
  if (unit) grid->addWidget(new QLabel(Q(unit), &d), row, 2);
  return box;
}

// A dialog of one labelled number box, reformatted with `format`.
bool RunOneBoxDialog(QWidget* parent, const char* caption, const char* label, int control, const char* format,
                     double value, const char* unit,
                     const std::function<std::optional<BoxRefusal>(std::string_view)>& take,
                     const QRect& asksAbout = {}) {
  BoxDialog d(parent, caption);
  d.SetAsksAbout(asksAbout);
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  AddLabelledBox(d, grid, 0, label, control, format, value, format, unit);
  layout->addLayout(grid);
  // The check runs on the box's text only when OK is pressed.
  d.AddButtons(layout, [&] { return take(d.Text(control)); });
  return d.exec() == QDialog::Accepted;
}

}  // namespace

bool RunLineSelectDialog(QWidget* parent, CLineSelectDlg& dlg, const QRect& asksAbout) {
  BoxDialog d(parent, "線分選択");
  d.SetAsksAbout(asksAbout);
  auto* layout = new QVBoxLayout(&d);
  auto* group = new QGroupBox(QStringLiteral("線種"), &d);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("線番号")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("反射率")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("画面表示")), 0, 2);
  auto* radios = new QButtonGroup(&d);
  AddKindRows(d, grid, CLineSelectDlg::kFirstBox, dlg.m_dReflectivity,
              [&](int k) {
                auto* radio = new QRadioButton(QString::number(k + 1), &d);
                radio->setObjectName(QStringLiteral("radio%1").arg(CLineSelectDlg::kFirstRadio + k));
                radios->addButton(radio, k);
                // The radio of the current kind starts checked; when m_nKind matches no row, none
                // is checked.
                radio->setChecked(k == dlg.m_nKind);
                return radio;
              },
              nullptr);
  layout->addWidget(group);
  d.AddButtons(layout, [&] {
    auto refusal = dlg.Take(KindBoxes(d, CLineSelectDlg::kFirstBox));
    // The chosen kind is stored only after the reflectivities pass; with no radio checked,
    // checkedId gives -1.
    if (!refusal) dlg.m_nKind = radios->checkedId();
    return refusal;
  });
  return d.exec() == QDialog::Accepted;
}

bool RunGroundHeightDialog(QWidget* parent, CGroundHeightDlg& dlg, const QRect& asksAbout) {
  BoxDialog d(parent, "地盤高設定");
  d.SetAsksAbout(asksAbout);
  auto* layout = new QVBoxLayout(&d);
  auto* radios = new QButtonGroup(&d);
  auto* radioRow = new QHBoxLayout;
  const char* names[] = {"地盤高", "境界有効", "境界無効"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(Q(names[i]), &d);
    // Object names run from radio1003 to radio1005 in the order of `names`.
    radio->setObjectName(QStringLiteral("radio%1").arg(1003 + i));
    radio->setEnabled(dlg.m_bRadioEnabled[static_cast<std::size_t>(i)]);
    radio->setChecked(i == dlg.m_nChoice);
    radios->addButton(radio, i);
    radioRow->addWidget(radio);
  }
  layout->addLayout(radioRow);
  // A note with empty text adds no label at all.
  const auto addNote = [&](const std::string& text, const QString& name) {
    if (text.empty()) return;
    auto* note = new QLabel(Q(text), &d);
    note->setObjectName(name);
    note->setWordWrap(true);
    layout->addWidget(note);
  };
  addNote(dlg.m_strRunNote, QStringLiteral("runNote"));
  auto* grid = new QGridLayout;
  QLineEdit* start = AddLabelledBox(d, grid, 0, "START", CGroundHeightDlg::kStartBox, "%.1f", dlg.m_dStartHeight,
                                    "%.1f", "ｍ");
  QLineEdit* end =
      AddLabelledBox(d, grid, 1, "END", CGroundHeightDlg::kEndBox, "%.1f", dlg.m_dEndHeight, "%.1f", "ｍ");
  layout->addLayout(grid);
  addNote(dlg.m_strHeightNote, QStringLiteral("heightNote"));
  // Which of the two height boxes can be typed in follows the current choice.
  auto enable = [&] {
    start->setEnabled(dlg.StartBoxEnabled());
    end->setEnabled(dlg.EndBoxEnabled());
  };
  enable();
  // A click stores the choice in dlg at once, before OK, so the enabling rules see it; Cancel does
  // not undo it.
  QObject::connect(radios, &QButtonGroup::idClicked, &d, [&](int id) {
    dlg.m_nChoice = id;
    enable();
  });
  // Both height texts go to Take together, whichever boxes are enabled.
  d.AddButtons(layout, [&] { return dlg.Take(S(start->text()), S(end->text())); });
  return d.exec() == QDialog::Accepted;
}

// No asked-about area is set here, so the dialog only keeps clear of the pointer.
bool RunAngleDistanceDialog(QWidget* parent, CAngleDistanceDlg& dlg) {
  BoxDialog d(parent, "角度・距離指定");
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  AddLabelledBox(d, grid, 0, "距離（ｍ）", CAngleDistanceDlg::kDistanceBox, "%.3f", dlg.m_dDistance, "%.3f");
  AddLabelledBox(d, grid, 1, "角度（度）", CAngleDistanceDlg::kAngleBox, "%.3f", dlg.m_dAngle, "%.3f");
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("線分要素の方向を基準に右回りの角度を指定"), &d));
  d.AddButtons(layout, [&] {
    return dlg.Take(d.Text(CAngleDistanceDlg::kDistanceBox), d.Text(CAngleDistanceDlg::kAngleBox));
  });
  return d.exec() == QDialog::Accepted;
}

bool RunTransmissivityDialog(QWidget* parent, CTransmissivityDlg& dlg, const QRect& asksAbout) {
  // A one-box dialog with no unit label, reformatting to two decimals.
  return RunOneBoxDialog(parent, "透過率設定", "透過率", CTransmissivityDlg::kBox, "%.2f", dlg.m_dTransmissivity,
                         nullptr, [&dlg](std::string_view text) { return dlg.Take(text); }, asksAbout);
}

bool RunReflectivityDialog(QWidget* parent, CReflectivityDlg& dlg, CBrel_Inf& startupDefaults) {
  BoxDialog d(parent, "反射率設定");
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  const char* heads[] = {"線番号", "反射率", "画面表示", "図面表示"};
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(Q(heads[c]), &d), 0, c);
  std::array<QComboBox*, kReflectKinds> combos{};
  AddKindRows(d, grid, CReflectivityDlg::kFirstBox, dlg.m_dReflectivity,
              [&](int k) { return new QLabel(QString::number(k + 1), &d); },
              [&](int k) {
                auto* combo = new QComboBox(&d);
                combo->setObjectName(QStringLiteral("combo%1").arg(1076 + k));
                // Matches the 30×18 size of StylePicture's pictures.
                combo->setIconSize(QSize(30, 18));
                const auto& names = LineStyleNames();
                // The combo index is the style number, so item 0 shows the blank picture of the
                // undrawn style.
                for (int s = 0; s < static_cast<int>(names.size()); ++s)
                  combo->addItem(QIcon(StylePicture(s)), Q(names[static_cast<std::size_t>(s)]));
                combo->setCurrentIndex(dlg.m_nStyle[static_cast<std::size_t>(k)]);
                combos[static_cast<std::size_t>(k)] = combo;
                return combo;
              });
  layout->addLayout(grid);
  // Both default buttons first take the boxes; a refusal leaves everything as it is.
  auto take = [&] {
    auto refusal = dlg.Take(KindBoxes(d, CReflectivityDlg::kFirstBox));
    // Styles are stored only when the reflectivities pass.
    if (!refusal)
      for (int k = 0; k < kReflectKinds; ++k)
        dlg.m_nStyle[static_cast<std::size_t>(k)] = combos[static_cast<std::size_t>(k)]->currentIndex();
    return refusal;
  };
  auto* defaults = new QHBoxLayout;
  auto* store = new QPushButton(QStringLiteral("初期値に設定"), &d);
  auto* restore = new QPushButton(QStringLiteral("初期値に戻す"), &d);
  store->setObjectName(QStringLiteral("store"));
  restore->setObjectName(QStringLiteral("restore"));
  // With auto-default off, neither button becomes the dialog's default button when it gets the
  // focus.
  store->setAutoDefault(false);
  restore->setAutoDefault(false);
  defaults->addWidget(store);
  defaults->addWidget(restore);
  layout->addLayout(defaults);
  QObject::connect(store, &QPushButton::clicked, &d, [&] {
    // Writes the start-up defaults only after the boxes pass.
    if (d.Accepts(take())) dlg.CopyTo(startupDefaults);
  });
  QObject::connect(restore, &QPushButton::clicked, &d, [&] {
    if (!d.Accepts(take())) return;
    // The restored reflectivities and styles are then shown again in every box and combo.
    dlg.CopyFrom(startupDefaults);
    for (int k = 0; k < kReflectKinds; ++k) {
      d.Box(CReflectivityDlg::kFirstBox + k)->setText(Q(ReflectivityText(dlg.m_dReflectivity[static_cast<std::size_t>(k)])));
      combos[static_cast<std::size_t>(k)]->setCurrentIndex(dlg.m_nStyle[static_cast<std::size_t>(k)]);
    }
  });
  d.AddButtons(layout, take);
  return d.exec() == QDialog::Accepted;
}

bool RunGroundHeightValueDialog(QWidget* parent, CGroundHeightValueDlg& dlg) {
  return RunOneBoxDialog(parent, "地盤高設定", "地盤高", CGroundHeightValueDlg::kBox, "%.1f", dlg.m_dHeight, "ｍ",
                         [&dlg](std::string_view text) { return dlg.Take(text); });
}

bool RunValueInputDialog(QWidget* parent, CValueInputDlg& dlg, EditMode editMode) {
  // The caption, the label, whether the box is editable and whether Cancel shows all come from the
  // edit mode.
  const CValueInputDlg::Texts texts = CValueInputDlg::TextsFor(editMode);
  BoxDialog d(parent, texts.caption.c_str());
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  QLineEdit* box =
      AddLabelledBox(d, grid, 0, texts.label.c_str(), CValueInputDlg::kBox, nullptr, dlg.m_dValue, "%.3lf");
  box->setReadOnly(!texts.editable);
  // Leaving the box lets the data object check the text and supply the text to show. On a refusal
  // the box keeps the typed text and gets the focus.
  QObject::connect(box, &QLineEdit::editingFinished, &d, [&d, &dlg, box] {
    std::string shown;
    if (d.Accepts(dlg.OnValueLeft(S(box->text()), shown))) box->setText(Q(shown));
  });
  layout->addLayout(grid);
  d.AddButtons(layout, [&] { return dlg.Take(S(box->text())); });
  // Hides Cancel when the edit mode asks for it, leaving OK as the only way to close.
  d.CancelButton()->setVisible(texts.cancelShown);
  if (!texts.editable) d.OkButton()->setFocus();
  return d.exec() == QDialog::Accepted;
}

bool RunPointAddDialog(QWidget* parent, CPointAddDlg& dlg, EditMode editMode,
                       const std::function<void(const CPointAddDlg&)>& registerPoint) {
  const CPointAddDlg::Texts texts = CPointAddDlg::TextsFor(editMode);
  BoxDialog d(parent, texts.caption.c_str());
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  for (int control : {CPointAddDlg::kXBox, CPointAddDlg::kYBox}) {
    const bool x = control == CPointAddDlg::kXBox;
    QLineEdit* box = AddLabelledBox(d, grid, x ? 0 : 1, x ? "X" : "Y", control, nullptr, x ? dlg.m_dX : dlg.m_dY,
                                    "%.3lf");
    // Each box is checked when left, and `control` tells OnBoxLeft which coordinate it holds.
    QObject::connect(box, &QLineEdit::editingFinished, &d, [&d, &dlg, box, control] {
      std::string shown;
      if (d.Accepts(dlg.OnBoxLeft(control, S(box->text()), shown))) box->setText(Q(shown));
    });
  }
  layout->addLayout(grid);
  // Editing one point (mode 101) closes on OK; otherwise "登録" registers the
  // point and keeps the dialog open for the next one.
  const bool editing = editMode == EditMode::kModePointCoords;
  AddOkCancelRow(
      d, layout,
      [&] {
        if (!d.Accepts(dlg.Take(d.Text(CPointAddDlg::kXBox), d.Text(CPointAddDlg::kYBox)))) return false;
        // In registering mode, returning false keeps the dialog open after the point is
        // registered; a refusal also keeps it open. With no registerPoint set, nothing is
        // registered.
        if (editing) return true;
        if (registerPoint) registerPoint(dlg);
        return false;
      },
      Q(texts.ok), Q(texts.cancel));
  return d.exec() == QDialog::Accepted;
}
