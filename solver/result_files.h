// The result files of a data set, beside it under its name: the result table
// and the summary that a wave run of a solver library writes, and the marker
// by which the main program knows that the table is newer than the results its
// project holds (written after a normal end by whoever started the run: the
// main program or the batch runner; the whole protocol is told in
// solver/result_run.h). The solver libraries and both programs name them from
// here. Header only, like the parameter record: the batch
// runner links no more than the platform and the solver libraries.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"

inline constexpr const char* kResultTableExtension = ".kka";
inline constexpr const char* kRunSummaryExtension = ".elm";
inline constexpr const char* kResultMarkerExtension = ".yno";

// The files a run replaces in `directory` for data set `name`: the result
// table, the summary and the marker that goes with the table.
inline std::vector<std::filesystem::path> ResultFiles(const std::filesystem::path& directory,
                                                      const std::string& name) {
  return {directory / (name + kResultTableExtension), directory / (name + kRunSummaryExtension),
          directory / (name + kResultMarkerExtension)};
}

// The marker vouches for one table. Its first line is "2", as it has always
// been: the data set's results are pending. The lines after it name the table
// the run left, so that no other table (another data set's, one copied or
// linked in, one changed since) passes for the run's:
//   brel result table 1
//   <data set name>
//   <the table's size> <its digest, brel::Fnv1a64, 16 hex digits>
inline constexpr const char* kResultMarkerTag = "brel result table 1";

// The table of data set `name` in `directory` (its name in any case).
inline std::filesystem::path ResultTablePath(const std::filesystem::path& directory, const std::string& name) {
  return brel::ResolveNoCase(directory / (name + kResultTableExtension));
}
inline std::filesystem::path ResultMarkerPath(const std::filesystem::path& directory, const std::string& name) {
  return brel::ResolveNoCase(directory / (name + kResultMarkerExtension));
}

// The marker's text for data set `name` whose table is `table`.
inline std::string ResultMarkerText(const std::string& name, const brel::FileDigest& table) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(table.digest));
  return std::string("2\r\n") + kResultMarkerTag + "\r\n" + name + "\r\n" + std::to_string(table.size) + " " +
         digest + "\r\n";
}

// Writes the marker that says the data set's result table, as it is now, is
// newer than the results its project holds; false when the table cannot be
// read or the marker cannot be written. A run writes it once it has ended
// normally, before it lets the previous table go (ResultRun::End); a Save As
// writes the copy's own.
inline bool WriteResultMarker(const std::filesystem::path& directory, const std::string& name) {
  const std::optional<brel::FileDigest> table = brel::DigestOf(ResultTablePath(directory, name));
  return table && brel::WriteFileAtomically(ResultMarkerPath(directory, name), [&](std::ostream& out) {
           return static_cast<bool>(out << ResultMarkerText(name, *table));
         });
}

// What stands under a data set's marker name.
enum class ResultMarker {
  kNone,            // nothing: no run's results are pending
  kVouches,         // the marker of the table that is there
  kNoFile,          // no regular file (a folder, a named pipe, a symbolic link)
  kOtherTable,      // a marker of no table, of another data set's, or of a table changed since
  kTableNoFile,     // the table under the data set's name is no regular file (a named pipe, a folder)
  kEarlierVersion,  // "2" alone, as an earlier version wrote it: it names no table
};

// Whether a marker is there that brings nothing in as it stands.
inline bool RefusesResults(ResultMarker found) {
  return found != ResultMarker::kNone && found != ResultMarker::kVouches;
}

// The one judgement of a marker, its versions included.
inline ResultMarker CheckResultMarker(const std::filesystem::path& directory, const std::string& name) {
  const std::filesystem::path marker = ResultMarkerPath(directory, name);
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::symlink_status(marker, ec).type();
  if (type == std::filesystem::file_type::not_found) return ResultMarker::kNone;
  if (type != std::filesystem::file_type::regular) return ResultMarker::kNoFile;
  constexpr std::uintmax_t kMarkerBytes = 1 << 20;
  const std::optional<std::string> said = brel::ReadRegularFile(marker, kMarkerBytes);
  if (said && (*said == "2\r\n" || *said == "2\n" || *said == "2")) return ResultMarker::kEarlierVersion;
  const std::filesystem::path tablePath = ResultTablePath(directory, name);
  const std::filesystem::file_type tableType = std::filesystem::status(tablePath, ec).type();
  if (tableType != std::filesystem::file_type::not_found && tableType != std::filesystem::file_type::regular)
    return ResultMarker::kTableNoFile;
  const std::optional<brel::FileDigest> table = brel::DigestOf(tablePath);
  return said && table && *said == ResultMarkerText(name, *table) ? ResultMarker::kVouches : ResultMarker::kOtherTable;
}

// The user's message for a marker that vouches for nothing: it names the
// marker and says that no result is read in.
inline std::string ResultMarkerRefusalText(const std::filesystem::path& directory, const std::string& name,
                                           ResultMarker found) {
  const std::string marker = ResultMarkerPath(directory, name).string();
  const std::string table = ResultTablePath(directory, name).filename().string();
  const std::string keep = "\n計算結果は読み込みません。中身を確かめて、不要なら削除してください。";
  switch (found) {
    case ResultMarker::kNoFile:
      return marker + " は通常のファイルではないため、計算結果の目印とは見なしません。" + keep;
    case ResultMarker::kTableNoFile:
      return ResultTablePath(directory, name).string() +
             " は通常のファイルではありません（名前付きパイプやフォルダーなど）。計算結果の表として読めないため、"
             "計算結果は読み込みません。中身を確かめて、不要なら削除してください。";
    case ResultMarker::kEarlierVersion:
      return marker + " は以前の版が書いた目印（\"2\" の1行だけ）で、どの計算結果ファイル(" + table +
             ")の目印かを示していないため、そのままでは読み込みません。\nｺﾝﾀｰ発生 のとき、表がこのﾌﾟﾛｼﾞｪｸﾄの計算領域"
             "と合い、計算条件(.pnz)がﾌﾟﾛｼﾞｪｸﾄと同じなら、読み込むかどうかをお聞きします。";
    default:
      return marker + " は、いまの計算結果ファイル(" + table +
             ")を書いた計算の目印ではありません（別のデータのものか、表がその後に変わっています）。" + keep;
  }
}
