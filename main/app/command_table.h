// The program's commands as data: every command with its resource number, menu
// caption and status-bar prompt, the two menu bars (no project open / project
// open), the height pop-up, the tool bar, the accelerators and the status panes.
// A command is named after its handler without the "On" (OnZoomIn -> "ZoomIn");
// the framework's own commands are named FileNew, FileOpen, AppExit and so on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/view/edit_mode.h"
#include "platform/lock_keys.h"

struct CommandInfo {
  const char* name;
  int id;               // the resource number the command has always had
  const char* caption;  // menu text with its & mnemonic, without the accelerator
  const char* prompt;   // status-bar prompt; empty when the command has none
  const char* tip;      // tool tip; empty: the caption without its mnemonic
};

const std::vector<CommandInfo>& Commands();
const CommandInfo* FindCommand(std::string_view name);
// The tool tip of a command: its own, else its caption without "(&X)" or "&".
std::string CommandTip(const CommandInfo& command);

struct MenuNode {
  enum class Kind { Command, Popup, Separator, RecentFiles, WindowList };
  Kind kind = Kind::Command;
  std::string command;  // Command items
  std::string caption;  // Popup captions
  std::vector<MenuNode> items;

  // Removes every Command item naming `name`, at any depth. True when one was found.
  bool RemoveCommand(std::string_view name);
  // The Command names in this subtree, depth first.
  void CollectCommands(std::vector<std::string>& out) const;
};
using MenuBar = std::vector<MenuNode>;

// The menu bar while no project is open, and the one of an open project.
MenuBar NoDocumentMenu();
MenuBar DocumentMenu();
// The height pop-up of Ctrl+left click: one item whose caption the view replaces.
MenuNode HeightPopupMenu();
inline constexpr const char* kHeightPopupCommand = "HeightValue";

// The trimming at start-up: the tools menu loses its transmissivity submenu, the
// edit menu and the Dummy item go, and so do the transmissivity display toggle
// and the EQJ import. Their commands stay bound; the menus only no longer reach
// them.
void TrimDocumentMenu(MenuBar& bar);

// The commands of the tool bar buttons in order; an empty name is a separator.
const std::vector<const char*>& ToolBarLayout();

struct Accelerator {
  const char* keys;  // a key sequence in Qt's portable text form
  const char* command;
};
const std::vector<Accelerator>& Accelerators();

struct StatusPane {
  const char* name;
  const char* sizingText;  // the pane is as wide as this text; empty for the stretching prompt pane
  bool brel::LockKeys::*lock = nullptr;  // the lock a key indicator pane shows; null for the others
};
const std::vector<StatusPane>& StatusPanes();

inline constexpr const char* kAppTitle = "波浪変形(非定常緩勾配方程式)";
inline constexpr const char* kProjectFilter = "ZVK ﾌｧｲﾙ (*.zvk)";
inline constexpr const char* kRecentPlaceholder = "最近使ったﾌｧｲﾙ";
inline constexpr int kRecentFileCount = 4;
