// CALC.DAT, the busy marker of the start-up directory, as the programs that
// start computations judge it. A run writes "1" and its data-set name and holds
// the file's advisory lock until it writes "0" again, so the lock, not the text,
// tells whether a computation is running: a "1" that no process holds locked was
// left by a run that was killed.
#pragma once

#include <filesystem>
#include <string>

namespace brel {

enum class CalcFlagState { Idle, Running, CannotOpen };

// The CALC.DAT of `startupDirectory` (an existing one in any letter case).
std::filesystem::path CalcFlagPath(const std::filesystem::path& startupDirectory);

// Judges the CALC.DAT of `startupDirectory`. Running when a process holds its
// lock; `runningName` then gets the first word of its second record (the data
// set's name, UTF-8). Idle otherwise: a stale "1" is rewritten "0", and a
// missing file is created holding "0". CannotOpen when the file cannot be opened
// for writing or created.
CalcFlagState JudgeCalcFlag(const std::filesystem::path& startupDirectory, std::string& runningName);

// The message for a CALC.DAT that cannot be opened: it names the full path.
std::string CalcFlagOpenFailure(const std::filesystem::path& startupDirectory);

}  // namespace brel
