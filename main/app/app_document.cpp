#include "main/app/app_document.h"

#include <chrono>
#include <optional>
#include <string>

#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "platform/ui.h"

namespace {

std::string OrUnknown(const std::string& text) { return text.empty() ? "不明" : text; }

constexpr const char* kOpenReadOnlyQuestion =
    "\n\n読み取り専用で開きますか？\n（上書き保存はできません。名前を付けて保存はできます。）";

// Why `path` is to be opened read-only, or nothing when this document holds it now.
std::optional<std::string> ReadOnlyReason(ProjectLock& lock, const std::filesystem::path& path) {
  ProjectHolder holder;
  LockObstacle obstacle;
  switch (lock.Take(path, &holder, &obstacle)) {
    case ProjectLock::Outcome::kTaken:
      return std::nullopt;
    case ProjectLock::Outcome::kHeld:
      return path.string() + " は他のプログラムが開いています。\n\n使用者：" + OrUnknown(holder.user) +
             "\nコンピューター：" + OrUnknown(holder.host) + "\nプロセス番号：" +
             (holder.pid > 0 ? std::to_string(holder.pid) : std::string("不明")) + "\n開いた時刻：" +
             OrUnknown(holder.since);
    case ProjectLock::Outcome::kUnmarkable:
      break;
  }
  return path.string() + " はロックファイルを使えないため、他のプログラムが同時に書き込むのを防げません。\n\n" +
         DescribeObstacle(obstacle);
}

}  // namespace

AppDocument::AppDocument(const DocumentContext& context) : doc_(context) {
  lockRefresh_.setInterval(std::chrono::milliseconds(ProjectLock::kRefreshEvery));
  QObject::connect(&lockRefresh_, &QTimer::timeout, [this] { lock_.Refresh(); });
}

QString AppDocument::Title() const {
  if (doc_.IsUntitled())
    return untitledNumber_ == 1 ? Q(kUntitledPath) : Q(kUntitledPath) + QString::number(untitledNumber_);
  return Q(std::filesystem::path(doc_.m_strPath).filename().string());
}

void AppDocument::UpdateTitles() {
  const QString title = Title();
  const QString readOnly = readOnly_ ? QStringLiteral(" (読み取り専用)") : QString();
  for (std::size_t i = 0; i < views_.size(); ++i) {
    QWidget* window = views_[i]->parentWidget();
    if (!window) continue;
    window->setWindowTitle((views_.size() == 1 ? title : QStringLiteral("%1:%2").arg(title).arg(i + 1)) + readOnly);
  }
}

AppDocument::OpenOutcome AppDocument::Open(const std::filesystem::path& path) {
  if (const std::optional<std::string> reason = ReadOnlyReason(lock_, path)) {
    if (brel::ShowMessage(*reason + kOpenReadOnlyQuestion, "ファイルオープン", brel::MsgButtons::YesNo,
                          brel::MsgIcon::Question) != brel::MsgAnswer::Yes)
      return OpenOutcome::kDeclined;
    readOnly_ = true;
  }
  if (!doc_.OnOpenDocument(path)) return OpenOutcome::kFailed;
  if (lock_.Holds()) lockRefresh_.start();
  return OpenOutcome::kOpened;
}

bool AppDocument::Save() {
  const std::filesystem::path path = doc_.SavedPath();
  const std::optional<FileStamp> now = StampOf(path);
  if (now && now != doc_.FileState() &&
      brel::ShowMessage(path.string() +
                            " は、このウィンドウで開いた後に他のプログラムによって書き換えられています。\n"
                            "上書きすると、その変更は失われます。上書きしますか？",
                        "上書き保存", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) != brel::MsgAnswer::Yes)
    return false;
  return doc_.OnSaveDocument(path);
}

bool AppDocument::SaveAs(const std::filesystem::path& path) {
  const bool ours = lock_.Holds(path);
  ProjectLock claim;
  LockObstacle obstacle;
  const ProjectLock::Outcome outcome = ours ? ProjectLock::Outcome::kTaken : claim.Take(path, nullptr, &obstacle);
  if (outcome != ProjectLock::Outcome::kTaken) {
    brel::ShowMessage(outcome == ProjectLock::Outcome::kHeld
                          ? path.string() + " は他のプログラムが開いているため、この名前では保存できません。"
                          : path.string() + " はロックファイルを使えないため、この名前では保存できません。\n\n" +
                                DescribeObstacle(obstacle),
                      "名前を付けて保存", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  if (!doc_.SaveAs(path)) return false;
  // The old name is let go.
  if (!ours) lock_ = std::move(claim);
  readOnly_ = false;
  lockRefresh_.start();
  return true;
}
