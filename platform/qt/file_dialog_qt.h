// The Qt backend of the file dialogs (platform/file_dialog.h): a modal
// QFileDialog over the active window. InstallQtUi() installs it with the other
// user services.
#pragma once

namespace brel {

void InstallQtFileDialogs();
void UninstallQtFileDialogs();

}  // namespace brel
