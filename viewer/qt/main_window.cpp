/*
 * Runs the main window, an MDI frame whose child windows show one shared OpenDocument as an
 * input-data table, a surface view or a balance view. Actions are built once from command tables
 * and reused in the tool bar and in four prebuilt menu bars. UpdateCommands swaps these bars after
 * each activation to match the active window's kind. Documents arrive by text import (from the
 * arguments once, otherwise through file and dialogs) or by loading a .JXD file, and ShowDocument
 * opens their table window. Closing goes through SaveQuery, and the recent files live in
 * Pictor.ini.
 */
#include "viewer/qt/main_window.h"

#include "platform/files.h"
#include "platform/qt/lock_key_panes.h"
#include "platform/ui.h"
#include "platform/version_text.h"
#include "viewer/core/jxd_file.h"
#include "viewer/qt/dialogs_qt.h"
#include "viewer/qt/icons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <fstream>

namespace brel::viewer {

namespace {

const std::string kOutOfMemory = "メモリが不足しています｡";
// Both the settings keys and recentActions_ have this many slots; recentActions_ holds one more
// entry, a trailing separator.
constexpr int kRecentFiles = 4;

// Command numbers.
enum : int {
  kNew = 57600, kOpen = 57601, kClose = 57602, kSave = 57603, kSaveAs = 57604, kPrintSetup = 57606,
  kPrint = 57607, kPreview = 57609, kExit = 57665, kAbout = 57664, kCopy = 57634,
  kCascade = 57650, kTile = 57651, kArrange = 57649, kToolBar = 59392, kStatusBar = 59393,
  kSurface = 32774, kBalance = 32788, kSurfaceConditions = 32783, kBalanceConditions = 32789,
  kWire = 32780, kColor = 32797, kLineInput = 32785, kZoom = 32775, kFitAll = 32777, kRedraw = 32778,
  kRotate = 32779,
};

// The key indicator panes after the message pane.
struct Indicator {
  const char* name;
  const char* text;
  bool LockKeys::*lock;
};
// Each lock is a member pointer into LockKeys, so LockKeyPanes can read the matching flag for each
// pane label.
constexpr Indicator kIndicators[] = {
    {"Caps", "CAP", &LockKeys::caps},
    {"Num", "NUM", &LockKeys::num},
    {"Scroll", "SCRL", &LockKeys::scroll},
};

struct CommandText {
  int id;
  const char* text;
  const char* prompt;  // status-bar prompt, a line feed, the tool tip
};

// Texts of the menu entries with their prompts.
const CommandText kCommandTexts[] = {
    {kNew, "新規作成(&N)", "新規にファイルを作成\n新規ファイル(*.*)"},
    {kOpen, "開く...(&O)", "既存のファイルを開く\n開く(*.JXD)"},
    {kClose, "閉じる(&C)", "作業中のファイルを閉じる\n閉じる"},
    {kSave, "上書き保存(&S)", "作業中のファイルを上書きして保存\n保存(*.JXD)"},
    {kSaveAs, "名前を付けて保存(&A)...", "作業中のファイルを別の名前で保存\n名前を付けて保存"},
    {kPrintSetup, "プリンタの設定(&R)...", "プリンタおよび印刷オプションを変更\n印刷設定"},
    {kPrint, "印刷...(&P)", "作業中のファイルを印刷\n印刷"},
    {kPreview, "印刷プレビュー(&V)", "印刷イメージを表示\n印刷プレビュー"},
    {kExit, "アプリケーションの終了(&X)", "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {kAbout, "バージョン情報(&A)...", "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {kCopy, "コピー(&C)", "選択範囲をコピーしてクリップボードに保存\nｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"},
    {kCascade, "重ねて表示(&C)", "ウィンドウを重ねて表示\n重ねて表示"},
    {kTile, "並べて表示(&T)", "ウィンドウを並べて表示\n並べて表示"},
    {kArrange, "アイコンの整列(&A)", "ウィンドウの下部にアイコンを整列\nアイコンの整列"},
    {kToolBar, "ツール バー(&T)", "ツール バーの表示/非表示\nツール バーの表示/非表示"},
    {kStatusBar, "ステータス バー(&S)", "ステータス バーの表示/非表示\nステータス バーの表示/非表示"},
    {kSurface, "サーフェース図", "サーフェースを描画\nサーフェース描画"},
    {kBalance, "バランス図", "バランス図を描画\nバランス図を描画"},
    {kSurfaceConditions, "描画条件", "ｻｰﾌｪｰｽ図条件を設定\nｻｰﾌｪｰｽ図条件"},
    {kBalanceConditions, "描画条件", "バランス図条件を設定\nバランス図条件"},
    {kWire, "ワイヤ", "ﾜｲﾔの表示／非表示を行う\nﾜｲﾔの表示／非表示"},
    {kColor, "カラー", "ｶﾗｰ表示／非表示を行う\nｶﾗｰ表示／非表示"},
    {kLineInput, "Line入力", ""},
    {kZoom, "ズーム", "図形のズームイン・アウト\nズームイン・アウト"},
    {kFitAll, "全体", "全体が画面内に収まるように再表示\n全表示"},
    {kRedraw, "再表示", "現在のスケールのまま再表示\n再表示"},
    {kRotate, "回転", "図形の回転\n回転"},
};

// The tool bar, 0 a separator.
constexpr int kToolBarButtons[] = {kNew, kOpen, kSave, 0, kCopy, 0, kPrint, 0, kSurface, kSurfaceConditions,
                                   kWire, kColor, 0, kBalance, kBalanceConditions, 0, kZoom, kFitAll, kRedraw,
                                   kRotate, 0, kAbout};

struct MenuLayout {
  const char* title;
  std::vector<int> entries;  // 0 a separator
};

// The menu bar of each kind of active window. Without a document, Save, Save
// As and Close are left out.
const std::vector<MenuLayout>& MenusOf(WindowKind kind) {
  // Static locals are built on first call; CreateMenus asks for each kind once.
  static const MenuLayout view{"表示(&V)", {kToolBar, kStatusBar}};
  static const MenuLayout window{"ウィンドウ(&W)", {kCascade, kTile, kArrange}};
  static const MenuLayout help{"ヘルプ(&H)", {kAbout}};
  static const MenuLayout plotFile{"ファイル(&F)",
                                   {kNew, kOpen, kClose, kSave, kSaveAs, 0, kPrint, kPreview, kPrintSetup, 0, kExit}};
  static const MenuLayout edit{"編集(&E)", {kCopy}};
  static const std::map<WindowKind, std::vector<MenuLayout>> menus = {
      {WindowKind::None, {{"ファイル(&F)", {kNew, kOpen, 0, kPrintSetup, 0, kExit}}, view, help}},
      {WindowKind::Table,
       {{"ファイル(&F)", {kNew, kOpen, kClose, kSave, kSaveAs, 0, kPrintSetup, 0, kExit}},
        {"描画", {kSurface, kBalance}}, view, window, help}},
      {WindowKind::Surface,
       {plotFile, edit, {"描画", {kBalance}}, {"設定", {kSurfaceConditions}}, {"ツール", {kWire, kColor, kLineInput}},
        {"表示(&V)", {kZoom, kFitAll, kRedraw, kRotate, 0, kToolBar, kStatusBar}}, window, help}},
      {WindowKind::Balance,
       {plotFile, edit, {"描画", {kSurface}}, {"設定", {kBalanceConditions}},
        {"表示(&V)", {kZoom, kFitAll, kRedraw, 0, kToolBar, kStatusBar}}, window, help}},
  };
  // at() throws for a kind missing from the map; all four kinds that CreateMenus walks are
  // present.
  return menus.at(kind);
}

// Closing the input-data window closes its document; the plotting windows
// close alone, the last window of a modified document asking to save.
class ChildWindow : public QMdiSubWindow {
 public:
  // WA_DeleteOnClose makes an accepted close destroy the frame together with the view widget it
  // holds.
  ChildWindow(std::function<bool(QMdiSubWindow*)> mayClose) : mayClose_(std::move(mayClose)) {
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  // mayClose_ decides; an ignored event leaves the window and its document open.
  void closeEvent(QCloseEvent* e) override {
    if (mayClose_(this))
      e->accept();
    else
      e->ignore();
  }

 private:
  std::function<bool(QMdiSubWindow*)> mayClose_;
};

// A null widget also yields nullptr, since dynamic_cast of a null pointer is null.
std::shared_ptr<OpenDocument> DocumentOf(QWidget* w) {
  if (auto* p = dynamic_cast<PictureView*>(w)) return p->document();
  if (auto* t = dynamic_cast<TableWidget*>(w)) return t->document();
  return nullptr;
}

// Cuts at the last dot anywhere in the string, for example "data/run.kka" to "data/run"; with no
// dot the result is empty.
std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

// With no dot the whole string is returned, so IsJxd then compares the entire name.
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The comparison ignores case: "a.jxd" and "a.JXD" both match, while "a.jxd.bak" does not.
bool IsJxd(const std::string& path) { return QString::fromStdString(ExtensionOf(path)).compare("JXD", Qt::CaseInsensitive) == 0; }

// The .JXD files among dropped ones.
QStringList DroppedDocuments(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && IsJxd(url.toLocalFile().toStdString())) files << url.toLocalFile();
  return files;
}

// Each call opens the file anew; QSettings writes pending changes at the latest when the object is
// destroyed.
QSettings Settings() {
  return QSettings(QString::fromStdString((StartupDirectory() / "Pictor.ini").string()), QSettings::IniFormat);
}

void StoreRecentFiles(const QStringList& files) {
  QSettings settings = Settings();
  // All four keys are written each time, with empty strings for unused slots, so a shortened list
  // clears stale entries; RecentFiles skips the empty ones.
  for (int k = 1; k <= kRecentFiles; ++k)
    settings.setValue(QStringLiteral("Recent File List/File%1").arg(k), k <= files.size() ? files[k - 1] : QString());
}

// Dialog 100: the program's icon, name and version.
void ShowAbout(QWidget* parent) {
  QDialog about(parent);
  about.setWindowTitle(QStringLiteral("バージョン情報 Pictor"));
  auto* layout = new QGridLayout(&about);
  auto* icon = new QLabel(&about);
  icon->setPixmap(PictorIcon(32));
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(QStringLiteral("Pictor ") + QString::fromUtf8(brel::kPlatformText), &about), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0.0"), &about), 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
  about.exec();
}

}  // namespace

// One high-resolution printer serves page setup, print and preview, so settings chosen in one
// carry over to the others.
PictorWindow::PictorWindow(std::vector<std::string> args)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), args_(std::move(args)) {
  setWindowTitle(QStringLiteral("Pictor"));
  setWindowIcon(PictorIcon(32));
  setAcceptDrops(true);
  area_ = new QMdiArea(this);
  setCentralWidget(area_);
  resize(1000, 750);
  // The ask* members are replaceable hooks; each returns an empty string on cancel, which ends its
  // caller's action.
  askOpenPath = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("開く"), {}, QStringLiteral("Pictor Files (*.JXD *.jxd)"));
  };
  askImportPath = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("新規作成"), {}, QStringLiteral("All Files (*.*)"));
  };
  askSavePath = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), suggested,
                                        QStringLiteral("Pictor Files (*.JXD)"));
  };
  // CreateCommands must run before the tool bar and CreateMenus are built: both look actions up
  // with at(), which throws for a missing id, and CreateMenus also needs recentActions_.
  CreateCommands();
  toolBar_ = addToolBar(QStringLiteral("Pictor"));
  toolBar_->setObjectName("toolBar");
  toolBar_->setIconSize(QSize(16, 16));
  for (int id : kToolBarButtons) {
    if (id == 0)
      toolBar_->addSeparator();
    else
      toolBar_->addAction(commands_.at(id));
  }
  // The message pane: "レディ" unless a prompt is shown.
  statusBar()->addWidget(new QLabel(QStringLiteral("レディ")), 1);
  // Each pane carries its label, the LockKeys flag it shows and its text, and the list is moved
  // into LockKeyPanes.
  std::vector<LockKeyPane> lockPanes;
  for (const Indicator& indicator : kIndicators) {
    QLabel* label = AddStatusPane(*statusBar(), QString::fromUtf8(indicator.text));
    label->setObjectName(QString::fromUtf8(indicator.name));
    lockPanes.push_back({label, indicator.lock, QString::fromUtf8(indicator.text)});
  }
  new LockKeyPanes(*this, std::move(lockPanes));
  CreateMenus();
  // The signal also arrives with no window when none is active, which switches back to the None
  // menus.
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  UpdateCommands();
}

// The child windows close after this part of the window has gone: their
// activation must not reach it.
PictorWindow::~PictorWindow() { disconnect(area_, nullptr, this, nullptr); }

void PictorWindow::CreateCommands() {
  for (const CommandText& c : kCommandTexts) {
    auto* action = new QAction(QString::fromUtf8(c.text), this);
    const QString prompt = QString::fromUtf8(c.prompt);
    if (!prompt.isEmpty()) {
      // The text before the line feed becomes the status tip and the text after it the tool tip;
      // kLineInput has an empty prompt and gets neither.
      action->setStatusTip(prompt.section('\n', 0, 0));
      action->setToolTip(prompt.section('\n', 1, 1));
    }
    action->setIcon(CommandIcon(c.id));
    action->setIconVisibleInMenu(false);
    commands_[c.id] = action;
  }
  // The handler may take the triggered signal's checked flag, as the tool-bar and status-bar
  // handlers do.
  auto on = [this](int id, auto handler) { connect(commands_.at(id), &QAction::triggered, this, handler); };
  commands_.at(kNew)->setShortcut(QKeySequence::New);
  commands_.at(kOpen)->setShortcut(QKeySequence::Open);
  commands_.at(kSave)->setShortcut(QKeySequence::Save);
  commands_.at(kPrint)->setShortcut(QKeySequence::Print);
  commands_.at(kCopy)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  on(kNew, [this] { ImportTextTable(); });
  on(kOpen, [this] { OnFileOpen(); });
  on(kClose, [this] {
    if (QMdiSubWindow* w = area_->activeSubWindow()) w->close();
  });
  on(kSave, [this] { OnFileSave(); });
  on(kSaveAs, [this] { OnFileSaveAs(); });
  on(kPrintSetup, [this] { QPageSetupDialog(printer_.get(), this).exec(); });
  on(kPrint, [this] { PrintActive(); });
  on(kPreview, [this] { PreviewActive(); });
  on(kExit, [this] { close(); });
  on(kAbout, [this] { ShowAbout(this); });
  on(kCopy, [this] {
    if (PictureView* view = ActivePicture()) QApplication::clipboard()->setImage(view->Snapshot());
  });
  on(kCascade, [this] { area_->cascadeSubWindows(); });
  on(kTile, [this] { area_->tileSubWindows(); });
  on(kArrange, [this] { ArrangeIcons(); });
  on(kSurface, [this] { OnSurfaceView(); });
  on(kBalance, [this] { OnBalanceView(); });
  for (int id : {kSurfaceConditions, kBalanceConditions})
    on(id, [this] {
      if (PictureView* view = ActivePicture()) view->EditConditions();
    });
  // Yields null whenever the active window is not a surface view, so the surface commands do
  // nothing then.
  auto surfaceView = [this]() -> SurfaceWidget* { return dynamic_cast<SurfaceWidget*>(ActivePicture()); };
  on(kWire, [this, surfaceView] {
    // The comma operator keeps the toggle and the repaint under the one if.
    if (SurfaceWidget* s = surfaceView()) s->view().OnWire(), s->viewport()->update();
    // Refreshes the checked state of Wire and Color from the view's flags.
    UpdateCommands();
  });
  on(kColor, [this, surfaceView] {
    if (SurfaceWidget* s = surfaceView()) s->view().OnColor(), s->viewport()->update();
    UpdateCommands();
  });
  on(kLineInput, [this, surfaceView] {
    SurfaceWidget* s = surfaceView();
    if (!s) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lineデータ入力"), {},
                                                      QStringLiteral("Line Files (*.lin)"));
    if (path.isEmpty()) return;
    // A failed read is only reported; the view is repainted in either case.
    try {
      ReadLineData(path.toStdString(), s->document()->doc.lineData);
    } catch (const ImportError& e) {
      Error(e.what());
    }
    s->viewport()->update();
  });
  on(kZoom, [this] {
    if (PictureView* v = ActivePicture()) v->Zoom();
  });
  on(kFitAll, [this] {
    if (PictureView* v = ActivePicture()) v->Fit();
  });
  on(kRedraw, [this] {
    if (PictureView* v = ActivePicture()) v->viewport()->update();
  });
  on(kRotate, [surfaceView] {
    if (SurfaceWidget* s = surfaceView()) s->view().OnRotate();
  });
  // Being checkable lets triggered carry the new state; Wire and Color are then re-checked from
  // the view in UpdateCommands.
  for (int id : {kWire, kColor, kToolBar, kStatusBar}) commands_.at(id)->setCheckable(true);
  on(kToolBar, [this](bool shown) { toolBar_->setVisible(shown); });
  on(kStatusBar, [this](bool shown) { statusBar()->setVisible(shown); });
  // Texts and paths of these slots are filled in FillRecentFiles; the path travels in each
  // action's data.
  for (int k = 0; k < kRecentFiles; ++k) {
    auto* recent = new QAction(this);
    recent->setStatusTip(QStringLiteral("指定の文書を開く"));
    connect(recent, &QAction::triggered, this, [this, recent] { OpenFile(recent->data().toString()); });
    recentActions_.push_back(recent);
  }
  recentActions_.push_back(new QAction(this));
  recentActions_.back()->setSeparator(true);
}

// One QMenu is built per layout and kind; the same QActions appear in several menus, so enabling
// an action affects every bar.
void PictorWindow::CreateMenus() {
  for (WindowKind kind : {WindowKind::None, WindowKind::Table, WindowKind::Surface, WindowKind::Balance}) {
    for (const MenuLayout& layout : MenusOf(kind)) {
      auto* menu = new QMenu(QString::fromUtf8(layout.title), this);
      for (int id : layout.entries) {
        if (id == 0)
          menu->addSeparator();
        else
          menu->addAction(commands_.at(id));
      }
      // Recent entries go just before Exit, giving separator, recent files, separator, Exit, since
      // each file layout ends with 0 and kExit.
      if (layout.entries.front() == kNew) {
        for (QAction* recent : recentActions_) menu->insertAction(commands_.at(kExit), recent);
        fileMenus_.push_back(menu);
      }
      // The Window menu is recognised by its first entry and refilled each time it is about to
      // show.
      if (layout.entries.front() == kCascade) connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
      menus_[kind].push_back(menu);
    }
  }
  FillRecentFiles();
}

void PictorWindow::FillWindowMenu(QMenu* menu) {
  // The fixed entries stay; the list of open windows follows them.
  const QList<QAction*> actions = menu->actions();
  // The first three actions are the fixed ones; the separator and window entries added last time
  // are removed and deleted.
  for (qsizetype k = 3; k < actions.size(); ++k) {
    menu->removeAction(actions[k]);
    actions[k]->deleteLater();
  }
  const QList<QMdiSubWindow*> windows = area_->subWindowList();
  if (!windows.isEmpty()) menu->addSeparator();
  for (qsizetype k = 0; k < windows.size(); ++k) {
    // The QPointer lets a stale entry do nothing if its window has closed before the entry is
    // chosen.
    QPointer<QMdiSubWindow> w = windows[k];
    // For example, "&1 入力データ" for the first window, with & marking the access key.
    QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(w->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(w == area_->activeSubWindow());
    connect(entry, &QAction::triggered, this, [this, w] {
      if (!w) return;
      if (w->isMinimized()) w->showNormal();
      area_->setActiveSubWindow(w);
    });
  }
}

QStringList PictorWindow::RecentFiles() const {
  QSettings settings = Settings();
  QStringList files;
  for (int k = 1; k <= kRecentFiles; ++k) {
    const QString file = settings.value(QStringLiteral("Recent File List/File%1").arg(k)).toString();
    if (!file.isEmpty()) files << file;
  }
  return files;
}

// The path is stored absolute and moved to the front. For example, [A, B, C, D] plus E becomes [E,
// A, B, C, D], and StoreRecentFiles keeps only the first four, dropping D.
void PictorWindow::RememberFile(const std::string& path) {
  const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(file);
  files.prepend(file);
  StoreRecentFiles(files);
  FillRecentFiles();
}

void PictorWindow::FillRecentFiles() {
  const QStringList files = RecentFiles();
  for (int k = 0; k < kRecentFiles; ++k) {
    QAction* recent = recentActions_[static_cast<std::size_t>(k)];
    // Unused slots are hidden rather than removed, so the four actions keep their places in every
    // file menu.
    recent->setVisible(k < files.size());
    if (k >= files.size()) continue;
    recent->setText(QStringLiteral("&%1 %2").arg(k + 1).arg(QDir::toNativeSeparators(files[k])));
    recent->setData(files[k]);
  }
  recentActions_.back()->setVisible(!files.isEmpty());
}

// Unlike at(), an unknown id gives nullptr here.
QAction* PictorWindow::Command(int id) const {
  const auto found = commands_.find(id);
  return found == commands_.end() ? nullptr : found->second;
}

// Any child widget that is neither a surface nor a balance view counts as the table.
WindowKind PictorWindow::ActiveKind() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  QWidget* active = w ? w->widget() : nullptr;
  if (!active) return WindowKind::None;
  if (dynamic_cast<SurfaceWidget*>(active)) return WindowKind::Surface;
  if (dynamic_cast<BalanceWidget*>(active)) return WindowKind::Balance;
  return WindowKind::Table;
}

void PictorWindow::Error(const std::string& text) { ShowMessage(text, "エラー", MsgButtons::Ok, MsgIcon::Error); }

PictureView* PictorWindow::ActivePicture() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  return w ? dynamic_cast<PictureView*>(w->widget()) : nullptr;
}

std::shared_ptr<OpenDocument> PictorWindow::ActiveDocument() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  return w ? DocumentOf(w->widget()) : nullptr;
}

// current_ is the document last passed to ShowDocument, held weakly. While it lives, view commands
// act on it, even when the active window belongs to no document.
std::shared_ptr<OpenDocument> PictorWindow::CommandDocument() const {
  if (std::shared_ptr<OpenDocument> doc = current_.lock()) return doc;
  return ActiveDocument();
}

void PictorWindow::UpdateCommands() {
  const WindowKind kind = ActiveKind();
  // The bar is rebuilt only when the kind changes. clear() removes the menus from the bar, while
  // the window keeps owning them.
  if (kind != shownMenus_) {
    menuBar()->clear();
    for (QMenu* menu : menus_.at(kind)) menuBar()->addMenu(menu);
    shownMenus_ = kind;
  }
  const bool child = kind != WindowKind::None, picture = kind == WindowKind::Surface || kind == WindowKind::Balance;
  const bool surface = kind == WindowKind::Surface, balance = kind == WindowKind::Balance;
  // The two view commands need both a child window and a document to act on.
  const bool document = child && CommandDocument();
  commands_.at(kSurface)->setEnabled(document && !surface);
  commands_.at(kBalance)->setEnabled(document && !balance);
  for (int id : {kZoom, kFitAll, kRedraw, kCopy, kPrint, kPreview}) commands_.at(id)->setEnabled(picture);
  for (int id : {kSurfaceConditions, kWire, kColor, kLineInput, kRotate}) commands_.at(id)->setEnabled(surface);
  commands_.at(kBalanceConditions)->setEnabled(balance);
  // Save, Save As and Close follow any child window; they are disabled only when no window is
  // active.
  for (int id : {kSave, kSaveAs, kClose}) commands_.at(id)->setEnabled(child);
  auto* s = dynamic_cast<SurfaceWidget*>(ActivePicture());
  commands_.at(kWire)->setChecked(s && s->view().wireOn());
  commands_.at(kColor)->setChecked(s && s->view().colorOn());
  commands_.at(kToolBar)->setChecked(!toolBar_->isHidden());
  commands_.at(kStatusBar)->setChecked(!statusBar()->isHidden());
  const std::shared_ptr<OpenDocument> active = ActiveDocument();
  setWindowTitle(active ? QStringLiteral("Pictor - %1").arg(active->title) : QStringLiteral("Pictor"));
}

// A single .JXD argument is opened directly. Any other non-empty argument list goes to
// ImportTextTable, which parses it once. Both paths set argsConsumed_, so later imports ask the
// user.
void PictorWindow::Start() {
  if (args_.size() == 1 && IsJxd(args_[0])) {
    argsConsumed_ = true;
    OpenJxd(QString::fromStdString(args_[0]));
  } else if (!args_.empty()) {
    ImportTextTable();
  }
}

void PictorWindow::ArrangeIcons() {
  // Minimised windows line up along the bottom, left to right, in rows upwards.
  int x = 0, rowBottom = area_->viewport()->height();
  for (QMdiSubWindow* w : area_->subWindowList()) {
    if (!w->isMinimized()) continue;
    if (x > 0 && x + w->width() > area_->viewport()->width()) x = 0, rowBottom -= w->height();
    w->move(x, rowBottom - w->height());
    x += w->width();
  }
}

void PictorWindow::PrintActive() {
  PictureView* view = ActivePicture();
  if (!view) return;
  QPrintDialog dialog(printer_.get(), this);
  // The view prints only after the dialog is accepted, using the settings chosen in it.
  if (dialog.exec() == QDialog::Accepted) view->Print(*printer_);
}

void PictorWindow::PreviewActive() {
  PictureView* view = ActivePicture();
  if (!view) return;
  QPrintPreviewDialog dialog(printer_.get(), this);
  // The preview calls Print whenever it needs its pages painted again, for instance after a change
  // of page setup.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter* printer) { view->Print(*printer); });
  dialog.exec();
}

void PictorWindow::dragEnterEvent(QDragEnterEvent* e) {
  // A drag is accepted only when at least one local .JXD file is among the items.
  if (!DroppedDocuments(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictorWindow::dropEvent(QDropEvent* e) {
  const QStringList files = DroppedDocuments(e->mimeData());
  if (files.isEmpty()) return;
  e->acceptProposedAction();
  // Each file opens beside the others, as the desktop hands them over.
  for (const QString& file : files) OpenJxd(file);
}

QMdiSubWindow* PictorWindow::AddWindow(QWidget* view, const QString& title) {
  // A table window asks to save and then closes the document's other windows. A view window asks
  // only when it is the document's last window.
  auto* child = new ChildWindow([this](QMdiSubWindow* w) {
    const std::shared_ptr<OpenDocument> doc = DocumentOf(w->widget());
    if (!doc) return true;
    if (dynamic_cast<TableWidget*>(w->widget())) {
      if (!SaveQuery(doc)) return false;
      for (QMdiSubWindow* other : area_->subWindowList())
        if (other != w && DocumentOf(other->widget()) == doc) other->close();
      return true;
    }
    int windows = 0;
    for (QMdiSubWindow* other : area_->subWindowList()) windows += DocumentOf(other->widget()) == doc;
    // The count includes w itself, so more than one means other windows keep the document open.
    return windows > 1 || SaveQuery(doc);
  });
  child->setWidget(view);
  child->setWindowTitle(title);
  child->setWindowIcon(PictorIcon(16));
  area_->addSubWindow(child);
  // The window opens inside the frame, shrunk to it when the frame is smaller.
  const QSize room = area_->viewport()->size();
  child->resize(view->size().boundedTo(room));
  child->show();
  const QPoint at = child->pos();
  // max(0, …) keeps the upper bound at least zero, so clamp's lower bound never exceeds its upper
  // one when the window is wider or taller than the frame.
  child->move(std::clamp(at.x(), 0, std::max(0, room.width() - child->width())),
              std::clamp(at.y(), 0, std::max(0, room.height() - child->height())));
  return child;
}

// Cancel returns false and stops the close; No returns true without saving. Yes on a path that is
// not .JXD, such as an imported table, goes through SaveAs.
bool PictorWindow::SaveQuery(const std::shared_ptr<OpenDocument>& doc) {
  if (!doc->doc.modified) return true;
  const MsgAnswer answer = ShowMessage(doc->title.toStdString() + " への変更を保存しますか?", "Pictor",
                                      MsgButtons::YesNoCancel, MsgIcon::Warning);
  if (answer == MsgAnswer::Cancel) return false;
  if (answer == MsgAnswer::No) return true;
  if (!IsJxd(doc->path)) return SaveAs(doc);
  std::string error;
  // The comma expression clears the modified flag and then yields true.
  if (SaveJxdFile(doc->path, doc->doc, error)) return doc->doc.modified = false, true;
  Error(error);
  return false;
}

// The flag is cleared after a successful query so that the windows closing below do not ask again.
// QPointers guard against windows that closing the table has already taken down.
bool PictorWindow::CloseDocument(const std::shared_ptr<OpenDocument>& doc) {
  if (!SaveQuery(doc)) return false;
  doc->doc.modified = false;
  std::vector<QPointer<QMdiSubWindow>> windows;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (DocumentOf(w->widget()) == doc) windows.emplace_back(w);
  for (const auto& w : windows)
    if (w) w->close();
  return true;
}

void PictorWindow::ShowDocument(std::shared_ptr<OpenDocument> doc) {
  current_ = doc;
  AddWindow(new TableWidget(doc, area_), QStringLiteral("入力データ"));
}

void PictorWindow::ImportTextTable() {
  // An active document is closed first; cancelling its save question cancels the import.
  if (std::shared_ptr<OpenDocument> active = ActiveDocument())
    if (!CloseDocument(active)) return;

  ImportParams params;
  // The arguments are used for the first import only; argsConsumed_ sends later imports to the
  // dialogs.
  const bool fromArgs = !args_.empty() && !argsConsumed_;
  if (fromArgs) {
    argsConsumed_ = true;
    try {
      params = ParseViewerCommandLine(args_);
    } catch (const ImportError& e) {
      Error(e.what());
      return;
    }
  } else {
    const QString path = askImportPath();
    if (path.isEmpty()) return;
    InputDataDialog d;
    if (!AskInputData(this, d)) return;
    params = d.Params(path.toStdString());
    // Coordinate mode needs both pitches positive, or no mesh can be shaped from the data.
    if (params.coordinateMode && !(params.pitchX > 0 && params.pitchY > 0)) {
      Error(kBadMeshCount);
      return;
    }
  }

  // Restore pops the override cursor on every return. Around AskMinMax the cursor is popped and
  // pushed again, so the stack stays balanced.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  auto doc = std::make_shared<OpenDocument>();
  try {
    const TableValues table = ReadTextTable(params);
    const MeshShape shape = ShapeOf(params, table);
    // From the arguments, the extent comes from the command line and reference is its minimum
    // corner. From the dialog, the user's extent is used and reference is the data's minimum
    // corner.
    CPointD lo{params.extent[0], params.extent[2]}, hi{params.extent[1], params.extent[3]}, reference = lo;
    if (!fromArgs) {
      SetMinMaxDialog m;
      m.dataMinX = m.minX = shape.min.x, m.dataMaxX = m.maxX = shape.max.x;
      m.dataMinY = m.minY = shape.min.y, m.dataMaxY = m.maxY = shape.max.y;
      QApplication::restoreOverrideCursor();
      const bool ok = AskMinMax(this, m);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (!ok) return;
      lo = {m.minX, m.minY}, hi = {m.maxX, m.maxY}, reference = shape.min;
    }
    doc->doc = BuildDocument(params, table, shape, lo, hi, reference);
  } catch (const ImportError& e) {
    Error(e.what());
    return;
  } catch (const std::bad_alloc&) {
    Error(kOutOfMemory);
    return;
  }
  doc->path = params.path;
  doc->title = QFileInfo(QString::fromStdString(params.path)).fileName();
  dataPath_ = params.path;
  dataPathNoExtension_ = WithoutExtension(params.path);
  ShowDocument(doc);

  // viewFlags come only from the arguments. A first character '1' opens the balance view. A second
  // character '1' opens the surface view, and '2' reads the line data first. So "12" opens both
  // views, with the line data loaded.
  const std::string& flags = params.viewFlags;
  if (!flags.empty() && flags[0] == '1') OnBalanceView();
  if (flags.size() > 1 && (flags[1] == '1' || flags[1] == '2')) {
    if (flags[1] == '2') {
      try {
        ReadLineData(params.lineDataPath, doc->doc.lineData);
      } catch (const ImportError& e) {
        // A failed line-data read is reported, but the surface view still opens.
        Error(e.what());
      }
    }
    OnSurfaceView();
  }
}

// Out-of-memory while loading becomes an error message; only a successful load enters the recent
// list, and imported tables never do.
bool PictorWindow::OpenJxd(const QString& path) {
  auto doc = std::make_shared<OpenDocument>();
  std::string error;
  bool loaded = false;
  try {
    loaded = LoadJxdFile(path.toStdString(), doc->doc, error);
  } catch (const std::bad_alloc&) {
    error = kOutOfMemory;
  }
  if (!loaded) {
    Error(path.toStdString() + " を開けませんでした｡\n" + error);
    return false;
  }
  doc->path = path.toStdString();
  doc->title = QFileInfo(path).fileName();
  dataPath_ = doc->path;
  dataPathNoExtension_ = WithoutExtension(doc->path);
  ShowDocument(doc);
  RememberFile(doc->path);
  return true;
}

void PictorWindow::OnFileOpen() {
  if (std::shared_ptr<OpenDocument> active = ActiveDocument())
    if (!CloseDocument(active)) return;
  const QString path = askOpenPath();
  if (!path.isEmpty()) OpenJxd(path);
}

// A missing file is reported and removed from the list, compared by absolute path as RememberFile
// stored it.
bool PictorWindow::OpenFile(const QString& path) {
  if (!QFileInfo::exists(path)) {
    // A recent file that has gone leaves the list.
    Error(path.toStdString() + " を開けませんでした｡");
    QStringList files = RecentFiles();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    StoreRecentFiles(files);
    FillRecentFiles();
    return false;
  }
  if (std::shared_ptr<OpenDocument> active = ActiveDocument())
    if (!CloseDocument(active)) return false;
  return OpenJxd(path);
}

bool PictorWindow::SaveAs(const std::shared_ptr<OpenDocument>& doc) {
  for (;;) {
    // The suggestion is the current path with .JXD in place of its extension.
    QString path = askSavePath(QString::fromStdString(WithoutExtension(doc->path) + ".JXD"));
    if (path.isEmpty()) return false;
    // Only .JXD files are written: a name without extension gets it, another
    // extension asks again.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".JXD");
    if (!IsJxd(path.toStdString())) continue;
    std::string error;
    if (!SaveJxdFile(path.toStdString(), doc->doc, error)) {
      Error(error);
      return false;
    }
    // dataPath_ follows the new path, so a later Save writes there directly.
    doc->path = dataPath_ = path.toStdString();
    doc->title = QFileInfo(path).fileName();
    doc->doc.modified = false;
    RememberFile(doc->path);
    UpdateCommands();
    return true;
  }
}

void PictorWindow::OnFileSave() {
  std::shared_ptr<OpenDocument> doc = ActiveDocument();
  if (!doc) return;
  // A document whose path, or the last data path, is not .JXD goes through Save As instead of
  // being overwritten.
  if (!IsJxd(dataPath_) || !IsJxd(doc->path)) {
    SaveAs(doc);
    return;
  }
  std::string error;
  if (!SaveJxdFile(doc->path, doc->doc, error)) {
    Error(error);
    return;
  }
  dataPath_ = doc->path;
  doc->doc.modified = false;
}

void PictorWindow::OnFileSaveAs() {
  if (std::shared_ptr<OpenDocument> doc = ActiveDocument()) SaveAs(doc);
}

void PictorWindow::OnSurfaceView() {
  std::shared_ptr<OpenDocument> doc = CommandDocument();
  if (!doc) return;
  AddWindow(new SurfaceWidget(doc, area_), QStringLiteral("サーフェース図"));
}

void PictorWindow::OnBalanceView() {
  std::shared_ptr<OpenDocument> doc = CommandDocument();
  if (!doc) return;
  // The conditions file sits beside the data: "run.kka" gives "run.brs". It is required only when
  // balanceConditionsSet is not 1.
  const std::string file = dataPathNoExtension_ + ".brs";
  if (doc->doc.balanceConditionsSet != 1 && !std::ifstream(file)) {
    Error(kCannotOpenBalance);
    return;
  }
  auto* view = new BalanceWidget(doc, area_);
  const std::string message = view->Start(file);
  // These two messages discard the view; any other non-empty message is shown after the window has
  // opened.
  if (message == kBalanceNeedsMesh || message == kBalanceTooLarge) {
    delete view;
    Error(message);
    return;
  }
  AddWindow(view, QStringLiteral("バランス図"));
  if (!message.empty()) Error(message);
}

void PictorWindow::closeEvent(QCloseEvent* e) {
  std::vector<std::shared_ptr<OpenDocument>> docs;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (auto d = DocumentOf(w->widget()); d && std::find(docs.begin(), docs.end(), d) == docs.end()) docs.push_back(d);
  for (const auto& d : docs)
    if (!SaveQuery(d)) return e->ignore();
  // Clearing the flags stops each child window's own close from asking again.
  for (const auto& d : docs) d->doc.modified = false;
  e->accept();
}

}  // namespace brel::viewer
