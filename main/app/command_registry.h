// Where the program's modules attach their commands.
//
// Every command of the menus, the tool bar and the accelerators is named in
// command_table.h. A module binds a handler (and, when it needs them, an enabled
// and a checked predicate) to such a name in a function of its own:
//
//   void BindEditCommands(CommandRegistry& registry) {
//     registry.BindView("AddPointMode", [](CBrel_WinView& view) { ... });
//   }
//
// and adds one line calling it to BindAllCommands() in command_bindings.cpp.
// A command with no handler shows disabled. BindView handlers run on the active
// child window's view and are disabled while no project is open; Bind handlers
// get the main frame and the active view (null when none).
//
// The view widget (view_widget.h) gives a handler the view state, the document,
// Redraw() and the main frame; mouse events reach the edit controller through
// the view's MouseSink (see view_widget.h).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class CMainFrame;
class CBrel_WinView;

struct CommandContext {
  CMainFrame& frame;
  CBrel_WinView* view;  // the active child window's view; null when no project is open
};

class CommandRegistry {
 public:
  using Handler = std::function<void(CommandContext&)>;
  using Predicate = std::function<bool(const CommandContext&)>;
  using ViewHandler = std::function<void(CBrel_WinView&)>;
  using ViewPredicate = std::function<bool(const CBrel_WinView&)>;

  struct Binding {
    Handler run;
    Predicate enabled;  // empty: always enabled
    Predicate checked;  // empty: never checked (and the item is not checkable)
  };

  // Binding a name again replaces its binding.
  void Bind(const std::string& name, Handler run, Predicate enabled = {}, Predicate checked = {});
  void BindView(const std::string& name, ViewHandler run, ViewPredicate enabled = {}, ViewPredicate checked = {});

  const Binding* Find(const std::string& name) const;
  // Every bound name, in order.
  std::vector<std::string> Names() const;
  // Whether a command may run now: bound, enabled by its own predicate and,
  // while the frame's busy flag is set, one of the few that change no project.
  bool IsEnabled(const std::string& name, const CommandContext& context) const;
  bool IsCheckable(const std::string& name) const;
  bool IsChecked(const std::string& name, const CommandContext& context) const;
  // Runs the command when it is bound and enabled; true when it ran.
  bool Run(const std::string& name, CommandContext& context) const;

 private:
  std::map<std::string, Binding> bindings_;
};

// Every module's Bind... function, called once when the main frame is built.
void BindAllCommands(CommandRegistry& registry);
