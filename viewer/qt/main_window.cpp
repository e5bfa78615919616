#include "viewer/qt/main_window.h"

#include "viewer/core/jxd_file.h"
#include "viewer/qt/dialogs_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

#include <fstream>

namespace brel::viewer {

namespace {

const QString kError = QStringLiteral("エラー");
const QString kOutOfMemory = QStringLiteral("メモリが不足しています｡");

// Closing the input-data window closes its document; the plotting windows
// close alone, the last window of a modified document asking to save.
class ChildWindow : public QMdiSubWindow {
 public:
  ChildWindow(std::function<bool(QMdiSubWindow*)> mayClose) : mayClose_(std::move(mayClose)) {
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (mayClose_(this))
      e->accept();
    else
      e->ignore();
  }

 private:
  std::function<bool(QMdiSubWindow*)> mayClose_;
};

std::shared_ptr<OpenDocument> DocumentOf(QWidget* w) {
  if (auto* p = dynamic_cast<PictureView*>(w)) return p->document();
  if (auto* t = dynamic_cast<TableWidget*>(w)) return t->document();
  return nullptr;
}

std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

bool IsJxd(const std::string& path) { return QString::fromStdString(ExtensionOf(path)).compare("JXD", Qt::CaseInsensitive) == 0; }

}  // namespace

PictorWindow::PictorWindow(std::vector<std::string> args) : args_(std::move(args)) {
  setWindowTitle(QStringLiteral("Pictor"));
  area_ = new QMdiArea(this);
  setCentralWidget(area_);
  resize(1000, 750);

  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  QAction* newAction = file->addAction(QStringLiteral("新規作成(&N)"), QKeySequence::New, this, [this] { ImportTextTable(); });
  newAction->setStatusTip(QStringLiteral("新規にファイルを作成"));
  file->addAction(QStringLiteral("開く...(&O)"), QKeySequence::Open, this, [this] { OnFileOpen(); })
      ->setStatusTip(QStringLiteral("既存のファイルを開く"));
  save_ = file->addAction(QStringLiteral("上書き保存(&S)"), QKeySequence::Save, this, [this] { OnFileSave(); });
  save_->setStatusTip(QStringLiteral("作業中のファイルを上書きして保存"));
  saveAs_ = file->addAction(QStringLiteral("名前を付けて保存(&A)..."), this, [this] { OnFileSaveAs(); });
  close_ = file->addAction(QStringLiteral("閉じる(&C)"), this, [this] {
    if (QMdiSubWindow* w = area_->activeSubWindow()) w->close();
  });
  file->addSeparator();
  print_ = file->addAction(QStringLiteral("印刷...(&P)"), QKeySequence::Print, this, [this] {
    PictureView* view = ActivePicture();
    if (!view) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) view->Print(printer);
  });
  preview_ = file->addAction(QStringLiteral("印刷プレビュー(&V)"), this, [this] {
    PictureView* view = ActivePicture();
    if (!view) return;
    QPrintPreviewDialog dialog(this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter* printer) { view->Print(*printer); });
    dialog.exec();
  });
  file->addSeparator();
  file->addAction(QStringLiteral("アプリケーションの終了(&X)"), this, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  copy_ = edit->addAction(QStringLiteral("コピー(&C)"), QKeySequence::Copy, this, [this] {
    if (PictureView* view = ActivePicture()) QApplication::clipboard()->setImage(view->Snapshot());
  });
  copy_->setStatusTip(QStringLiteral("選択範囲をコピーしてクリップボードに保存"));

  QMenu* draw = menuBar()->addMenu(QStringLiteral("描画"));
  surface_ = draw->addAction(QStringLiteral("サーフェース図"), this, [this] { OnSurfaceView(); });
  surface_->setStatusTip(QStringLiteral("サーフェースを描画"));
  balance_ = draw->addAction(QStringLiteral("バランス図"), this, [this] { OnBalanceView(); });
  balance_->setStatusTip(QStringLiteral("バランス図を描画"));

  QMenu* settings = menuBar()->addMenu(QStringLiteral("設定"));
  conditions_ = settings->addAction(QStringLiteral("描画条件"), this, [this] {
    if (PictureView* view = ActivePicture()) view->EditConditions();
  });

  auto surfaceView = [this]() -> SurfaceWidget* { return dynamic_cast<SurfaceWidget*>(ActivePicture()); };
  QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール"));
  wire_ = tools->addAction(QStringLiteral("ワイヤ"), this, [this, surfaceView] {
    if (SurfaceWidget* s = surfaceView()) s->view().OnWire(), s->viewport()->update(), UpdateCommands();
  });
  wire_->setCheckable(true);
  color_ = tools->addAction(QStringLiteral("カラー"), this, [this, surfaceView] {
    if (SurfaceWidget* s = surfaceView()) s->view().OnColor(), s->viewport()->update(), UpdateCommands();
  });
  color_->setCheckable(true);
  lineInput_ = tools->addAction(QStringLiteral("Line入力"), this, [this, surfaceView] {
    SurfaceWidget* s = surfaceView();
    if (!s) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lineデータ入力"), {},
                                                      QStringLiteral("Line Files (*.lin)"));
    if (path.isEmpty()) return;
    try {
      ReadLineData(path.toStdString(), s->document()->doc.lineData);
    } catch (const ImportError& e) {
      Error(QString::fromUtf8(e.what()));
    }
    s->viewport()->update();
  });

  QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  zoom_ = view->addAction(QStringLiteral("ズーム"), this, [this] {
    if (PictureView* v = ActivePicture()) v->Zoom();
  });
  fit_ = view->addAction(QStringLiteral("全体"), this, [this] {
    if (PictureView* v = ActivePicture()) v->Fit();
  });
  redraw_ = view->addAction(QStringLiteral("再表示"), this, [this] {
    if (PictureView* v = ActivePicture()) v->viewport()->update();
  });
  rotate_ = view->addAction(QStringLiteral("回転"), this, [this, surfaceView] {
    if (SurfaceWidget* s = surfaceView()) s->view().OnRotate();
  });

  QMenu* window = menuBar()->addMenu(QStringLiteral("ウィンドウ(&W)"));
  window->addAction(QStringLiteral("重ねて表示(&C)"), area_, &QMdiArea::cascadeSubWindows);
  window->addAction(QStringLiteral("並べて表示(&T)"), area_, &QMdiArea::tileSubWindows);
  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->addAction(QStringLiteral("バージョン情報(&A)..."), this, [this] {
    QMessageBox::about(this, QStringLiteral("バージョン情報 Pictor"), QStringLiteral("Pictor\nﾊﾞｰｼﾞｮﾝ 1.0.0"));
  });

  QToolBar* bar = addToolBar(QStringLiteral("Pictor"));
  for (QAction* a : {newAction, save_, copy_, print_, surface_, conditions_, wire_, color_, balance_, zoom_, fit_,
                     redraw_, rotate_})
    bar->addAction(a);
  statusBar();
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  UpdateCommands();
}

void PictorWindow::Error(const QString& text) { QMessageBox::critical(this, kError, text); }

PictureView* PictorWindow::ActivePicture() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  return w ? dynamic_cast<PictureView*>(w->widget()) : nullptr;
}

std::shared_ptr<OpenDocument> PictorWindow::ActiveDocument() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  return w ? DocumentOf(w->widget()) : nullptr;
}

void PictorWindow::UpdateCommands() {
  QMdiSubWindow* w = area_->activeSubWindow();
  QWidget* active = w ? w->widget() : nullptr;
  auto* s = dynamic_cast<SurfaceWidget*>(active);
  auto* b = dynamic_cast<BalanceWidget*>(active);
  surface_->setEnabled(active && !s);
  balance_->setEnabled(active && !b);
  for (QAction* a : {conditions_, zoom_, fit_, redraw_, copy_, print_, preview_}) a->setEnabled(s || b);
  for (QAction* a : {wire_, color_, lineInput_, rotate_}) a->setEnabled(s);
  for (QAction* a : {save_, saveAs_, close_}) a->setEnabled(active);
  wire_->setChecked(s && s->view().wireOn());
  color_->setChecked(s && s->view().colorOn());
}

QMdiSubWindow* PictorWindow::AddWindow(QWidget* view, const QString& title) {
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
    return windows > 1 || SaveQuery(doc);
  });
  child->setWidget(view);
  child->setWindowTitle(title);
  area_->addSubWindow(child);
  child->resize(view->size());
  child->show();
  return child;
}

bool PictorWindow::SaveQuery(const std::shared_ptr<OpenDocument>& doc) {
  if (!doc->doc.modified) return true;
  const auto answer = QMessageBox::question(this, QStringLiteral("Pictor"),
                                            QStringLiteral("%1 への変更を保存しますか?").arg(doc->title),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::No) return true;
  return IsJxd(doc->path) ? [&] {
    std::string error;
    if (SaveJxdFile(doc->path, doc->doc, error)) return doc->doc.modified = false, true;
    Error(QString::fromStdString(error));
    return false;
  }()
                          : SaveAs(doc);
}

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
  if (std::shared_ptr<OpenDocument> active = ActiveDocument())
    if (!CloseDocument(active)) return;

  ImportParams params;
  const bool fromArgs = !args_.empty() && !argsConsumed_;
  if (fromArgs) {
    argsConsumed_ = true;
    try {
      params = ParseViewerCommandLine(args_);
    } catch (const ImportError& e) {
      Error(QString::fromUtf8(e.what()));
      return;
    }
  } else {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("新規作成"), {}, QStringLiteral("All Files (*.*)"));
    if (path.isEmpty()) return;
    InputDataDialog d;
    if (!AskInputData(this, d)) return;
    params.path = path.toStdString();
    params.coordinateMode = d.coordinateMode != 0;
    params.xColumn = d.xColumn, params.yColumn = d.yColumn, params.dataColumn = d.dataColumn;
    params.countX = d.countX, params.countY = d.countY;
    params.pitchX = d.pitchX, params.pitchY = d.pitchY;
    if (params.coordinateMode && !(params.pitchX > 0 && params.pitchY > 0)) {
      Error(QString::fromUtf8(kBadMeshCount));
      return;
    }
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  auto doc = std::make_shared<OpenDocument>();
  try {
    const TableValues table = ReadTextTable(params);
    const MeshShape shape = ShapeOf(params, table);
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
    Error(QString::fromUtf8(e.what()));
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

  const std::string& flags = params.viewFlags;
  if (!flags.empty() && flags[0] == '1') OnBalanceView();
  if (flags.size() > 1 && (flags[1] == '1' || flags[1] == '2')) {
    if (flags[1] == '2') {
      try {
        ReadLineData(params.lineDataPath, doc->doc.lineData);
      } catch (const ImportError& e) {
        Error(QString::fromUtf8(e.what()));
      }
    }
    OnSurfaceView();
  }
}

bool PictorWindow::OpenJxd(const QString& path) {
  auto doc = std::make_shared<OpenDocument>();
  std::string error;
  bool loaded = false;
  try {
    loaded = LoadJxdFile(path.toStdString(), doc->doc, error);
  } catch (const std::bad_alloc&) {
    error = kOutOfMemory.toStdString();
  }
  if (!loaded) {
    Error(QStringLiteral("%1 を開けませんでした｡\n%2").arg(path, QString::fromStdString(error)));
    return false;
  }
  doc->path = path.toStdString();
  doc->title = QFileInfo(path).fileName();
  dataPath_ = doc->path;
  dataPathNoExtension_ = WithoutExtension(doc->path);
  ShowDocument(doc);
  return true;
}

void PictorWindow::OnFileOpen() {
  if (std::shared_ptr<OpenDocument> active = ActiveDocument())
    if (!CloseDocument(active)) return;
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("開く"), {}, QStringLiteral("Pictor Files (*.JXD *.jxd)"));
  if (!path.isEmpty()) OpenJxd(path);
}

bool PictorWindow::SaveAs(const std::shared_ptr<OpenDocument>& doc) {
  for (;;) {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"),
                                                      QString::fromStdString(WithoutExtension(doc->path) + ".JXD"),
                                                      QStringLiteral("Pictor Files (*.JXD)"));
    if (path.isEmpty()) return false;
    // Only .JXD files are written; another name asks again.
    if (!IsJxd(path.toStdString())) continue;
    std::string error;
    if (!SaveJxdFile(path.toStdString(), doc->doc, error)) {
      Error(QString::fromStdString(error));
      return false;
    }
    doc->path = dataPath_ = path.toStdString();
    doc->title = QFileInfo(path).fileName();
    doc->doc.modified = false;
    return true;
  }
}

void PictorWindow::OnFileSave() {
  std::shared_ptr<OpenDocument> doc = ActiveDocument();
  if (!doc) return;
  if (!IsJxd(dataPath_) || !IsJxd(doc->path)) {
    SaveAs(doc);
    return;
  }
  std::string error;
  if (!SaveJxdFile(doc->path, doc->doc, error)) {
    Error(QString::fromStdString(error));
    return;
  }
  dataPath_ = doc->path;
  doc->doc.modified = false;
}

void PictorWindow::OnFileSaveAs() {
  if (std::shared_ptr<OpenDocument> doc = ActiveDocument()) SaveAs(doc);
}

void PictorWindow::OnSurfaceView() {
  std::shared_ptr<OpenDocument> doc = current_.lock();
  if (!doc) return;
  AddWindow(new SurfaceWidget(doc, area_), QStringLiteral("サーフェース図"));
}

void PictorWindow::OnBalanceView() {
  std::shared_ptr<OpenDocument> doc = current_.lock();
  if (!doc) return;
  const std::string file = dataPathNoExtension_ + ".brs";
  if (doc->doc.balanceConditionsSet != 1 && !std::ifstream(file)) {
    Error(QString::fromUtf8(kCannotOpenBalance));
    return;
  }
  auto* view = new BalanceWidget(doc, area_);
  const std::string message = view->Start(file);
  if (message == kBalanceNeedsMesh || message == kBalanceTooLarge) {
    delete view;
    Error(QString::fromUtf8(message));
    return;
  }
  AddWindow(view, QStringLiteral("バランス図"));
  if (!message.empty()) Error(QString::fromUtf8(message));
}

void PictorWindow::closeEvent(QCloseEvent* e) {
  std::vector<std::shared_ptr<OpenDocument>> docs;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (auto d = DocumentOf(w->widget()); d && std::find(docs.begin(), docs.end(), d) == docs.end()) docs.push_back(d);
  for (const auto& d : docs)
    if (!SaveQuery(d)) return e->ignore();
  for (const auto& d : docs) d->doc.modified = false;
  e->accept();
}

}  // namespace brel::viewer
