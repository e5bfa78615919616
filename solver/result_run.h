// The run protocol: how a wave run replaces a data set's results, so that a
// table never passes for another run's and a program killed at any point
// leaves the data set as the last finished step left it. Read this first. Both
// programs that start runs go through ResultRun: the main program
// (CWaveComputation, main/compute/wave_computation.cpp) and the batch runner
// (CBatchRunner::RunNextBatchEntry, batch/batch_runner.cpp). The mechanism
// under it is brel::SetAsideFiles (platform/files.h).
//
// The files, beside the data set (named in solver/result_files.h):
//   <name>.kka   the result table the solver library writes (in full under a
//                temporary name, renamed in place once complete)
//   <name>.elm   the run's summary, also the library's
//   <name>.yno   the marker: the table there ended a run normally and is newer
//                than the results the project holds; it names the data set,
//                the table's size and digest and the digest of the conditions
//                the run read from <name>.cal and <name>.pnz (ResultMarkerText)
//   .<name>.kka.kept, .<name>.elm.kept, .<name>.yno.kept
//                a previous file, hidden while a run goes
//   .<name>.kka.aside
//                the record of the set-aside: the folder and each previous
//                file's size and time, or that there was none; then each file
//                the run puts in place, by its identity (NoteMadeFile); locked
//                while the run's program lives; ".settled" once the run has
//                ended normally
//
// In order:
// 1. Set-aside (Begin, by whoever starts the run, once CALC.DAT says no run is
//    going). What a killed run of the data set left aside comes back first (as
//    in 6). The set-aside's record is written in full and locked before
//    anything moves; then each previous file goes under its hidden name.
//    Refused, with nothing moved, while a live run (of this program or
//    another) holds the record, or where a hidden file this program did not
//    set aside stands in the way. From here on the locked record tells a live
//    run from one a killed program left.
// 2. Record: the solver's parameter record (solver/param_block.h) names the
//    data set's folder and name and the start-up directory (SetRunPaths); the
//    run writes its result files there and nowhere else.
// 3. Run: the solver library holds CALC.DAT (platform/calc_flag.h) and writes
//    the table and the summary, each noted in the record before it takes its
//    name. Killed here (or before 5): the next recovery puts the previous
//    files back and removes what the run made (only the very files the record
//    notes: one put there since is kept and named), its half-written
//    temporary files too. Every file of the run is written under its own name
//    (brel::Links::kNever): a link or a named pipe there is replaced.
// 4. Marker (End, a normal end only): written from the table as it is now and
//    the conditions the run read at 1, before the previous table is let go. A marker that cannot be written
//    makes the end no new result: the previous files come back.
// 5. Settle (End): after a normal end the record says so first (synced, then
//    renamed ".settled"), then the previous files go; killed after the record
//    says so, the next recovery only finishes removing them, and the new table
//    with its marker stays for the import. Any other end puts the previous
//    files back over what the run left. A ResultRun dropped before End puts
//    them back as well.
//    Who ends a run: the batch runner as soon as the library returns. The main
//    program's worker thread ends a stop at once; a normal end waits until
//    CWaveComputation::SettleEndedRun has read the table: a table the import
//    would refuse, or depths discarded while the run went, end it as a stop,
//    and a test run (data set "test" in the start-up directory, which no project
//    imports) keeps its files without a marker.
// 6. Recovery (Recover; Begin does it too): the main program at a project's
//    opening (CWaveComputation::RecoverInterruptedRun) puts back what a killed
//    run left aside, and names the hidden files there that this program did not
//    set aside; they are left where they are. A record still locked belongs to
//    a live run and is left alone.
// 7. Import (main program: the run's end in main/compute/wave_computation.cpp,
//    the import in main/compute/wave_import.cpp): a marker that
//    vouches for the table there (CheckResultMarker) makes the project's
//    results pending: SettleEndedRun for its own run, RecoverInterruptedRun for
//    one a killed program or the batch left, HearOtherRunsEnd for a batch run's
//    end while the project is open. ImportWaveResults reads the table in, saves
//    the project and only then removes the marker. A marker that vouches for no
//    table of the data set (another's, a table changed since, no regular file,
//    a table computed with conditions other than the project's, an earlier
//    version's marker) is named (ResultMarkerRefusalText) and brings nothing in. The document
//    (main/model/document.cpp) refuses to print results not yet imported
//    (SheetShowsItsResults), writes the copy's own marker on Save As
//    (SaveUnderName), and drops the marker with the depths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "solver/result_files.h"

namespace brel {

// What both programs say when the marker of a normal end cannot be written
// (caption "YNO").
inline constexpr const char* kResultMarkerFailureText = "YNO：ファイル作成に失敗しました";

// One run of data set `name` in `directory`, from the set-aside of its previous
// result files to the end that settles them.
class ResultRun {
 public:
  enum class Ending {
    kNormal,    // the run's table is the data set's new result: marker, then settle
    kUnmarked,  // ended normally, but no project takes the table in: settle, no marker
    kStopped,   // stopped, failed, diverged, or left a table that is no result
  };

  // Sets the previous result files aside for the run. Empty, with `refusal`
  // set to the user's message, when they cannot be (nothing has moved then).
  static std::optional<ResultRun> Begin(const std::filesystem::path& directory, const std::string& name,
                                        std::string* refusal) {
    brel::SetAsideRefusal why;
    std::optional<brel::SetAsideFiles> previous = brel::SetAsideFiles::Take(ResultFiles(directory, name), &why);
    if (!previous) {
      if (refusal) *refusal = brel::SetAsideRefusalText(why);
      return std::nullopt;
    }
    // The conditions the run reads: the marker of its normal end vouches for them.
    return ResultRun(std::move(*previous), directory, name, ConditionsOnDisk(directory, name));
  }

  // Ends the run: true when the run's files are now the data set's; false
  // when the previous files are back (a stop, or a normal end whose marker
  // could not be written). A run ends once: a later call changes nothing and
  // says what the first did (it would write a marker for whatever table
  // stands there by then).
  bool End(Ending ending) {
    if (!kept_) {
      kept_ = ending == Ending::kUnmarked ||
              (ending == Ending::kNormal && WriteResultMarker(directory_, name_, conditions_));
      previous_.Settle(*kept_);
    }
    return *kept_;
  }

  // Puts back what a killed run of the data set left aside. The user's message
  // naming the hidden files there that were left alone (the previous results
  // of a copied or moved folder, with how to get them back) and the files the
  // run did not make that were kept; empty when none.
  static std::string Recover(const std::filesystem::path& directory, const std::string& name) {
    return brel::AbandonedFilesText(brel::RestoreAbandonedFiles(ResultFiles(directory, name)));
  }

 private:
  ResultRun(brel::SetAsideFiles previous, std::filesystem::path directory, std::string name,
            std::uint64_t conditions)
      : previous_(std::move(previous)),
        directory_(std::move(directory)),
        name_(std::move(name)),
        conditions_(conditions) {}
  brel::SetAsideFiles previous_;
  std::filesystem::path directory_;
  std::string name_;
  std::uint64_t conditions_;  // of the files the run reads
  std::optional<bool> kept_;  // what End said, once it has
};

}  // namespace brel
