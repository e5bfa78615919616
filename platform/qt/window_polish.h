// Finishing touches that every dialog of the suite gets when it first shows,
// whoever made it (our own dialogs, message boxes, Qt's file and print dialogs).
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QWidget;

namespace brel {

// A message box's title bar: its caption and a close button, no minimise or
// maximise button.
inline constexpr Qt::WindowFlags kMessageBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint;

// Installs the application-wide filter; InstallQtUi() calls it.
void InstallWindowPolish();

// The width a top-level window needs so that the window manager's title bar
// shows `title` whole: the title measured with the application's font plus
// room for the bar's icon and buttons.
int TitleBarWidth(const QString& title);

// The room a window manager's frame takes around a window: the frame the window
// has once it is on the screen, before that the title bar and borders reckoned
// from the title font.
QMargins FrameMargins(const QWidget& window);

// Every window of the suite opens inside the available area of its screen
// (above a panel at the bottom, for one): shrunk where it is larger, moved
// where it reaches out. A main window that nobody placed opens in the middle.
void KeepInAvailableArea(QWidget& window);

// A dialog that opens on a mouse click lies clear of the pointer, so that the
// click (or the next) cannot land on one of its controls; it stays in the
// available area.
void KeepClearOfPointer(QWidget& dialog, QPoint pointer);
// The same for what a dialog asks about (a selection on the screen, global
// coordinates): the dialog opens beside it, not over it.
void KeepClearOf(QWidget& dialog, const QRect& covered);

}  // namespace brel
