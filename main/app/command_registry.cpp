#include "main/app/command_registry.h"

#include <optional>
#include <set>
#include <string>

#include "main/app/command_table.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"

namespace {

// The commands that stay enabled while a computation with a progress box owns a
// document: they change no project and start no work. The close commands stay
// too; they say why they cannot close now.
bool RunsWhileBusy(const std::string& name) {
  static const std::set<std::string> commands = {
      "FileClose",     "AppExit",    "FilePrintSetup", "ViewToolBar", "ViewStatusBar", "WindowCascade",
      "WindowTile",    "WindowArrange", "HelpManual",  "HelpOverview", "AppAbout",
  };
  return commands.contains(name);
}

}  // namespace

void CommandRegistry::Bind(const std::string& name, Handler run, Predicate enabled, Predicate checked) {
  bindings_[name] = Binding{std::move(run), std::move(enabled), std::move(checked)};
}

void CommandRegistry::BindView(const std::string& name, ViewHandler run, ViewPredicate enabled,
                               ViewPredicate checked) {
  Predicate onView = [enabled](const CommandContext& c) { return c.view && (!enabled || enabled(*c.view)); };
  Predicate checkView;
  if (checked) checkView = [checked](const CommandContext& c) { return c.view && checked(*c.view); };
  Bind(
      name, [run](CommandContext& c) { run(*c.view); }, std::move(onView), std::move(checkView));
}

const CommandRegistry::Binding* CommandRegistry::Find(const std::string& name) const {
  auto found = bindings_.find(name);
  return found == bindings_.end() ? nullptr : &found->second;
}

std::vector<std::string> CommandRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, binding] : bindings_) names.push_back(name);
  return names;
}

bool CommandRegistry::IsEnabled(const std::string& name, const CommandContext& context) const {
  const Binding* binding = Find(name);
  if (!binding || (context.frame.busy().IsSet() && !RunsWhileBusy(name))) return false;
  return !binding->enabled || binding->enabled(context);
}

bool CommandRegistry::IsCheckable(const std::string& name) const {
  const Binding* binding = Find(name);
  return binding && binding->checked;
}

bool CommandRegistry::IsChecked(const std::string& name, const CommandContext& context) const {
  const Binding* binding = Find(name);
  return binding && binding->checked && binding->checked(context);
}

bool CommandRegistry::Run(const std::string& name, CommandContext& context) const {
  if (!IsEnabled(name, context)) return false;
  // What the command marked changed shows in every window of its project, once
  // it is done, also when it failed.
  const std::optional<std::string> failure =
      RunThenTell([&] { Find(name)->run(context); }, [&] { context.frame.TellChanges(); });
  if (!failure) return true;
  // Nothing escapes a command into the event loop: the command is named, the
  // view's mode ends, and the document stays open with its changes.
  const CommandInfo* command = FindCommand(name);
  const std::string operation = command ? CommandTip(*command) : name;
  if (context.view)
    context.view->editor().Abandon(operation, *failure);
  else
    ReportAbandoned(operation, *failure);
  return true;
}
