/*
 * Builds the main window and its MDI child windows. It turns the command table into actions, tool
 * buttons, menus and status panes, and keeps their states current through RefreshCommands. It
 * opens, creates and saves projects, each shown in one or more child windows that share one
 * AppDocument. It takes in ended solver runs, refuses closing while a computation runs, and keeps
 * the recent-file list in the settings file. The idle timer, menu openings, window activation and
 * every command all lead back to RefreshCommands.
 */
#include "main/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QSessionManager>
#include <QToolBar>

#include <algorithm>

#include "main/app/app_document.h"
#include "main/app/edit_wiring.h"
#include "main/app/qstring_utf8.h"
#include "platform/qt/settings_qt.h"
#include "main/app/toolbar_icons.h"
#include "main/app/view_widget.h"
#include "main/compute/calc_dialogs.h"
#include "main/compute/wave_computation.h"
#include "main/shell/startup.h"
#include "main/view/view_commands.h"
#include "platform/qt/lock_key_panes.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui.h"

namespace {

// Two paths name the same file (a file opened twice gets its open window back).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  // The error_code overload returns false instead of throwing when either path does not exist or
  // cannot be checked.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// The period of the idle timer, which settles ended runs and refreshes the command states.
constexpr int kIdleRefreshMs = 250;

}  // namespace

// ---------------------------------------------------------------------------
// Child window

CChildFrame::CChildFrame(CMainFrame& frame, CBrel_WinView* view) : frame_(frame), view_(view) {
  // An accepted close deletes this frame, and the view set as its widget goes with it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(view);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // A run of this view that has ended is taken in before its view goes.
  frame_.SettleEndedRuns();
  AppDocument& document = view_->document();
  // The view's own solver run goes with the view; the document's other windows may close.
  const bool ownRun = view_->waveComputation().SolverRunning();
  // RefuseCloseWhileComputing shows the refusal itself, so the close is only ignored here.
  if ((frame_.busy().IsSet() || ownRun) && frame_.RefuseCloseWhileComputing(&document)) {
    event->ignore();
    return;
  }
  // Only the last window of a project asks the save question. While the frame itself closes,
  // ClosingAsks is false because QueryClose has already asked.
  if (frame_.ClosingAsks() && document.views().size() == 1 && !frame_.SaveModified(document)) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Main frame

CMainFrame::CMainFrame(ApplicationState& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setWindowTitle(Q(kAppTitle));
  setAcceptDrops(true);
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);

  // The document menu is trimmed once and kept, so that BuildMenuBar can rebuild it whenever a
  // project opens.
  documentMenu_ = DocumentMenu();
  TrimDocumentMenu(documentMenu_);

  BindAllCommands(registry_);
  // Order matters: the tool bar and menus look up actions with at(), which throws for a missing
  // name. LoadRecentFiles fills recentActions_, made here. BuildMenuBar's refresh writes the
  // Coords pane, which CreateStatusBar makes.
  CreateActions();
  CreateToolBar();
  CreateStatusBar();
  LoadRecentFiles();
  BuildMenuBar();

  chooser_ = [](QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a new name, while an open dialog accepts only an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // Cancel, or an accepted dialog with no file, gives an empty string, which callers treat as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };

  // The child windows take no input while a computation owns a document.
  busy_.changed = [this](bool set) {
    // Giving the windows back also returns the focus to the user's window and re-enables the
    // commands.
    mdi_->setEnabled(!set);
    if (!set) ReturnToCurrentWindow();
    RefreshCommands();
  };
#if QT_CONFIG(sessionmanager)
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
    // Without interaction no save question can be asked, so the session end is cancelled only
    // while a computation runs. Otherwise unsaved projects are simply left.
    if (!session.allowsInteraction()) {
      if (busy_.IsSet() || SolverRunning()) session.cancel();
      return;
    }
    const bool mayEnd = QueryClose();
    // The session is released before it is cancelled, and only after the save questions are done.
    session.release();
    if (!mayEnd) session.cancel();
  });
#endif
  brel::SetDialogOwner(this);
  // The edit prompt follows the active window; within a window it changes with
  // the mode.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    // A null window, meaning no child is active, keeps current_ unchanged, so
    // ReturnToCurrentWindow can still restore the last one.
    if (window) current_ = window;
    RefreshCommands();
    if (CBrel_WinView* view = ActiveView()) RefreshEditPrompt(*view);
  });
  connect(&idle_, &QTimer::timeout, this, [this] {
    SettleEndedRuns();
    RefreshCommands();
  });
  idle_.start(kIdleRefreshMs);
  resize(1200, 800);
}

CMainFrame::~CMainFrame() {
  // The child windows go first: their views hold documents built on the
  // application state.
  closing_ = true;
  // Cleared so that a later change of the busy flag no longer reaches this frame while it is being
  // torn down.
  busy_.changed = nullptr;
  brel::SetDialogOwner(nullptr);
  for (QMdiSubWindow* child : mdi_->subWindowList()) delete child;
}

void CMainFrame::CreateActions() {
  for (const CommandInfo& command : Commands()) {
    // Every command gets one action, keyed by name, and triggering it runs the command through
    // RunCommand as the menu does.
    auto* action = new QAction(Q(command.caption), this);
    action->setStatusTip(Q(command.prompt));
    action->setToolTip(Q(CommandTip(command)));
    const std::string name = command.name;
    connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    actions_[name] = action;
  }
  // Accelerators are grouped by command so that one action carries all its key sequences. An
  // accelerator naming an unknown command makes at() throw.
  std::map<std::string, QList<QKeySequence>> keys;
  for (const Accelerator& accelerator : Accelerators())
    keys[accelerator.command].append(QKeySequence(Q(accelerator.keys)));
  for (auto& [name, sequences] : keys) {
    QAction* action = actions_.at(name);
    action->setShortcuts(sequences);
    // The accelerators work whether or not a menu shows the command.
    addAction(action);
  }
  // A fixed set of recent-file actions is made once. The index is checked again when an action is
  // triggered, because the list may have shrunk since the menu was built.
  for (int i = 0; i < kRecentFileCount; ++i) {
    auto* action = new QAction(this);
    connect(action, &QAction::triggered, this, [this, i] {
      if (i < recent_.size()) OpenDocument(PathOf(recent_[i]));
    });
    recentActions_.push_back(action);
  }
  recentPlaceholder_ = new QAction(Q(kRecentPlaceholder), this);
  recentPlaceholder_->setEnabled(false);
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar(QStringLiteral("ﾂｰﾙ ﾊﾞｰ"));
  toolBar_->setObjectName(QStringLiteral("toolbar"));
  toolBar_->setIconSize(kToolIconSize);
  for (const char* command : ToolBarLayout()) {
    // An empty entry in the layout stands for a separator.
    if (!*command) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = actions_.at(command);
    action->setIcon(ToolBarIcon(command));
    action->setIconVisibleInMenu(false);
    toolBar_->addAction(action);
  }
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  std::vector<brel::LockKeyPane> lockPanes;
  for (const StatusPane& pane : StatusPanes()) {
    QLabel* label;
    // A pane with sizing text is sized by it. The one without it is the prompt pane, which
    // stretches over the remaining width.
    if (*pane.sizingText) {
      label = brel::AddStatusPane(*bar, Q(pane.sizingText));
    } else {
      label = new QLabel(Q(kIdlePrompt), this);
      bar->addWidget(label, 1);
    }
    label->setObjectName(Q(pane.name));
    panes_[pane.name] = label;
    if (pane.lock) lockPanes.push_back({label, pane.lock, Q(pane.sizingText)});
  }
  new brel::LockKeyPanes(*this, std::move(lockPanes));
}

void CMainFrame::BuildMenuBar() {
  // shownMenu_ starts at -1, so the first call always builds the bar. Later calls rebuild it only
  // when the open/no-project state changes, since RefreshCommands calls this often.
  const int wanted = mdi_->subWindowList().isEmpty() ? 0 : 1;
  if (wanted == shownMenu_) return;
  shownMenu_ = wanted;
  QMenuBar* bar = menuBar();
  bar->clear();
  for (const MenuNode& node : wanted ? documentMenu_ : NoDocumentMenu()) {
    if (node.kind == MenuNode::Kind::Popup) {
      QMenu* menu = bar->addMenu(Q(node.caption));
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommands);
      AddMenuItems(menu, node.items);
    } else if (node.kind == MenuNode::Kind::Command) {
      bar->addAction(actions_.at(node.command));
    }
  }
  RefreshCommands();
}

void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuNode>& items) {
  for (const MenuNode& node : items) {
    switch (node.kind) {
      case MenuNode::Kind::Command:
        menu->addAction(actions_.at(node.command));
        break;
      case MenuNode::Kind::Separator:
        menu->addSeparator();
        break;
      // The placeholder and the fixed recent actions go in together; UpdateRecentActions decides
      // which of them are visible.
      case MenuNode::Kind::RecentFiles:
        menu->addAction(recentPlaceholder_);
        for (QAction* action : recentActions_) menu->addAction(action);
        break;
      case MenuNode::Kind::Popup: {
        QMenu* sub = menu->addMenu(Q(node.caption));
        AddMenuItems(sub, node.items);
        break;
      }
      case MenuNode::Kind::WindowList: {
        // The separator marks where the window list starts; the list is rebuilt each time the menu
        // opens.
        QAction* start = menu->addSeparator();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, start] { FillWindowList(menu, start); });
        break;
      }
    }
  }
}

void CMainFrame::UpdateRecentActions() {
  recentPlaceholder_->setVisible(recent_.isEmpty());
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = recentActions_[i];
    action->setVisible(i < recent_.size());
    action->setEnabled(!busy_.IsSet());
    // For example, the second entry reads "&2 " followed by the path in native separators, so that
    // Alt+2 picks it.
    if (i < recent_.size()) action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(recent_[i])));
  }
}

void CMainFrame::FillWindowList(QMenu* menu, QAction* start) {
  const QList<QAction*> items = menu->actions();
  // The actions after the marker are removed, since they were added the last time the menu opened.
  for (qsizetype i = items.indexOf(start) + 1; i < items.size(); ++i) delete items[i];
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  start->setVisible(!windows.isEmpty());
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
    item->setCheckable(true);
    item->setChecked(window == mdi_->activeSubWindow());
    // A QPointer, so that a window closed before the item is chosen is skipped.
    connect(item, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
      if (window) mdi_->setActiveSubWindow(window);
    });
  }
}

CBrel_WinView* CMainFrame::ActiveView() const {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  if (!active) {
    // When the area reports no active child, the most recently activated one stands in, as it is
    // the last in activation-history order.
    const auto windows = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (windows.isEmpty()) return nullptr;
    active = windows.back();
  }
  auto* child = dynamic_cast<CChildFrame*>(active);
  return child ? child->view() : nullptr;
}

std::vector<CBrel_WinView*> CMainFrame::Views() const {
  std::vector<CBrel_WinView*> views;
  for (QMdiSubWindow* window : mdi_->subWindowList())
    if (auto* child = dynamic_cast<CChildFrame*>(window)) views.push_back(child->view());
  return views;
}

bool CMainFrame::RunCommand(const std::string& name) {
  CommandContext context{*this, ActiveView()};
  const bool ran = registry_.Run(name, context);
  // Refreshing after each command makes the enabled and checked states follow what the command
  // changed.
  RefreshCommands();
  return ran;
}

bool CMainFrame::SolverRunning(const AppDocument* document) const {
  const std::vector<CBrel_WinView*> views = Views();
  return std::any_of(views.begin(), views.end(), [document](CBrel_WinView* view) {
    // A null document matches every view.
    return (!document || &view->document() == document) && view->waveComputation().SolverRunning();
  });
}

bool CMainFrame::RefuseCloseWhileComputing(const AppDocument* document) {
  return RefuseWhileComputing(document, "閉じられません", "閉じてください");
}

bool CMainFrame::RefuseWhileComputing(const AppDocument* document, const std::string& refused,
                                      const std::string& then) {
  // The busy flag comes first and is called a computation; a solver run is named as a wave
  // computation.
  const char* what = busy_.IsSet() ? "計算" : SolverRunning(document) ? "波浪計算" : nullptr;
  if (!what) return false;
  // For example, with refused "閉じられません" and then "閉じてください", the message reads
  // "計算中は閉じられません。…閉じてください。".
  brel::ShowMessage(std::string(what) + "中は" + refused + "。計算が終わるか、キャンセルで中断してから" + then + "。",
                    kAppTitle, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return true;
}

void CMainFrame::SettleEndedRuns() {
  for (CBrel_WinView* view : Views()) {
    // Each view is asked twice: once for its own run's end, and once for runs other than its own.
    TellRunEnd(*view, view->waveComputation().SettleEndedRun());
    // A batch run of an open project is heard of before ｺﾝﾀｰ発生.
    TellRunEnd(*view, view->waveComputation().HearOtherRunsEnd());
  }
}

void CMainFrame::TellChanges() {
  for (CBrel_WinView* view : Views()) view->doc().TellChanges();
}

void CMainFrame::TellRunEnd(CBrel_WinView& view, CWaveComputation::RunEnd end) {
  // After a normal end the results have gone from the project (the computation
  // marked it changed) and now from every window of it; the new ones come in
  // with ｺﾝﾀｰ発生, which the status bar says. A test run leaves the project
  // alone: the status bar says where its files are.
  view.doc().TellChanges();
  const std::string text = view.waveComputation().RunEndText(end);
  // An empty text leaves the prompt as it was.
  if (!text.empty()) SetPrompt(Q(text));
}

QAction* CMainFrame::Action(const std::string& name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

QMenuBar* CMainFrame::Menus() const { return const_cast<CMainFrame*>(this)->menuBar(); }

void CMainFrame::RefreshCommands() {
  // The menu bar is rebuilt first, so that the states below apply to the actions of the bar now
  // shown.
  BuildMenuBar();
  CommandContext context{*this, ActiveView()};
  for (auto& [name, action] : actions_) {
    action->setEnabled(registry_.IsEnabled(name, context));
    const bool checkable = registry_.IsCheckable(name);
    action->setCheckable(checkable);
    if (checkable) action->setChecked(registry_.IsChecked(name, context));
  }
  UpdateRecentActions();
  if (CBrel_WinView* view = context.view) {
    // The Coords pane shows the active view's coordinates, and is cleared when no project is open.
    SetCoords(Q(StatusCoordsText(view->state(), view->doc())));
  } else {
    SetCoords(QString());
  }
}

// at() throws if the status bar has no pane of this name; the names come from StatusPanes.
void CMainFrame::SetPrompt(const QString& text) { panes_.at("Prompt")->setText(text); }
void CMainFrame::SetCoords(const QString& text) { panes_.at("Coords")->setText(text); }

QString CMainFrame::PaneText(const std::string& pane) const {
  auto found = panes_.find(pane);
  return found == panes_.end() ? QString() : found->second->text();
}

// ---------------------------------------------------------------------------
// Documents

CBrel_WinView* CMainFrame::ShowView(std::shared_ptr<AppDocument> document) {
  auto* view = new CBrel_WinView(*this, app().document.startupDirectory, document);
  view->coordsChanged = [this](const QString& text) { SetCoords(text); };
  RefreshEditPrompt(*view);
  auto* child = new CChildFrame(*this, view);
  mdi_->addSubWindow(child);
  // Once the window has gone: while it is being destroyed it is still listed in
  // the area, no longer a child frame.
  connect(child, &QObject::destroyed, this, &CMainFrame::RefreshCommands, Qt::QueuedConnection);
  // The titles are updated before the window is shown maximised, so the caption is right from the
  // start. The view's initial update runs once it is shown.
  document->UpdateTitles();
  child->showMaximized();
  view->OnInitialUpdate();
  mdi_->setActiveSubWindow(child);
  RefreshCommands();
  return view;
}

CBrel_WinView* CMainFrame::NewDocument() {
  auto document = std::make_shared<AppDocument>(app_.document);
  if (!document->doc().OnNewDocument()) return nullptr;
  // The lowest number no open untitled project has: the windows can be told apart.
  std::vector<int> taken;
  for (CBrel_WinView* view : Views())
    if (view->doc().IsUntitled()) taken.push_back(view->document().UntitledNumber());
  // For example, with untitled numbers 1 and 3 open, the new project gets 2.
  int number = 1;
  while (std::find(taken.begin(), taken.end(), number) != taken.end()) ++number;
  document->SetUntitledNumber(number);
  // Time conditions that compute from the start, where the start-up defaults
  // give the area and waves they need.
  FollowReferenceTimeConditions(document->doc().m_Inf, document->doc().m_CalArea, {});
  return ShowView(std::move(document));
}

CBrel_WinView* CMainFrame::OpenDocument(const std::filesystem::path& name, bool* declined) {
  if (declined) *declined = false;
  // The project keeps its full name: the viewer and the converters start in the
  // start-up directory, not in the folder a relative name was given from.
  const std::filesystem::path path = std::filesystem::absolute(name).lexically_normal();
  for (CBrel_WinView* view : Views()) {
    // An untitled project has an empty path and never matches.
    if (!view->document().Path().empty() && SameFile(view->document().Path(), path)) {
      for (QMdiSubWindow* window : mdi_->subWindowList())
        if (auto* child = dynamic_cast<CChildFrame*>(window); child && child->view() == view)
          mdi_->setActiveSubWindow(child);
      // Reopening an open file still moves it to the top of the recent list.
      AddRecentFile(path);
      return view;
    }
  }
  auto document = std::make_shared<AppDocument>(app_.document);
  switch (document->doc().Open(path)) {
    case CBrel_WinDoc::OpenOutcome::kOpened:
      break;
    case CBrel_WinDoc::OpenOutcome::kDeclined:
      if (declined) *declined = true;
      return nullptr;
    case CBrel_WinDoc::OpenOutcome::kFailed:
      return nullptr;
  }
  // The project as read starts unmodified.
  document->doc().SetModifiedFlag(false);
  AddRecentFile(path);
  CBrel_WinView* view = ShowView(std::move(document));
  // The previous results a killed run of this project left set aside come back;
  // a normal end that was not imported before the program ended comes in as it would have.
  TellRunEnd(*view, view->waveComputation().RecoverInterruptedRun());
  return view;
}

CBrel_WinView* CMainFrame::OpenToPrint(const std::filesystem::path& path) {
  auto document = std::make_shared<AppDocument>(app_.document);
  // No check for a project already open, and no recent-file entry.
  if (!document->doc().OpenToPrint(std::filesystem::absolute(path).lexically_normal())) return nullptr;
  return ShowView(std::move(document));
}

// The new window shares the same document object, so changes show in both.
CBrel_WinView* CMainFrame::NewWindow(CBrel_WinView& view) { return ShowView(view.sharedDocument()); }

bool CMainFrame::SaveModified(AppDocument& document) {
  SettleEndedRuns();  // a normal end not yet taken in is a change to save
  if (!document.doc().IsModified()) return true;
  const std::string question = document.Title().toStdString() + " への変更を保存しますか?";
  switch (brel::ShowMessage(question, kAppTitle, brel::MsgButtons::YesNoCancel, brel::MsgIcon::Warning)) {
    case brel::MsgAnswer::Yes:
      return Save(document);
    case brel::MsgAnswer::No:
      return true;
    // Cancel, or any other answer, stops the caller.
    default:
      return false;
  }
}

bool CMainFrame::Save(AppDocument& document) {
  if (document.doc().IsUntitled()) return SaveAs(document);
  // A project that may not be overwritten goes through Save As instead.
  if (!document.doc().MayWrite("上書き保存")) return SaveAs(document);
  const bool saved = document.doc().Save();
  RefreshCommands();
  return saved;
}

void CMainFrame::AddRecentFile(const std::filesystem::path& path) {
  const QString file = Q(path.string());
  // The file moves to the front. For example, with A, B, C and D listed, adding C gives C, A, B,
  // D, and a new file on a full list drops the oldest.
  recent_.removeAll(file);
  recent_.prepend(file);
  while (recent_.size() > kRecentFileCount) recent_.removeLast();
  StoreRecentFiles();
  UpdateRecentActions();
}

QString SettingsFile(const ApplicationState& app) {
  // The ini file lies in the start-up directory of the application state.
  return Q((app.document.startupDirectory / "Brel_Win.ini").string());
}

namespace {
constexpr const char* kRecentGroup = "Recent File List";
}  // namespace

void CMainFrame::LoadRecentFiles() {
  const auto settings = brel::OpenIniSettings(PathOf(SettingsFile(app_)));
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::string file = settings->Value(kRecentGroup, "File" + std::to_string(i), {});
    // Empty keys are skipped, so gaps in File1, File2 and the others close up.
    if (!file.empty()) recent_.append(Q(file));
  }
  UpdateRecentActions();
}

void CMainFrame::StoreRecentFiles() const {
  const auto settings = brel::OpenIniSettings(PathOf(SettingsFile(app_)));
  // The group is cleared first, so that keys beyond the current list do not survive.
  settings->RemoveGroup(kRecentGroup);
  for (int i = 0; i < recent_.size(); ++i)
    settings->SetValue(kRecentGroup, "File" + std::to_string(i + 1), recent_[i].toStdString());
}

QString CMainFrame::ChooseFile(const FileDialogRequest& request) { return chooser_(this, request); }

bool CMainFrame::QueryClose() {
  if (RefuseCloseWhileComputing(nullptr)) return false;
  std::vector<AppDocument*> asked;
  for (CBrel_WinView* view : Views()) {
    AppDocument* document = &view->document();
    // A project shown in several windows is asked about once. The first Cancel stops the program
    // from ending.
    if (std::find(asked.begin(), asked.end(), document) != asked.end()) continue;
    asked.push_back(document);
    if (!SaveModified(*document)) return false;
  }
  return true;
}

bool CMainFrame::event(QEvent* event) {
  // Comes before Qt gives the focus back within the window.
  if (event->type() == QEvent::WindowActivate) ReturnToCurrentWindow();
  return QMainWindow::event(event);
}

void CMainFrame::ReturnToCurrentWindow() {
  // Nothing is restored while the windows are disabled for a computation; the busy flag's change
  // calls this again afterwards.
  if (!current_ || !mdi_->isEnabled()) return;
  if (mdi_->activeSubWindow() != current_) mdi_->setActiveSubWindow(current_);
  QWidget* view = current_->widget();
  QWidget* focus = focusWidget();
  // The focus moves only when it is not already on the view or inside it.
  if (view && focus != view && !view->isAncestorOf(focus)) view->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    event->ignore();
    return;
  }
  // Set before the children close, so that their close events skip the save question QueryClose
  // has just asked.
  closing_ = true;
  mdi_->closeAllSubWindows();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted; what is opened is decided at the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // While a computation runs, drops are ignored. Non-local URLs are skipped, and each local file
  // is opened as a project.
  if (busy_.IsSet()) return;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) OpenDocument(PathOf(url.toLocalFile()));
  event->acceptProposedAction();
  activateWindow();
}
