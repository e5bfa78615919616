// The command names the modules bind and the names the menus and the tool bar
// use must meet: a misspelt name leaves a menu item silently disabled, or a
// handler nobody reaches.
#include <gtest/gtest.h>

#include "main/app/command_registry.h"
#include "main/app/command_table.h"

namespace {

TEST(CommandBindings, EveryBoundNameIsACommandAndEveryShownEntryIsBound) {
  CommandRegistry registry;
  BindAllCommands(registry);
  for (const std::string& name : registry.Names()) EXPECT_NE(FindCommand(name), nullptr) << "bound, not a command: " << name;

  MenuBar document = DocumentMenu();
  TrimDocumentMenu(document);
  struct Source {
    const char* what;
    std::vector<std::string> names;
  };
  std::vector<Source> sources = {{"menu without a project", {}}, {"menu of a project", {}}, {"tool bar", {}}};
  for (const MenuNode& node : NoDocumentMenu()) node.CollectCommands(sources[0].names);
  for (const MenuNode& node : document) node.CollectCommands(sources[1].names);
  for (const char* name : ToolBarLayout())
    if (*name) sources[2].names.push_back(name);
  for (const Source& source : sources) {
    EXPECT_FALSE(source.names.empty()) << source.what;
    for (const std::string& name : source.names) {
      EXPECT_NE(FindCommand(name), nullptr) << source.what << ": not a command: " << name;
      EXPECT_NE(registry.Find(name), nullptr) << source.what << ": not bound: " << name;
    }
  }
}

}  // namespace
