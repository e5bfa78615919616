// UI text from the program's own UTF-8 strings: captions, prompts, messages and
// paths shown in a widget; and back from a chosen file name to a path.
#pragma once

#include <QString>

#include <filesystem>
#include <string>

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
inline std::filesystem::path PathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }
