// The digitizer on a view window: reading set-up, point and line reading, and
// the tablet's serial port, kept in the program's settings.
#pragma once

class CBrel_WinView;
class CommandRegistry;

// Stops the view's reading when the view has left the reading modes (another
// mode command, a right click); the mode it left for stays.
void StopDigitizerOutsideItsModes(CBrel_WinView& view);

void BindDigitizerCommands(CommandRegistry& registry);
