#include "batch/qt/brelren_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

CBrelRenView::CBrelRenView(std::filesystem::path startupDirectory, SolverEntries solvers, QWidget* parent)
    : QWidget(parent), runner_(std::move(startupDirectory), solvers), list_(new QTreeWidget(this)) {
  chooseFiles = [this] {
    return QFileDialog::getOpenFileNames(this, "連続計算用PNZファイル読み込み", QString(), "PNZ ﾌｧｲﾙ (*.pnz)");
  };
  list_->setColumnCount(3);
  list_->setHeaderLabels({"ファイル名", "タイトル", "状態"});
  list_->setColumnWidth(0, 100);
  list_->setColumnWidth(1, 350);
  list_->setColumnWidth(2, 70);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumSize(540, 320);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);

  runner_.listChanged = [this] { ShowRows(); };
  runner_.bringToFront = [this] {
    if (!foreground_) return;
    foreground_->raise();
    foreground_->activateWindow();
  };
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, [this] { OnIdle(); });
}

void CBrelRenView::ShowRows() {
  const auto& entries = runner_.Entries();
  const int selected = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
  while (list_->topLevelItemCount() > static_cast<int>(entries.size())) delete list_->takeTopLevelItem(0);
  while (list_->topLevelItemCount() < static_cast<int>(entries.size())) list_->addTopLevelItem(new QTreeWidgetItem);
  for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
    const BatchEntry& entry = entries[static_cast<std::size_t>(k)];
    QTreeWidgetItem* row = list_->topLevelItem(k);
    row->setText(0, QFile::decodeName(QByteArray::fromStdString(entry.BaseName())));
    row->setText(1, Q(entry.TitleText()));
    row->setText(2, Q(RowStateText(entry.state)));
  }
  if (selected >= 0 && selected < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(selected));
}

void CBrelRenView::LoadPnzFiles() {
  const QStringList chosen = chooseFiles();
  std::vector<std::filesystem::path> paths;
  for (const QString& file : chosen) paths.emplace_back(QFile::encodeName(file).toStdString());
  runner_.LoadPnzFiles(paths);
}

void CBrelRenView::StartBatch() {
  foreground_ = QApplication::activeWindow() ? QApplication::activeWindow() : window();
  runner_.StartBatch();
  if (runner_.BatchOn()) idle_.start();
}

void CBrelRenView::OnIdle() {
  runner_.RunNextBatchEntry();
  if (!runner_.BatchOn()) idle_.stop();
}

void CBrelRenView::DeleteBatchEntry() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  runner_.DeleteBatchEntry(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front()));
}

void CBrelRenView::DeleteAllBatchEntries() { runner_.DeleteAllBatchEntries(); }

CMainFrame::CMainFrame(std::filesystem::path startupDirectory, SolverEntries solvers)
    : view_(new CBrelRenView(std::move(startupDirectory), solvers, this)) {
  setCentralWidget(view_);
  setWindowTitle("連続計算 - BrelRen");

  QMenu* file = menuBar()->addMenu("ﾌｧｲﾙ(&F)");
  file->addAction("開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O), view_, &CBrelRenView::LoadPnzFiles);
  file->addSeparator();
  file->addAction("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", this, &QWidget::close);
  QMenu* edit = menuBar()->addMenu("編集(&E)");
  edit->addAction("削除(&T)", view_, &CBrelRenView::DeleteBatchEntry);
  edit->addAction("全削除(&D)", view_, &CBrelRenView::DeleteAllBatchEntries);
  menuBar()->addMenu("連続計算(&C)")->addAction("開始(&S)", view_, &CBrelRenView::StartBatch);
  menuBar()->addMenu("ﾍﾙﾌﾟ(&H)")->addAction("ﾊﾞｰｼﾞｮﾝ情報(&A)...", this, [this] {
    CBatchAboutDlg about(version_, this);
    about.exec();
  });
}

QAction* CMainFrame::Command(const QString& text) const {
  for (QAction* menu : menuBar()->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == text) return action;
  return nullptr;
}

// The frame must outlive a computation that runs inside its own event handling.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!view_->Runner().Computing()) return event->accept();
  event->ignore();
  brel::ShowMessage("現在この操作を行うことはできません.", "波浪変形計算");
}

CBatchAboutDlg::CBatchAboutDlg(const std::string& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle("ﾊﾞｰｼﾞｮﾝ情報");
  setFont(QFont("ＭＳ Ｐゴシック", 9));
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"波浪変形計算システム", "（非定常緩勾配方程式-連続計算）　ｆｏｒ　Ｗｉｎｄｏｗｓ"})
    layout->addWidget(new QLabel(text, this));
  auto* line = new QLabel(Q("ﾊﾞｰｼﾞｮﾝ " + version), this);
  line->setObjectName("version");
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}
