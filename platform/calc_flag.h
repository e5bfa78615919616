// CALC.DAT, the busy marker of the start-up directory, as the programs that
// start computations judge it. A run writes "1", its data-set name and, as a
// third record, whose run it is (CalcFlagOwnerRecord), and holds the file's
// advisory lock until it writes "0" again. The lock tells whether a computation
// is running; a "1" that no process holds locked is a run's only while its
// owner still lives (a file system that keeps no locks), else it was left by a
// run that was killed. Readers of the first two records alone read the file
// as before.
#pragma once

#include <filesystem>
#include <string>

namespace brel {

enum class CalcFlagState { Idle, Running, CannotOpen };

// The CALC.DAT of `startupDirectory` (an existing one in any letter case).
std::filesystem::path CalcFlagPath(const std::filesystem::path& startupDirectory);

// Judges the CALC.DAT of `startupDirectory`. Running when a process holds its
// lock, or when it reads "1" for an owner that still lives; `runningName` then
// gets the first word of its second record (the data set's name, UTF-8). Idle
// otherwise: a missing file is created holding "0". A "1" left by a run whose
// owner is gone is rewritten "0" where `cleared` is given (a program about to
// start a run), which then gets the note for the user naming that run; other
// readers leave it for them. A "1" whose owner lives but holds no lock is
// Running, and `unlockedOwner`, where given, gets the note for the user naming
// that process (its number, program and user) and how to clear the flag.
// CannotOpen when the file cannot be opened for writing or created, or is no
// regular file of its own (a symbolic link is never followed).
CalcFlagState JudgeCalcFlag(const std::filesystem::path& startupDirectory, std::string& runningName,
                            std::string* cleared = nullptr, std::string* unlockedOwner = nullptr);

// Opens (creating it where missing) the CALC.DAT of `startupDirectory` for
// reading and writing: never through a symbolic link, never a named pipe or
// anything else that is no regular file. -1 when it cannot.
int OpenCalcFlag(const std::filesystem::path& startupDirectory);

// This process as CALC.DAT's third record names a run's owner: its process
// number, the machine's boot and the process's start, "pid boot start".
std::string CalcFlagOwnerRecord();

// The message for a CALC.DAT that cannot be opened: it names the full path
// and, for a link or another thing that is no file, what stands there.
std::string CalcFlagOpenFailure(const std::filesystem::path& startupDirectory);

}  // namespace brel
