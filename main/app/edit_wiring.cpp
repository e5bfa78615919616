#include "main/app/edit_wiring.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/command_table.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/edit/edit_controller.h"
#include "main/model/geometry.h"
#include "main/view/view_commands.h"
#include "platform/numbers.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// One number of a form: its label, its value, shown with three decimals.
struct FormField {
  QString label;
  double* value;
  bool readOnly = false;
};

// A small modal form of numbers. `onOk` gets the values taken from the boxes and
// says whether the form closes; a box that holds no number is refused with a
// warning and the form stays open.
bool RunNumberForm(QWidget* parent, const QString& caption, std::vector<FormField> fields, const QString& okText,
                   const QString& cancelText, const QString& note, const std::function<bool()>& onOk) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  std::vector<QLineEdit*> boxes;
  for (const FormField& f : fields) {
    auto* box = new QLineEdit(Q(brel::Format("%.3f", *f.value)), &dialog);
    box->setReadOnly(f.readOnly);
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
      double v = 0.0;
      if (brel::ParseDouble(box->text().trimmed().toStdString(), v)) box->setText(Q(brel::Format("%.3f", v)));
    });
    form->addRow(f.label, box);
    boxes.push_back(box);
  }
  if (!note.isEmpty()) layout->addWidget(new QLabel(note, &dialog));
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if (!cancelText.isEmpty()) cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    std::vector<double> values;
    for (QLineEdit* box : boxes) {
      double v = 0.0;
      if (!brel::ParseDouble(box->text().trimmed().toStdString(), v)) {
        QMessageBox::warning(&dialog, caption, QStringLiteral("数値を入力してください。"));
        box->setFocus();
        return;
      }
      values.push_back(v);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i].value = values[i];
    if (onOk()) dialog.accept();
  });
  if (cancel) QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  if (fields.size() == 1 && fields[0].readOnly) ok->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

bool Closes() { return true; }

class QtEditPort : public EditPort {
 public:
  explicit QtEditPort(CBrel_WinView& view) : view_(view) {}

  // A change of the model shows in every window of the project.
  void Redraw() override {
    for (CBrel_WinView* v : view_.document().views()) v->Redraw();
  }
  void RefreshFeedback() override { view_.RedrawOverlay(); }
  void SetPrompt(const std::string& text) override {
    if (view_.frame().ActiveView() == &view_) view_.frame().SetPrompt(Q(text));
  }
  void SetCursor(EditCursor cursor) override {
    view_.SetCursorKind(cursor == EditCursor::kMagnifier ? CBrel_WinView::CursorKind::Zoom
                                                         : CBrel_WinView::CursorKind::Arrow);
  }
  void ShowHeightPopup(const std::string& text, int clientX, int clientY) override {
    auto* menu = new QMenu(&view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Q(text));  // choosing it does nothing
    menu->popup(view_.viewport()->mapToGlobal(QPoint(clientX + 10, clientY + 10)));
  }
  void ScrollChanged() override { view_.ApplyScroll(); }

 private:
  CBrel_WinView& view_;
};

EditDialogs FormDialogs(CBrel_WinView& view) {
  EditDialogs d;
  d.valueInput = [&view](ValueInput& in) {
    return RunNumberForm(&view, Q(in.caption), {{Q(in.label), &in.value, in.readOnly}}, QStringLiteral("OK"),
                         in.readOnly ? QString() : QStringLiteral("ｷｬﾝｾﾙ"), QString(), Closes);
  };
  d.angleDistance = [&view](AngleDistanceInput& in) {
    return RunNumberForm(&view, QStringLiteral("角度・距離指定"),
                         {{QStringLiteral("距離（ｍ）"), &in.distance}, {QStringLiteral("角度（度）"), &in.angle}},
                         QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"),
                         QStringLiteral("線分要素の方向を基準に右回りの角度を指定"), Closes);
  };
  d.pointCoords = [&view](PointCoordsInput& in) {
    bool ok = RunNumberForm(&view, QStringLiteral("点座標編集"),
                            {{QStringLiteral("X"), &in.x}, {QStringLiteral("Y"), &in.y}}, QStringLiteral("OK"),
                            QStringLiteral("ｷｬﾝｾﾙ"), QString(), Closes);
    in.x = RoundToDecimals(in.x, 3);
    in.y = RoundToDecimals(in.y, 3);
    return ok;
  };
  // Adding points by coordinates: each 登録 adds one and fits the view; the
  // form stays open until 閉じる.
  d.pointAdd = [&view] {
    double x = 0.0, y = 0.0;
    RunNumberForm(&view, QStringLiteral("点追加"), {{QStringLiteral("X"), &x}, {QStringLiteral("Y"), &y}},
                  QStringLiteral("登録"), QStringLiteral("閉じる"), QString(), [&view, &x, &y] {
                    if (AddPointAtCoordinates(view.doc(), x, y) >= 0) {
                      FitAll(view.state(), view.doc());
                      view.ApplyScroll();
                    }
                    return false;
                  });
  };
  return d;
}

unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= kKeyLButton;
  if (buttons & Qt::RightButton) flags |= kKeyRButton;
  if (buttons & Qt::MiddleButton) flags |= kKeyMButton;
  if (keys & Qt::ShiftModifier) flags |= kKeyShift;
  if (keys & Qt::ControlModifier) flags |= kKeyControl;
  return flags;
}

class EditMouseSink : public CBrel_WinView::MouseSink {
 public:
  explicit EditMouseSink(CBrel_WinView& view)
      : port_(view), controller_(view.doc(), view.state(), port_, FormDialogs(view)) {}

  EditController& controller() { return controller_; }

  void LeftDown(CBrel_WinView&, QPoint client, Qt::KeyboardModifiers keys) override {
    controller_.OnLButtonDown(KeyFlags(Qt::LeftButton, keys), client.x(), client.y());
  }
  void LeftUp(CBrel_WinView&, QPoint client, Qt::KeyboardModifiers keys) override {
    controller_.OnLButtonUp(KeyFlags(Qt::NoButton, keys), client.x(), client.y());
  }
  void Move(CBrel_WinView&, QPoint client, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) override {
    controller_.OnMouseMove(KeyFlags(buttons, keys), client.x(), client.y());
  }
  void RightDown(CBrel_WinView&, QPoint client, Qt::KeyboardModifiers keys) override {
    controller_.OnRButtonDown(KeyFlags(Qt::RightButton, keys), client.x(), client.y());
  }

 private:
  QtEditPort port_;
  EditController controller_;
};

void PaintDragRect(CBrel_WinView& view, QImage& screen) {
  EditController* controller = EditControllerOf(view);
  if (!controller || !controller->DragRectShown()) return;
  const ViewRect& r = view.state().m_rcDragLast;
  QPainter painter(&screen);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
}

}  // namespace

void AttachEditController(CBrel_WinView& view) {
  view.SetMouseSink(std::make_unique<EditMouseSink>(view));
  view.SetOverlayPainter(PaintDragRect);
  RefreshEditPrompt(view);
}

EditController* EditControllerOf(CBrel_WinView& view) {
  auto* sink = dynamic_cast<EditMouseSink*>(view.mouseSink());
  return sink ? &sink->controller() : nullptr;
}

void RefreshEditPrompt(CBrel_WinView& view) {
  if (EditController* controller = EditControllerOf(view)) controller->Refresh();
}

void BindEditCommands(CommandRegistry& registry) {
  for (const EditCommand& command : EditModeCommands()) {
    const CommandInfo* info = nullptr;
    for (const CommandInfo& c : Commands())
      if (c.id == command.id) info = &c;
    if (!info) continue;
    const int id = command.id;
    registry.BindView(info->name, [id](CBrel_WinView& view) {
      if (EditController* controller = EditControllerOf(view)) controller->OnCommand(id);
    });
  }
}
