// The Qt backend of the message and progress services (platform/ui.h) and of
// the file dialogs (platform/file_dialog.h).
//
// Windows live on the GUI thread only. Calls from another thread (a solver run
// on a worker thread) are carried over: updates are queued, questions and
// message boxes block the caller until answered, and the Cancel button sets a
// flag the caller polls. Calls on the GUI thread itself run directly and let
// pending events through, so a window that runs a long job keeps repainting.
// The GUI thread must keep its event loop running while another thread uses a
// box.
#pragma once

class QRect;
class QWidget;

namespace brel {

// Call on the GUI thread right after creating the QApplication: installs the
// services and puts LC_NUMERIC back to "C" (Qt sets the locale from the
// environment). The services stay until UninstallQtUi().
void InstallQtUi();
// Puts the headless services back (before the QApplication goes).
void UninstallQtUi();

// The program's main window: progress boxes and messages (when no progress box
// is up) open as its transient children, so they stay above it and go with it.
// Null (the default) opens them as free windows. The owner is forgotten when
// it is deleted.
void SetDialogOwner(QWidget* owner);

// While set, message boxes open beside this area of the screen (global
// coordinates: the lines a question asks about), not over it; an empty area
// (the default) lets them open over their owner.
void KeepMessagesClearOf(const QRect& area);

}  // namespace brel
