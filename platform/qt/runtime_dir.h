// The folder for the session's runtime files, which Qt asks for as it starts.
#pragma once

namespace brel {

// Call before creating the Qt application. With XDG_RUNTIME_DIR unset (a
// print service, a remote shell, a container) Qt warns and falls back to a
// folder of its own; this program takes that folder itself, made private to the
// user, so the warning (which the user can do nothing about) is not printed.
// Leaves the variable alone when it is set, and unset when the folder exists but
// is not the user's own private one: Qt's warning then tells what is wrong.
void ProvideRuntimeDir();

}  // namespace brel
