/*
 * Builds the shared OK/Cancel button box and sends its accept through the optional take check
 * before the dialog closes.
 */
#include "main/app/dialogs/ok_cancel_row.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

OkCancelRow AddOkCancelRow(QDialog& dialog, QLayout* layout, std::function<bool()> take, const QString& okText,
                           const QString& cancelText) {
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  // take is moved into the lambda, and the connection keeps the lambda for as long as the dialog
  // lives. OK accepts only when take is empty or returns true, so a failed check leaves the dialog
  // open.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, take = std::move(take)] {
    if (!take || take()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return {ok, cancel};
}
