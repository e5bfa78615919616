// Fields of the dialog widgets: number edits that rewrite their text with their
// format when the user leaves them, integer edits with the framework's integer
// check, and the small pieces every dialog of the computation and contour
// commands uses. Controls are named by their control id, so tests find them.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <functional>
#include <string>

#include "platform/text.h"

// Data text (CP932 bytes) to and from a widget.
QString Ui(const brel::Cp932String& text);
brel::Cp932String DataText(const QString& text);

// A number field. Its text, read as a number (its leading numeric part, 0 when
// there is none), is written back with its format when the field loses focus.
class NumberField : public QLineEdit {
 public:
  NumberField(const char* id, const char* format, QWidget* parent);
  void SetValue(double value);
  // The value as the field shows it.
  double Value() const;
  // The framework's number check: false (with a message and the focus on the
  // field, unless quiet) when the text is not a number.
  bool Read(double& value, bool quiet = false);
  void Reformat();
  std::function<void()> onLeft;  // after the reformat

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  const char* format_;
};

// An integer field with the framework's integer check.
class IntField : public QLineEdit {
 public:
  IntField(const char* id, QWidget* parent);
  void SetValue(int value);
  // False (with a message and the focus on the field, unless quiet) when the
  // text is not an integer.
  bool Read(int& value, bool quiet = false);
  // The integer the text starts with, 0 when none; no message.
  int Peek() const;
  std::function<void()> onLeft;
  std::function<void()> onEntered;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

QLabel* Static(const QString& text, QWidget* parent, const char* id = nullptr);
QRadioButton* Radio(const char* id, const QString& text, QWidget* parent);
QPushButton* Button(const char* id, const QString& text, QWidget* parent);

// The button row: "OK" (1, the default) and the cancel button (2), and with
// `store` and `restore` also "初期値に設定" (3) and "初期値に戻す" (4), which
// leave the dialog open.
QHBoxLayout* DialogButtons(QDialog* dialog, const char* cancelText = "ｷｬﾝｾﾙ", std::function<void()> store = {},
                           std::function<void()> restore = {});

// The swatch picture of a display colour (every number outside 1 to 14 is 15).
QPixmap ColorSwatch(int number, int size = 16);

// Every dialog's OK refuses through the dialog's own checks and then stays open.
// The framework's message for a field that does not hold what it must.
void FieldRefusal(QWidget* field, const char* text);
