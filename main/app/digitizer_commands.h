// The digitizer on a view window: reading set-up, point and line reading, and
// the tablet's serial port, kept in the program's settings.
#pragma once

class CBrel_WinView;
class CommandRegistry;

void BindDigitizerCommands(CommandRegistry& registry);
