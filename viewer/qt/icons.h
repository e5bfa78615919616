// The viewer's pictures: the program icon and the 16 x 16 tool-bar buttons,
// drawn in code.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace brel::viewer {

// A coloured surface over its grid.
QPixmap PictorIcon(int size);
// The button of the command `id`; an empty icon for a command without one.
QIcon CommandIcon(int id);

}  // namespace brel::viewer
