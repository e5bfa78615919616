#include "main/app/app_document.h"

#include <chrono>
#include <string>

#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "platform/ui.h"

namespace {

std::string OrUnknown(const std::string& text) { return text.empty() ? "不明" : text; }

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

bool AppDocument::Open(const std::filesystem::path& path) {
  ProjectHolder holder;
  if (lock_.Take(path, &holder) == ProjectLock::Outcome::kHeld) {
    const std::string text = path.string() + " は他のプログラムが開いています。\n\n使用者：" + OrUnknown(holder.user) +
                             "\nコンピューター：" + OrUnknown(holder.host) + "\nプロセス番号：" +
                             (holder.pid > 0 ? std::to_string(holder.pid) : std::string("不明")) +
                             "\n開いた時刻：" + OrUnknown(holder.since) +
                             "\n\n読み取り専用で開きますか？\n（上書き保存はできません。名前を付けて保存はできます。）";
    if (brel::ShowMessage(text, "ファイルオープン", brel::MsgButtons::YesNo, brel::MsgIcon::Question) !=
        brel::MsgAnswer::Yes)
      return false;
    readOnly_ = true;
  }
  if (!doc_.OnOpenDocument(path)) return false;
  if (lock_.Holds()) lockRefresh_.start();
  return true;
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
  if (!ours && claim.Take(path) == ProjectLock::Outcome::kHeld) {
    brel::ShowMessage(path.string() + " は他のプログラムが開いているため、この名前では保存できません。",
                      "名前を付けて保存", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  if (!doc_.SaveAs(path)) return false;
  // The old name is let go (none is held where no lock file can be kept).
  if (!ours) lock_ = std::move(claim);
  readOnly_ = false;
  if (lock_.Holds()) lockRefresh_.start();
  else lockRefresh_.stop();
  return true;
}
