#include "main/app/brel_win_app.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <thread>

#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_print.h"
#include "main/app/view_widget.h"
#include "main/compute/wave_computation.h"
#include "main/shell/defaults_file.h"
#include "platform/dialog_template.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/version_text.h"

namespace {

constexpr int kRunWaitMs = 20;

// The program's icon: waves running onto a breakwater.
QIcon AppIcon() {
  QPixmap picture(32, 32);
  picture.fill(QColor(0, 64, 160));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 2));
  for (int row = 0; row < 3; ++row) {
    QPainterPath wave;
    const double y = 9 + row * 8;
    wave.moveTo(2, y);
    wave.cubicTo(8, y - 5, 12, y + 5, 18, y);
    wave.cubicTo(22, y - 4, 24, y + 2, 26, y);
    p.drawPath(wave);
  }
  p.fillRect(QRect(27, 2, 4, 28), QColor(200, 200, 200));
  return QIcon(picture);
}

// The progress box of the computations that run on this thread.
void RegisterCalcProgressBox() {
  brel::DialogTemplate layout;
  layout.font = "ＭＳ Ｐゴシック";
  layout.pointSize = 9;
  layout.width = 186;
  layout.height = 52;
  layout.controls = {
      {"bar", brel::DialogControl::Kind::Bar, "", 7, 8, 172, 14},
      {"cancel", brel::DialogControl::Kind::Button, "キャンセル", 68, 30, 50, 14},
  };
  brel::RegisterDialogTemplate("calc", layout);
}

// What a print to `pdf` replaces there, as the print command says it; empty
// where nothing is under the name yet.
std::string ReplacedText(const std::filesystem::path& pdf) {
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::symlink_status(pdf, ec).type();
  if (ec) return {};
  switch (type) {
    case std::filesystem::file_type::not_found: return {};
    case std::filesystem::file_type::regular: return "既存の " + pdf.string() + " を置き換えました。";
    case std::filesystem::file_type::symlink:
      return pdf.string() + " にあったシンボリックリンクを、リンク先には書かずに新しいファイルで置き換えました。";
    default: return pdf.string() + " にあった通常のファイルではないもの（名前付きパイプなど）を新しいファイルで置き換えました。";
  }
}

}  // namespace

CBrel_WinApp::CBrel_WinApp() = default;

CBrel_WinApp::~CBrel_WinApp() = default;

void CBrel_WinApp::CreateFrame() {
  QApplication::setWindowIcon(AppIcon());
  RegisterCalcProgressBox();
  StartApplication(state_);
  frame_ = std::make_unique<CMainFrame>(state_);
}

bool CBrel_WinApp::InitInstance(const QStringList& arguments, bool showTitleWindow) {
  CreateFrame();
  // Shown first, so that the first view is fitted to the window it really has.
  frame_->show();
  // A project the user declined to open read-only leaves the program open
  // without it, as a declined 開く does.
  bool declined = false;
  const bool opened = arguments.isEmpty() ? frame_->NewDocument() != nullptr
                                          : frame_->OpenDocument(PathOf(arguments.front()), &declined) != nullptr;
  if (!opened && !declined) return false;
  // Their messages come over the shown window.
  ReadStartupFiles(state_);
  if (showTitleWindow) FlashTitleWindow();
  return true;
}

int CBrel_WinApp::PrintDocuments(const QStringList& files, QPrinter& printer) {
  CreateFrame();
  ReadStartupFiles(state_);
  bool printed = !files.isEmpty();
  for (const QString& file : files) {
    const QByteArray name = file.toLocal8Bit();
    CBrel_WinView* view = frame_->OpenToPrint(PathOf(file));
    if (view && view->doc().SheetShowsItsResults()) {
      // Where the print goes, and what it replaces there, said on stderr.
      const QString pdf = DirectPrintFile(*view, printer);
      const std::string replaced = pdf.isEmpty() ? std::string() : ReplacedText(PathOf(pdf));
      if (PrintDirect(*view, printer)) {
        if (!replaced.empty()) std::fprintf(stderr, "Brel_Win: %s\n", replaced.c_str());
        if (pdf.isEmpty())
          std::fprintf(stderr, "Brel_Win: %s をプリンター %s に送りました。\n", name.constData(),
                       printer.printerName().toLocal8Bit().constData());
        else
          std::fprintf(stderr, "Brel_Win: %s を %s に印刷しました。\n", name.constData(), pdf.toLocal8Bit().constData());
        continue;
      }
    }
    std::fprintf(stderr, "Brel_Win: %s は印刷しませんでした。\n", name.constData());
    printed = false;
  }
  // The defaults file written at the end is not what the command was asked
  // for: a failure there is reported by its own message, not by the exit code.
  ExitInstance();
  return printed ? 0 : 1;
}

int CBrel_WinApp::ExitInstance() {
  // No solver thread outlives the windows and services it calls: a run still
  // going (the desktop ended the event loop) is waited for with its box working.
  CSolverThreadWnd::JoinAll([] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kRunWaitMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kRunWaitMs));
  });
  frame_.reset();
  std::string error;
  if (!FinishApplication(state_, &error)) {
    brel::ShowMessage(error, kDefaultsFileName, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return 1;
  }
  return 0;
}

void ShowVersionBox(QWidget* parent, const ApplicationState& state) {
  QDialog box(parent);
  box.setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  box.setFixedSize(brel::DialogUnitsToPixelsX(235), brel::DialogUnitsToPixelsY(91));
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  font.setPointSize(9);
  box.setFont(font);
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(brel::DialogUnitsToPixelsX(x), brel::DialogUnitsToPixelsY(y), brel::DialogUnitsToPixelsX(width),
                   brel::DialogUnitsToPixelsY(height));
  };
  auto* icon = new QLabel(&box);
  icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  place(icon, 11, 12, 21, 20);
  auto* name = new QLabel(QStringLiteral("波浪変形計算ｼｽﾃﾑ（非定常緩勾配方程式）"), &box);
  place(name, 40, 12, 190, 10);
  auto* platform = new QLabel(QString::fromUtf8(brel::kPlatformText), &box);
  platform->setObjectName(QStringLiteral("platform"));
  place(platform, 40, 27, 119, 10);
  auto* version = new QLabel(Q(VersionBoxText(state)), &box);
  version->setObjectName(QStringLiteral("version"));
  version->setAlignment(Qt::AlignCenter);
  place(version, 40, 47, 119, 10);
  auto* ok = new QPushButton(QStringLiteral("OK"), &box);
  ok->setDefault(true);
  place(ok, 178, 70, 50, 14);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  box.exec();
}

void FlashTitleWindow() {
  QLabel title(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  const QSize size(brel::DialogUnitsToPixelsX(183), brel::DialogUnitsToPixelsY(133));
  QPixmap picture(size);
  picture.fill(QColor(0, 48, 128));
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(QRect(size.width() / 2 - 32, 24, 64, 64), QApplication::windowIcon().pixmap(64, 64));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 100, size.width(), 40), Qt::AlignCenter, QStringLiteral("波浪変形計算ｼｽﾃﾑ"));
    font.setPointSize(9);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 140, size.width(), 30), Qt::AlignCenter, QStringLiteral("（非定常緩勾配方程式）"));
  }
  title.setPixmap(picture);
  title.resize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = title.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    title.move(frame.topLeft());
  }
  title.show();
  title.repaint();
}

DocumentOpener& HelpDocumentOpener() {
  static DocumentOpener opener = [](const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(file.string())));
  };
  return opener;
}

void OpenHelpDocument(const char* fileName) {
  // The message names the file and why it did not open, so that the user can
  // open it another way.
  const std::optional<std::filesystem::path> file = brel::FindSupportFile(fileName);
  std::string why;
  if (!file)
    why = (brel::StartupDirectory() / fileName).string() + " がありません。";
  else if (!HelpDocumentOpener()(*file))
    why = "PDFファイルを表示するプログラムが見つかりません。\n" + file->string() + " を別の方法で開いてください。";
  if (!why.empty()) brel::ShowMessage("PDFファイルを開けません。\n" + why, "PDF", brel::MsgButtons::Ok);
}

void BindHelpCommands(CommandRegistry& registry) {
  registry.Bind("HelpManual", [](CommandContext&) { OpenHelpDocument(kManualFile); });
  registry.Bind("HelpOverview", [](CommandContext&) { OpenHelpDocument(kOverviewFile); });
  registry.Bind("AppAbout", [](CommandContext& c) { ShowVersionBox(&c.frame, c.frame.app()); });
}
