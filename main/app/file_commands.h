// The file menu: new, open, close, save, save as, exit.
#pragma once

#include <filesystem>
#include <string>

#include "main/app/command_registry.h"

class CBrel_WinDoc;

inline constexpr const char* kDataFileFilter = "ﾃﾞｰﾀﾌｧｲﾙ (*.zvk)";

// Where Save As starts: "無題.zvk" in the start-up directory for a project never
// saved, else the project's own name in its folder.
struct SaveAsProposal {
  std::filesystem::path directory;
  std::string fileName;
};
SaveAsProposal ProposeSaveAs(const CBrel_WinDoc& doc, const std::filesystem::path& startupDirectory);

void BindFileCommands(CommandRegistry& registry);
