// Start-up and end of the main program, without windows: the process-wide values
// fixed at start-up and the defaults file.
#pragma once

#include <filesystem>
#include <string>

#include "main/model/document.h"
#include "platform/text.h"

struct ApplicationState {
  DocumentContext document;       // every document is built on it: keep it in place
  std::string versionText;  // the first line of SYSVER.DAT (UTF-8); empty when missing
};

inline constexpr const char* kVersionFileName = "SYSVER.DAT";
inline constexpr const char* kContourSwitchFileName = "CNTSW";
inline constexpr const char* kCalcFlagFileName = "CALC.DAT";

// The first half of the program's start-up, before the main window exists: the
// start-up directory and the start-up defaults from the defaults file (built-in
// ones when it is missing).
void StartApplication(ApplicationState& state);

// The second half, once the main window is shown: CALC.DAT reset to "0", the
// version text (a message when SYSVER.DAT is missing) and the contour-text
// switch (0 when CNTSW is missing).
void ReadStartupFiles(ApplicationState& state);

// At program end: writes the start-up defaults back to the defaults file in the
// start-up directory. False (and `error` set) when it could not be written.
bool FinishApplication(const ApplicationState& state, std::string* error = nullptr);

// CALC.DAT in `directory` set to "0" (no computation running). A computation
// that holds the file's lock is left alone, and a link there is never written
// through. False when the file was not written.
bool ResetCalcFlag(const std::filesystem::path& directory);

// The text of the version box (UTF-8).
std::string VersionBoxText(const ApplicationState& state);
