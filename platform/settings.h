// A program's remembered settings (the recent files, the tablet's port): text
// values by group and key, kept in one INI file of the start-up directory. The
// Qt backend (platform/qt/settings_qt.h) opens the file.
#pragma once

#include <string>
#include <string_view>

namespace brel {

class Settings {
 public:
  virtual ~Settings() = default;
  // The value of `key` in `group`; `fallback` when it has none.
  virtual std::string Value(std::string_view group, std::string_view key, std::string_view fallback) const = 0;
  virtual void SetValue(std::string_view group, std::string_view key, std::string_view value) = 0;
  // Every key of `group` removed.
  virtual void RemoveGroup(std::string_view group) = 0;

  // A whole number; `fallback` when the value is missing or not a number.
  int IntValue(std::string_view group, std::string_view key, int fallback) const;
  void SetIntValue(std::string_view group, std::string_view key, int value);
};

}  // namespace brel
