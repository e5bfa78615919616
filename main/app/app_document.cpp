/*
 * Keeps an open project's lock refreshed by a repeating timer started at construction, and derives
 * every view window's title from the document's path, its untitled number and its read-only state.
 */
#include "main/app/app_document.h"

#include <chrono>

#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"

AppDocument::AppDocument(const DocumentContext& context) : doc_(context) {
  lockRefresh_.setInterval(std::chrono::milliseconds(brel::ProjectLock::kRefreshEvery));
  QObject::connect(&lockRefresh_, &QTimer::timeout, [this] { doc_.RefreshLock(); });
  lockRefresh_.start();
}

QString AppDocument::Title() const {
  if (doc_.IsUntitled())
    return untitledNumber_ == 1 ? Q(kUntitledPath) : Q(kUntitledPath) + QString::number(untitledNumber_);
  return Q(std::filesystem::path(doc_.m_strPath).filename().string());
}

void AppDocument::UpdateTitles() {
  const QString title = Title();
  const QString readOnly = doc_.ReadOnly() ? QStringLiteral(" (読み取り専用)") : QString();
  for (std::size_t i = 0; i < views_.size(); ++i) {
    QWidget* window = views_[i]->parentWidget();
    if (!window) continue;
    // With two views of a.brl the windows read "a.brl:1" and "a.brl:2"; a single view gets the
    // bare title.
    window->setWindowTitle((views_.size() == 1 ? title : QStringLiteral("%1:%2").arg(title).arg(i + 1)) + readOnly);
  }
}
