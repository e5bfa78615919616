/*
 * Builds the viewer's three dialogs in code on one helper, ExchangeDialog. Each box it creates
 * registers a reader closure that parses the box and writes the result into a field of a local
 * copy of the caller's struct. OK runs the readers in the order they were registered and stops at
 * the first that fails, with a warning and the focus in that box. It then runs an optional
 * whole-dialog check. Only after all of these pass does each Ask function copy the local struct
 * back, so Cancel leaves the caller's data as it was.
 */
#include "viewer/qt/dialogs_qt.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace brel::viewer {

namespace {

// A dialog whose OK reads its boxes in order and stays open at the first box
// that holds no number.
class ExchangeDialog : public QDialog {
 public:
  // The dialog owns layout_ through its parent; callers add rows through layout(), and Finish
  // appends the buttons last.
  ExchangeDialog(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    layout_ = new QVBoxLayout(this);
  }

  // With decimals of 0 or more the text is reformatted now and again after every finished edit.
  // The reader leaves *member unchanged when the text does not parse, and its Check result decides
  // whether the exchange goes on.
  QLineEdit* RealBox(double value, int decimals, double* member) {
    auto* box = new QLineEdit(QString::fromStdString(ShowReal(value)), this);
    if (decimals >= 0) {
      auto reformat = [box, decimals] {
        box->setText(QString::fromStdString(Reformat(box->text().toStdString(), decimals)));
      };
      // Reformatting once here shows the starting value in the same form it takes after an edit.
      reformat();
      connect(box, &QLineEdit::editingFinished, box, reformat);
    }
    // The reader keeps raw pointers to the box and the field, so both must live until exec
    // returns; in each Ask function the dialog and the struct are locals.
    readers_.push_back([box, member] {
      const auto v = ExchangeReal(box->text().toStdString());
      if (v) *member = *v;
      return Check(box, v.has_value(), kEnterNumber);
    });
    return box;
  }

  QLineEdit* IntBox(int value, int* member) {
    auto* box = new QLineEdit(QString::number(value), this);
    readers_.push_back([box, member] {
      const auto v = ExchangeInt(box->text().toStdString());
      if (v) *member = *v;
      return Check(box, v.has_value(), kEnterInteger);
    });
    return box;
  }

  // An integer box that also stops the exchange at a column number outside
  // 1 to 99, with the focus in it, before the boxes after it are read.
  QLineEdit* ColumnBox(int value, int* member) {
    QLineEdit* box = IntBox(value, member);
    // This reader is pushed directly after IntBox's, so it runs only when that reader has stored a
    // parsed value; text that does not parse stops the exchange before the range is tested.
    readers_.push_back([box, member] { return Check(box, *member >= kFirstColumn && *member <= kLastColumn, kEnterColumn); });
    return box;
  }

  // Overload for check boxes: the field receives 1 or 0, and its reader never stops the exchange.
  QCheckBox* Check(const QString& label, int value, int* member) {
    auto* box = new QCheckBox(label, this);
    box->setChecked(value != 0);
    readers_.push_back([box, member] {
      *member = box->isChecked() ? 1 : 0;
      return true;
    });
    return box;
  }

  // Buttons; `extra` is a further check of OK, returning the message that keeps
  // the dialog open.
  void Finish(std::function<std::string()> extra = {}) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout_->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The lambda walks readers_ at click time, so every box registered before exec is read, and
    // extra sees the struct with all boxes already copied in.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, extra] {
      for (auto& read : readers_)
        if (!read()) return;
      if (extra) {
        const std::string message = extra();
        if (!message.empty()) {
          QMessageBox::warning(this, QString::fromUtf8(kWarningCaption), QString::fromStdString(message));
          return;
        }
      }
      accept();
    });
  }

  QVBoxLayout* layout() { return layout_; }

 private:
  // The warning is parented on the box's top-level window, and the focus goes back to the
  // offending box so the user can correct it at once.
  static bool Check(QLineEdit* box, bool ok, const char* message) {
    if (!ok) {
      QMessageBox::warning(box->window(), QStringLiteral("Pictor"), QString::fromUtf8(message));
      box->setFocus();
    }
    return ok;
  }

  QVBoxLayout* layout_;
  std::vector<std::function<bool()>> readers_;
};

// The grid is installed as the group's layout here; Row casts the group's layout back to
// QGridLayout, so Row must only be given groups made by Group.
QGroupBox* Group(const QString& title, QWidget* parent) {
  auto* g = new QGroupBox(title, parent);
  new QGridLayout(g);
  return g;
}

void Row(QGroupBox* g, int row, const QString& label, QWidget* box) {
  auto* grid = static_cast<QGridLayout*>(g->layout());
  grid->addWidget(new QLabel(label, g), row, 0);
  grid->addWidget(box, row, 1);
}

}  // namespace

// The fields are validated in this order: coordinate check box, X, Y and DATA columns, mesh
// counts, pitches, and last d.CheckOk(). Disabled boxes are still read.
bool AskInputData(QWidget* parent, InputDataDialog& data) {
  InputDataDialog d = data;
  ExchangeDialog dlg(parent, QStringLiteral("入力データ"));
  QCheckBox* coordinate = dlg.Check(QStringLiteral("座標指定"), d.coordinateMode, &d.coordinateMode);
  dlg.layout()->addWidget(coordinate);
  QGroupBox* columns = Group(QStringLiteral("データ列"), &dlg);
  QLineEdit* x = dlg.ColumnBox(d.xColumn, &d.xColumn);
  QLineEdit* y = dlg.ColumnBox(d.yColumn, &d.yColumn);
  Row(columns, 0, QStringLiteral("X"), x);
  Row(columns, 1, QStringLiteral("Y"), y);
  QLineEdit* value = dlg.ColumnBox(d.dataColumn, &d.dataColumn);
  Row(columns, 2, QStringLiteral("DATA"), value);
  x->setObjectName(QStringLiteral("box1001")), y->setObjectName(QStringLiteral("box1002"));
  value->setObjectName(QStringLiteral("box1003"));
  QGroupBox* counts = Group(QStringLiteral("メッシュ数"), &dlg);
  QLineEdit* cx = dlg.IntBox(d.countX, &d.countX);
  QLineEdit* cy = dlg.IntBox(d.countY, &d.countY);
  Row(counts, 0, QStringLiteral("X方向"), cx);
  Row(counts, 1, QStringLiteral("Y方向"), cy);
  QGroupBox* pitches = Group(QStringLiteral("メッシュピッチ"), &dlg);
  Row(pitches, 0, QStringLiteral("X方向"), dlg.RealBox(d.pitchX, 1, &d.pitchX));
  Row(pitches, 1, QStringLiteral("Y方向"), dlg.RealBox(d.pitchY, 1, &d.pitchY));
  for (QWidget* w : {static_cast<QWidget*>(columns), static_cast<QWidget*>(counts), static_cast<QWidget*>(pitches)})
    dlg.layout()->addWidget(w);
  // Coordinate mode enables the X and Y column boxes and disables the count boxes; outside it the
  // reverse holds, and the DATA column stays enabled in both.
  auto mode = [=](bool on) {
    x->setEnabled(on), y->setEnabled(on);
    cx->setEnabled(!on), cy->setEnabled(!on);
  };
  // Applied once for the starting state, then on every toggle of the check box.
  mode(d.coordinateMode != 0);
  QObject::connect(coordinate, &QCheckBox::toggled, &dlg, mode);
  // CheckOk runs on d after every box has been written into it; a non-empty message keeps the
  // dialog open.
  dlg.Finish([&d] { return d.CheckOk(); });
  if (dlg.exec() != QDialog::Accepted) return false;
  data = d;
  return true;
}

// Each row holds four boxes: data minimum, edited minimum, data maximum, edited maximum, at grid
// columns 1 to 4. For example, c = 1 places the data maximum at column 3 and its edited box at
// column 4.
bool AskMinMax(QWidget* parent, SetMinMaxDialog& data) {
  SetMinMaxDialog d = data;
  ExchangeDialog dlg(parent, QStringLiteral("最小値・最大値の設定"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("最小値"), &dlg), 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("最大値"), &dlg), 0, 3, 1, 2);
  double* shown[2][2] = {{&d.dataMinX, &d.dataMaxX}, {&d.dataMinY, &d.dataMaxY}};
  double* edited[2][2] = {{&d.minX, &d.maxX}, {&d.minY, &d.maxY}};
  for (int r = 0; r < 2; ++r) {
    grid->addWidget(new QLabel(r == 0 ? QStringLiteral("X") : QStringLiteral("Y"), &dlg), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      // The read-only boxes still register readers, so OK also writes their reformatted text back
      // into the data* fields.
      QLineEdit* ro = dlg.RealBox(*shown[r][c], 1, shown[r][c]);
      // The data's range cannot be edited and looks so, beside the box that can.
      ro->setReadOnly(true);
      QPalette grey = ro->palette();
      grey.setColor(QPalette::Base, grey.color(QPalette::Window));
      ro->setPalette(grey);
      grid->addWidget(ro, r + 1, 1 + 2 * c);
      grid->addWidget(dlg.RealBox(*edited[r][c], 1, edited[r][c]), r + 1, 2 + 2 * c);
    }
  }
  dlg.layout()->addLayout(grid);
  dlg.Finish();
  if (dlg.exec() != QDialog::Accepted) return false;
  data = d;
  return true;
}

// axes sets the number of rows, from 0 to axes - 1. Those rows index names, axisShown, min, max,
// pitch and zoom. Wire spacings appear only for 3.
bool AskDrawConditions(QWidget* parent, int axes, DrawConditionsDialog& data) {
  DrawConditionsDialog d = data;
  ExchangeDialog dlg(parent, QStringLiteral("描画条件"));
  auto* titleRow = new QGridLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("タイトル"), &dlg), 0, 0);
  auto* title = new QLineEdit(QString::fromStdString(d.title), &dlg);
  titleRow->addWidget(title, 0, 1);
  dlg.layout()->addLayout(titleRow);
  QGroupBox* shown = Group(QStringLiteral("軸"), &dlg);
  const char* names[3] = {"X", "Y", "Z"};
  for (int k = 0; k < axes; ++k)
    static_cast<QGridLayout*>(shown->layout())->addWidget(dlg.Check(names[k], d.axisShown[k], &d.axisShown[k]), 0, k);
  dlg.layout()->addWidget(shown);
  auto* grid = new QGridLayout;
  const char* heads[4] = {"最小値", "最大値", "ピッチ", "ズーム"};
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), &dlg), 0, c + 1);
  for (int k = 0; k < axes; ++k) {
    grid->addWidget(new QLabel(names[k], &dlg), k + 1, 0);
    // Minimum and maximum are shown with three decimals; pitch and zoom are shown with one.
    grid->addWidget(dlg.RealBox(d.min[k], 3, &d.min[k]), k + 1, 1);
    grid->addWidget(dlg.RealBox(d.max[k], 3, &d.max[k]), k + 1, 2);
    grid->addWidget(dlg.RealBox(d.pitch[k], 1, &d.pitch[k]), k + 1, 3);
    grid->addWidget(dlg.RealBox(d.zoom[k], 1, &d.zoom[k]), k + 1, 4);
  }
  dlg.layout()->addLayout(grid);
  if (axes == 3) {
    QGroupBox* wires = Group(QStringLiteral("ワイヤの間隔"), &dlg);
    Row(wires, 0, QStringLiteral("X"), dlg.IntBox(d.wireSpacing[0], &d.wireSpacing[0]));
    Row(wires, 1, QStringLiteral("Y"), dlg.IntBox(d.wireSpacing[1], &d.wireSpacing[1]));
    dlg.layout()->addWidget(wires);
  }
  dlg.Finish();
  if (dlg.exec() != QDialog::Accepted) return false;
  // The title box has no reader and no check, so its text is taken only once the dialog has been
  // accepted.
  d.title = title->text().toStdString();
  data = d;
  return true;
}

}  // namespace brel::viewer
