// The OK and Cancel row at the foot of a dialog.
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QLayout;
class QPushButton;

struct OkCancelRow {
  QPushButton* ok;
  QPushButton* cancel;
};

// Adds the row to `layout`: OK (named "ok", the default button) and Cancel
// (named "cancel"), which closes the dialog. OK closes it when `take` accepts
// what the dialog shows; a `take` that keeps the dialog open returns false.
// Without a `take` OK simply closes it.
OkCancelRow AddOkCancelRow(QDialog& dialog, QLayout* layout, std::function<bool()> take = {},
                           const QString& okText = QStringLiteral("OK"),
                           const QString& cancelText = QStringLiteral("ｷｬﾝｾﾙ"));
