// UI text from the program's own UTF-8 strings: captions, prompts, messages and
// paths shown in a widget.
#pragma once

#include <QString>

#include <string>

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
