// The settings service over an INI file, through QSettings.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/settings.h"

namespace brel {

std::unique_ptr<Settings> OpenIniSettings(const std::filesystem::path& file);

}  // namespace brel
