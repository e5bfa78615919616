// Collects every module's commands. One line per module.
#include "main/app/command_registry.h"

// Fills one command registry with every module's commands by calling each module's bind function
// in turn, file commands first and edit commands last.
void BindFileCommands(CommandRegistry& registry);
void BindViewCommands(CommandRegistry& registry);
void BindWindowCommands(CommandRegistry& registry);
void BindHelpCommands(CommandRegistry& registry);
void BindComputeCommands(CommandRegistry& registry);
void BindCalcCommands(CommandRegistry& registry);
void BindPrintCommands(CommandRegistry& registry);
void BindOutputCommands(CommandRegistry& registry);
void BindEditCommands(CommandRegistry& registry);

void BindAllCommands(CommandRegistry& registry) {
  // Bind overwrites any earlier binding of the same name, so a command bound by two modules keeps
  // the later module's handler.
  BindFileCommands(registry);
  BindViewCommands(registry);
  BindWindowCommands(registry);
  BindHelpCommands(registry);
  BindComputeCommands(registry);
  BindCalcCommands(registry);
  BindPrintCommands(registry);
  BindOutputCommands(registry);
  BindEditCommands(registry);
}
