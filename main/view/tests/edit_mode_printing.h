// Test failures name a mode by its number, as the mode tables list it (a
// scoped enum would otherwise print as raw bytes).
#pragma once

#include <ostream>

#include "main/view/view_state.h"

inline void PrintTo(EditMode mode, std::ostream* os) { *os << static_cast<int>(mode); }
inline void PrintTo(const EditModeValue& mode, std::ostream* os) { PrintTo(EditMode{mode}, os); }
