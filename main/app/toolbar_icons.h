// The pictures of the tool bar buttons, drawn in code on a 16 x 15 grid with
// one palette and 1-pixel strokes. Each icon holds the picture at 1x and 2x,
// so high-density screens get it sharp; the greyed look of a disabled button
// is left to the icon.
#pragma once

#include <QIcon>
#include <QSize>

#include <string_view>

inline constexpr QSize kToolIconSize(16, 15);

// The button picture of the command `name`; a null icon for a command the tool
// bar does not show.
QIcon ToolBarIcon(std::string_view name);
