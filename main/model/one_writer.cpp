/*
 * Implements OneWriter's checks at opening, overwrite and Save As, built on the project lock, file
 * stamps and the platform message box. ClaimToOpen turns a lock that cannot be taken into a
 * read-only question. MayOverwrite compares stamps. SaveAs takes the new name's lock before `save`
 * runs and keeps it only after `save` succeeds, with `claimed_` set during the call so that
 * MayWrite lets a read-only document write that name.
 */
#include "main/model/one_writer.h"

#include <string>
#include <utility>

#include "platform/ui.h"

namespace {

std::string OrUnknown(const std::string& text) { return text.empty() ? "不明" : text; }

constexpr const char* kOpenReadOnlyQuestion =
    "\n\n読み取り専用で開きますか？\n（上書き保存はできません。名前を付けて保存はできます。）";

// Why `path` is to be opened read-only, or nothing when `lock` holds it now.
std::optional<std::string> ReadOnlyReason(brel::ProjectLock& lock, const std::filesystem::path& path) {
  brel::ProjectHolder holder;
  brel::LockObstacle obstacle;
  // kTaken yields no reason. kHeld names the holder, and any empty text field is shown as unknown.
  // kUnmarkable falls out of the switch to the obstacle's description.
  switch (lock.Take(path, &holder, &obstacle)) {
    case brel::ProjectLock::Outcome::kTaken:
      return std::nullopt;
    case brel::ProjectLock::Outcome::kHeld:
      // A pid of 0 or less is shown as unknown, like the empty text fields.
      return path.string() + " は他のプログラムが開いています。\n\n使用者：" + OrUnknown(holder.user) +
             "\nコンピューター：" + OrUnknown(holder.host) + "\nプロセス番号：" +
             (holder.pid > 0 ? std::to_string(holder.pid) : std::string("不明")) + "\n開いた時刻：" +
             OrUnknown(holder.since);
    case brel::ProjectLock::Outcome::kUnmarkable:
      break;
  }
  return path.string() + " はロックファイルを使えないため、他のプログラムが同時に書き込むのを防げません。\n\n" +
         brel::DescribeObstacle(obstacle);
}

}  // namespace

bool OneWriter::ClaimToOpen(const std::filesystem::path& project) {
  // No reason means the lock was taken, so the document stays writable.
  if (const std::optional<std::string> reason = ReadOnlyReason(lock_, project)) {
    if (brel::ShowMessage(*reason + kOpenReadOnlyQuestion, "ファイルオープン", brel::MsgButtons::YesNo,
                          brel::MsgIcon::Question) != brel::MsgAnswer::Yes)
      return false;
    readOnly_ = true;
  }
  return true;
}

bool OneWriter::MayOverwrite(const std::filesystem::path& project, const std::optional<brel::FileStamp>& seen) {
  const std::optional<brel::FileStamp> now = brel::StampOf(project);
  // There are three ways to overwrite without asking or with the user's consent: the file has no
  // stamp now, the stamp equals `seen`, or the user answers Yes. If `seen` is empty while a stamp
  // exists, the two differ, so the user is asked.
  return !now || now == seen ||
         brel::ShowMessage(project.string() +
                               " は、このウィンドウで開いた後に他のプログラムによって書き換えられています。\n"
                               "上書きすると、その変更は失われます。上書きしますか？",
                           "上書き保存", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) == brel::MsgAnswer::Yes;
}

bool OneWriter::SaveAs(const std::filesystem::path& project, const std::function<bool()>& save) {
  // When `lock_` already holds this name, as in Save As under the current name, no second claim is
  // taken.
  const bool ours = lock_.Holds(project);
  brel::ProjectLock claim;
  brel::LockObstacle obstacle;
  const brel::ProjectLock::Outcome outcome =
      ours ? brel::ProjectLock::Outcome::kTaken : claim.Take(project, nullptr, &obstacle);
  if (outcome != brel::ProjectLock::Outcome::kTaken) {
    brel::ShowMessage(outcome == brel::ProjectLock::Outcome::kHeld
                          ? project.string() + " は他のプログラムが開いているため、この名前では保存できません。"
                          : project.string() + " はロックファイルを使えないため、この名前では保存できません。\n\n" +
                                brel::DescribeObstacle(obstacle),
                      "名前を付けて保存", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  // The document must not keep `claimed_` afterwards, so it is cleared whether or not `save`
  // succeeds.
  claimed_ = project;
  const bool saved = save();
  claimed_.reset();
  // On failure `lock_` and `readOnly_` are left as they were.
  if (!saved) return false;
  // The old name is let go.
  if (!ours) lock_ = std::move(claim);
  readOnly_ = false;
  return true;
}
