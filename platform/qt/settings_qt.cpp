/*
 * Keeps settings in one INI file through QSettings, addressing each value as "group/key" so a
 * group becomes an INI section; strings go in and come out as UTF-8.
 */
#include "platform/qt/settings_qt.h"

#include <QSettings>
#include <QString>

namespace brel {
namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString KeyOf(std::string_view group, std::string_view key) { return Text(group) + QLatin1Char('/') + Text(key); }

class IniSettings : public Settings {
 public:
  explicit IniSettings(const std::filesystem::path& file)
      : settings_(QString::fromStdString(file.string()), QSettings::IniFormat) {}

  std::string Value(std::string_view group, std::string_view key, std::string_view fallback) const override {
    const QVariant value = settings_.value(KeyOf(group, key));
    // An absent key gives an invalid QVariant and so the fallback; a key stored with an empty
    // value gives the empty string, not the fallback.
    return value.isValid() ? value.toString().toStdString() : std::string(fallback);
  }
  void SetValue(std::string_view group, std::string_view key, std::string_view value) override {
    settings_.setValue(KeyOf(group, key), Text(value));
  }
  // Removing the bare group name removes every key stored under it.
  void RemoveGroup(std::string_view group) override { settings_.remove(Text(group)); }

 private:
  QSettings settings_;
};

}  // namespace

std::unique_ptr<Settings> OpenIniSettings(const std::filesystem::path& file) {
  return std::make_unique<IniSettings>(file);
}

}  // namespace brel
