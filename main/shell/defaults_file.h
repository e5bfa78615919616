// The defaults file PARAINI.DAT: the user's default conditions (the start-up
// project record and computation area) kept from one run to the next.
//
// 26 text lines in CP932, numbers separated by commas, reals with six decimals.
#pragma once

#include <filesystem>
#include <string>

#include "main/model/project_record.h"

inline constexpr const char* kDefaultsFileName = "PARAINI.DAT";

// The version written on the first line. From version 3 on the second line also
// carries the period superposition order.
inline constexpr int kDefaultsFileVersion = 3;

// Reads `file` into `inf` and `area`, which the caller fills with the built-in
// defaults first. A field the file lacks, cannot be read or holds out of its
// range keeps the value it had, so a short or damaged file changes only what it
// holds correctly. Numbers are split at commas and blanks; a compass text longer
// than its 126-byte field is cut without disturbing the lines after it. False,
// with nothing changed, when the file does not exist or cannot be read.
bool ReadDefaultsFile(const std::filesystem::path& file, CBrel_Inf& inf, CCalArea& area);

// Writes the 26 lines with CR LF through a temporary file, so that a failed write
// leaves the old file as it was. False (and `error` set) on failure.
bool WriteDefaultsFile(const std::filesystem::path& file, const CBrel_Inf& inf, const CCalArea& area,
                       std::string* error = nullptr);
