// Finishing touches that every dialog of the suite gets when it first shows,
// whoever made it (our own dialogs, message boxes, Qt's file and print dialogs).
#pragma once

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

}  // namespace brel
