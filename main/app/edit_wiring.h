// The edit controller on a view window: the view's mouse goes to it, its prompt
// to the status bar's prompt pane, its cursor to the window, its drag rectangle
// into the overlay; its input dialogs are small number forms. The mode commands
// of the menus are bound by name.
#pragma once

class CBrel_WinView;
class CommandRegistry;
class EditController;

// Gives the view its edit controller (once, when the view is made).
void AttachEditController(CBrel_WinView& view);
// The view's controller; null for a view without one.
EditController* EditControllerOf(CBrel_WinView& view);
// Shows the prompt and cursor of the view's current mode.
void RefreshEditPrompt(CBrel_WinView& view);

void BindEditCommands(CommandRegistry& registry);
