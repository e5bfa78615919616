// The Qt side of a view's editing: the port through which the steps reach the
// window (prompt pane, cursor, repaints, the height pop-up), the element dialogs
// they ask for values, the key flags of Qt's mouse events, and the mode
// commands of the menus, bound by name.
#pragma once

#include <memory>

#include <Qt>

#include "main/edit/edit_context.h"

class CBrel_WinView;
class CommandRegistry;

std::unique_ptr<EditPort> MakeEditPort(CBrel_WinView& view);
EditDialogs ElementDialogs(CBrel_WinView& view);
// Windows-style key flags of a mouse event.
unsigned EditKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);

// Shows the prompt and cursor of the view's current mode.
void RefreshEditPrompt(CBrel_WinView& view);

void BindEditCommands(CommandRegistry& registry);
