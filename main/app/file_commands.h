// The file menu: new, open, close, save, save as, exit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "main/app/command_registry.h"

class CBrel_WinDoc;

inline constexpr const char* kDataFileFilter = "ﾃﾞｰﾀﾌｧｲﾙ (*.zvk)";

// The folder a file dialog of a project starts in: the project's own folder,
// else, for a project never saved, the folder of the drawing or table last read
// into it (`importedFrom`), else the folder of the project last opened or saved
// (the newest of `recent` that still exists), else the home folder. Never the
// program's own work directory (`ownFolder`), which is hidden and holds no
// projects of the user.
std::filesystem::path DialogFolder(const CBrel_WinDoc* doc, const std::filesystem::path& importedFrom,
                                   const std::vector<std::filesystem::path>& recent, const std::filesystem::path& home,
                                   const std::filesystem::path& ownFolder);

void BindFileCommands(CommandRegistry& registry);
