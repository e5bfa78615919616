/*
 * Qt front end of the batch runner. CBrelRenView owns a CBatchRunner and a three-column list that
 * it redraws each time the runner reports a change, and it drives the batch with a zero-interval
 * timer that calls RunNextBatchEntry until the runner turns the batch off. CMainFrame wires its
 * menu commands to the view and refuses to close while a solver call is running. The about dialog,
 * the splash dialog and the window icon all share one painted wave picture.
 */
#include "batch/qt/brelren_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialog_template.h"
#include "platform/ui.h"
#include "platform/version_text.h"

namespace {

// The length is passed explicitly, so the whole byte string is converted.
QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

CBrelRenView::CBrelRenView(std::filesystem::path startupDirectory, SolverEntries solvers, QWidget* parent)
    : QWidget(parent), runner_(std::move(startupDirectory), solvers), list_(new QTreeWidget(this)) {
  // Replaceable; by default it opens a multi-file dialog, and a cancelled dialog gives an empty
  // list, so nothing is loaded.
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

  // The list keeps no rows of its own: every change is redrawn from the runner's entries.
  runner_.listChanged = [this] { ShowRows(); };
  // foreground_ is set only in StartBatch; until then it is null and nothing is raised.
  runner_.bringToFront = [this] {
    if (!foreground_) return;
    foreground_->raise();
    foreground_->activateWindow();
  };
  // With a zero interval the timeout fires whenever the event loop is idle, so each pass runs at
  // most one entry.
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, [this] { OnIdle(); });
}

void CBrelRenView::ShowRows() {
  const auto& entries = runner_.Entries();
  // The selection is remembered by its row number and restored after the redraw.
  const int selected = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
  while (list_->topLevelItemCount() > static_cast<int>(entries.size())) delete list_->takeTopLevelItem(0);
  while (list_->topLevelItemCount() < static_cast<int>(entries.size())) list_->addTopLevelItem(new QTreeWidgetItem);
  for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
    const BatchEntry& entry = entries[static_cast<std::size_t>(k)];
    QTreeWidgetItem* row = list_->topLevelItem(k);
    // Paths hold the local 8-bit file-name encoding, the same one that encodeName produces in
    // LoadPnzFiles.
    row->setText(0, QFile::decodeName(QByteArray::fromStdString(entry.BaseName())));
    row->setText(1, Q(entry.TitleText()));
    row->setText(2, Q(RowStateText(entry.state)));
    // Why a row stopped, or what its run left to tell, stays on its state.
    row->setToolTip(2, Q(entry.told));
    // Data sets of one name from different folders differ only in their folder.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(entry.DataDirectory()));
    for (int column = 0; column < 2; ++column) row->setToolTip(column, folder);
  }
  // A remembered row that no longer exists after a deletion is not selected again.
  if (selected >= 0 && selected < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(selected));
}

void CBrelRenView::LoadPnzFiles() {
  const QStringList chosen = chooseFiles();
  std::vector<std::filesystem::path> paths;
  // encodeName is the inverse of the decodeName used in ShowRows.
  for (const QString& file : chosen) paths.emplace_back(QFile::encodeName(file).toStdString());
  runner_.LoadPnzFiles(paths);
}

void CBrelRenView::StartBatch() {
  // The window that will be raised after each computation that ends normally.
  foreground_ = QApplication::activeWindow() ? QApplication::activeWindow() : window();
  runner_.StartBatch();
  // When the runner refuses to start, the timer stays stopped.
  if (runner_.BatchOn()) idle_.start();
}

void CBrelRenView::OnIdle() {
  runner_.RunNextBatchEntry();
  // Stops the timer once the runner turns the batch off, whether at its end or at a stopped entry.
  if (!runner_.BatchOn()) idle_.stop();
}

void CBrelRenView::DeleteBatchEntry() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  // Passes -1 when nothing is selected; the runner ignores any row outside the list.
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
  // New starts an empty list: the same checks and question as deleting all.
  auto* newList = new QAction(this);
  newList->setShortcut(QKeySequence::New);
  connect(newList, &QAction::triggered, view_, &CBrelRenView::DeleteAllBatchEntries);
  addAction(newList);
  setWindowIcon(BrelRenIcon(32));
}

// Matches the full text including its accelerator mark, such as "開始(&S)"; returns null when no
// menu item matches.
QAction* CMainFrame::Command(const QString& text) const {
  for (QAction* menu : menuBar()->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == text) return action;
  return nullptr;
}

// The frame must outlive a computation that runs inside its own event handling.
void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing while a solver call is on the stack would destroy the runner beneath it.
  if (!view_->Runner().Computing()) return event->accept();
  event->ignore();
  const brel::ThreadMessageLog shownNow;  // not held with the run's reports
  brel::ShowMessage("現在この操作を行うことはできません.", "波浪変形計算");
}

CBatchAboutDlg::CBatchAboutDlg(const std::string& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle("ﾊﾞｰｼﾞｮﾝ情報");
  setFont(QFont("ＭＳ Ｐゴシック", 9));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setObjectName("icon");
  icon->setPixmap(BrelRenIcon(32));
  icon->setAlignment(Qt::AlignTop);
  head->addWidget(icon);
  auto* names = new QVBoxLayout;
  names->addWidget(new QLabel(QStringLiteral("波浪変形計算システム"), this));
  auto* title = new QLabel(QStringLiteral("（非定常緩勾配方程式-連続計算）　") + QString::fromUtf8(brel::kPlatformText), this);
  title->setObjectName("platform");
  names->addWidget(title);
  head->addLayout(names);
  layout->addLayout(head);
  auto* line = new QLabel(Q("ﾊﾞｰｼﾞｮﾝ " + version), this);
  line->setObjectName("version");
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

namespace {

// Three wave crests running against a breakwater, in the colours of the
// computed wave-height maps.
void PaintWaves(QPainter& p, const QRectF& box) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(box, QColor(232, 244, 255));
  const double w = box.width(), h = box.height();
  const QColor crests[] = {QColor(0, 90, 200), QColor(0, 160, 210), QColor(80, 200, 120)};
  for (int k = 0; k < 3; ++k) {
    QPainterPath wave;
    // For k = 0, 1 and 2 the crests lie at 35%, 55% and 75% of the height.
    const double y = box.top() + h * (0.35 + 0.2 * k);
    wave.moveTo(box.left(), y);
    for (int c = 0; c < 4; ++c) {
      const double x = box.left() + w * c / 4;
      // Each segment spans a quarter of the width, rising and falling by 12% of the height, so the
      // four segments give four waves across.
      wave.cubicTo(x + w / 16, y - h * 0.12, x + w * 3 / 16, y + h * 0.12, x + w / 4, y);
    }
    // The pen width scales with the height, never below 1 pixel; for a 32-pixel icon it is about
    // 2.3.
    p.setPen(QPen(crests[k], std::max(1.0, h / 14)));
    p.drawPath(wave);
  }
  // The dark bar stands from 70% to 82% of the width.
  p.fillRect(QRectF(box.left() + w * 0.7, box.top() + h * 0.12, w * 0.12, h * 0.8), QColor(90, 90, 90));
}

}  // namespace

QPixmap BrelRenIcon(int size) {
  // The pixmap is not cleared first, because PaintWaves fills the whole box.
  QPixmap icon(size, size);
  QPainter p(&icon);
  PaintWaves(p, QRectF(0, 0, size, size));
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::NoBrush);
  // The 0.5 offset puts the 1-pixel frame on pixel centres.
  p.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
  return icon;
}

CBatchSplashDlg::CBatchSplashDlg(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  const int width = brel::DialogUnitsToPixelsX(183), height = brel::DialogUnitsToPixelsY(133);
  QPixmap picture(width, height);
  {
    QPainter p(&picture);
    // Waves fill the lower 55% of the picture; the upper 45% is painted white for the titles.
    PaintWaves(p, QRectF(0, height * 0.45, width, height * 0.55));
    p.fillRect(QRectF(0, 0, width, height * 0.45), Qt::white);
    p.setPen(QColor(0, 50, 120));
    QFont title("IPAGothic");
    title.setPixelSize(height / 9);
    p.setFont(title);
    p.drawText(QRectF(0, height * 0.06, width, height * 0.2), Qt::AlignCenter, "波浪変形計算システム");
    title.setPixelSize(height / 14);
    p.setFont(title);
    p.drawText(QRectF(0, height * 0.26, width, height * 0.14), Qt::AlignCenter, "非定常緩勾配方程式 連続計算");
    p.setPen(Qt::black);
    p.drawRect(0, 0, width - 1, height - 1);
  }
  auto* label = new QLabel(this);
  label->setObjectName("picture");
  label->setPixmap(picture);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  // Fixed to the picture's size, so the label with no margins fills the dialog exactly.
  setFixedSize(width, height);
}
