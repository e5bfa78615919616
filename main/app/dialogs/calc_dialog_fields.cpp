/*
 * Implements the shared dialog pieces: CP932 text conversion, number and integer edit fields,
 * control factories that set object names, the standard button row and colour swatches. A field
 * read either succeeds or calls FieldRefusal, which warns, moves the focus to the field and
 * selects its text, so the user can retype at once.
 */
#include "main/app/dialogs/calc_dialog_fields.h"

#include <QPainter>
#include <QPolygon>

#include <climits>

#include "main/app/qstring_utf8.h"
#include "main/compute/calc_dialogs.h"
#include "main/output/contour_dialogs.h"
#include "platform/numbers.h"
#include "platform/ui.h"

QString Ui(const brel::Cp932String& text) { return Q(brel::ToUtf8Lossy(text)); }

brel::Cp932String DataText(const QString& text) { return brel::ToCp932Lossy(text.toStdString()); }

void FieldRefusal(QWidget* field, const char* text) {
  brel::ShowMessage(text, "Brel_Win", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

NumberField::NumberField(const char* id, const char* format, QWidget* parent) : QLineEdit(parent), format_(format) {
  setObjectName(id);
}

void NumberField::SetValue(double value) { setText(Q(brel::Format(format_, value))); }

double NumberField::Value() const { return brel::LeadingDouble(text().toStdString()); }

// Surrounding spaces are trimmed before the check. Value, by contrast, takes just the leading
// numeric part with no check and no message.
bool NumberField::Read(double& value, bool quiet) {
  if (brel::ParseDouble(text().trimmed().toStdString(), value)) return true;
  if (!quiet) FieldRefusal(this, "数値を入力してください。");
  return false;
}

void NumberField::Reformat() { setText(Q(ReformatNumber(text().toStdString(), format_))); }

// The base handler runs first, then the text is rewritten in its format, so onLeft always sees the
// formatted text.
void NumberField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Reformat();
  if (onLeft) onLeft();
}

IntField::IntField(const char* id, QWidget* parent) : QLineEdit(parent) { setObjectName(id); }

void IntField::SetValue(int value) { setText(QString::number(value)); }

bool IntField::Read(int& value, bool quiet) {
  const std::string typed = text().trimmed().toStdString();
  std::size_t used = 0;
  const long long v = brel::LeadingInt(typed, &used);
  // The whole trimmed text must be consumed and must fit in int. "12a" stops at used 2 of 3 and is
  // refused, an empty field is refused, and "3000000000" exceeds INT_MAX and is refused.
  if (!typed.empty() && used == typed.size() && v >= INT_MIN && v <= INT_MAX) {
    value = static_cast<int>(v);
    return true;
  }
  if (!quiet) FieldRefusal(this, "整数を入力してください。");
  return false;
}

int IntField::Peek() const {
  const long long v = brel::LeadingInt(text().trimmed().toStdString());
  // Clamps instead of refusing, so "3000000000" gives INT_MAX and "abc" gives 0.
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void IntField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (onEntered) onEntered();
}

void IntField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (onLeft) onLeft();
}

QLabel* Static(const QString& text, QWidget* parent, const char* id) {
  auto* label = new QLabel(text, parent);
  if (id) label->setObjectName(id);
  return label;
}

QRadioButton* Radio(const char* id, const QString& text, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(id);
  return radio;
}

QPushButton* Button(const char* id, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  // No button becomes the default on focus, so Enter goes to OK, the one default button that
  // DialogButtons sets.
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout* DialogButtons(QDialog* dialog, const char* cancelText, std::function<void()> store,
                           std::function<void()> restore) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* ok = Button("1", "OK", dialog);
  ok->setDefault(true);
  QPushButton* cancel = Button("2", cancelText, dialog);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The extra pair is added only when store is non-empty, and restore is then connected as given.
  // Both connections use the dialog as context, so they end with the dialog.
  if (store) {
    QPushButton* storeButton = Button("3", "初期値に設定", dialog);
    QPushButton* restoreButton = Button("4", "初期値に戻す", dialog);
    row->addWidget(storeButton);
    row->addWidget(restoreButton);
    QObject::connect(storeButton, &QPushButton::clicked, dialog, std::move(store));
    QObject::connect(restoreButton, &QPushButton::clicked, dialog, std::move(restore));
  }
  return row;
}

QPixmap ColorSwatch(int number, int size) {
  QPixmap pixmap(size, size);
  const DisplayColor& c = DisplayColorOf(number);
  // When ShownColor gives 13, the swatch is white with a near-black lower-right triangle instead
  // of a flat fill; every other colour fills the square with its RGB.
  if (ShownColor(number) == 13) {
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(4, 4, 4));
    painter.drawPolygon(QPolygon({QPoint(size, 0), QPoint(size, size), QPoint(0, size)}));
  } else {
    pixmap.fill(QColor(c.r, c.g, c.b));
  }
  return pixmap;
}
