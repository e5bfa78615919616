// The result files of a data set, beside it under its name: the result table
// and the summary that a wave run of a solver library writes, and the marker
// by which the main program knows that the table is newer than the results its
// project holds (written after a normal end by whoever started the run: the
// main program or the batch runner; the whole protocol is told in
// solver/result_run.h). The solver libraries and both programs name them from
// here. Header only, like the parameter record: the batch
// runner links no more than the platform and the solver libraries.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

// The marker vouches for one table and the conditions it was computed with.
// Its first line is "2", as it has always been: the data set's results are
// pending. The lines after it name the table the run left, so that no other
// table (another data set's, one copied or linked in, one changed since)
// passes for the run's, and the conditions the run read, so that a table of
// another variant of the same name (copied with its marker) does not either:
//   brel result table 2
//   <data set name>
//   <the table's size> <its digest, brel::Fnv1a64, 16 hex digits>
//   <the conditions' digest (ConditionsDigest), 16 hex digits>
// Markers of earlier versions ("2" alone, written by the batch before markers
// named their table; "brel result table 1", without the conditions) vouch for
// no conditions (ParseResultMarker tells the versions).
inline constexpr int kResultMarkerVersion = 2;
inline constexpr const char* kResultMarkerTag = "brel result table ";

// The table of data set `name` in `directory` (its name in any case).
inline std::filesystem::path ResultTablePath(const std::filesystem::path& directory, const std::string& name) {
  return brel::ResolveNoCase(directory / (name + kResultTableExtension));
}
inline std::filesystem::path ResultMarkerPath(const std::filesystem::path& directory, const std::string& name) {
  return brel::ResolveNoCase(directory / (name + kResultMarkerExtension));
}

// The conditions of a run: the solver input's text (.cal) and the data set's
// values, lines 2 to 16 of its file (.pnz: the library, the grid, the time and
// wave conditions; neither the title nor the continuous-data mark, which do
// not change the table).
inline std::uint64_t ConditionsDigest(std::string_view cal, std::string_view pnz) {
  std::uint64_t digest = brel::Fnv1a64(cal);
  std::size_t begin = 0;
  for (int line = 1; line <= 16 && begin < pnz.size(); ++line) {
    const std::size_t end = std::min(pnz.find('\n', begin), pnz.size());
    if (line >= 2) digest = brel::Fnv1a64(pnz.substr(begin, end - begin + (end < pnz.size() ? 1 : 0)), digest);
    begin = end + 1;
  }
  return digest;
}

// The conditions of data set `name` in `directory` as its files hold them now;
// a file that is missing or no regular file of its own (a link is not
// followed) counts as empty, which no project's conditions are.
inline std::uint64_t ConditionsOnDisk(const std::filesystem::path& directory, const std::string& name) {
  // A .cal holds about 12 bytes a node: far below this.
  constexpr std::uintmax_t kMaxConditionBytes = std::uintmax_t{1} << 32;
  // The solver input the library opens, spelt as it spells it.
  const std::optional<std::filesystem::path> cal = brel::FindFileNoCase(directory, name + ".CAL");
  const auto read = [&](const std::filesystem::path& file) {
    return brel::ReadRegularFile(file, kMaxConditionBytes, nullptr, brel::Links::kNever).value_or(std::string());
  };
  return ConditionsDigest(cal ? read(*cal) : std::string(), read(brel::ResolveNoCase(directory / (name + ".pnz"))));
}

// What a marker's text says.
struct ResultMarkerContent {
  int version = 0;  // 0: "2" alone; 1: the table without the conditions; kResultMarkerVersion
  std::string name;
  brel::FileDigest table;
  std::uint64_t conditions = 0;
};

// The marker's text for data set `name` whose table is `table`, computed with
// the conditions `conditions`.
inline std::string ResultMarkerText(const std::string& name, const brel::FileDigest& table, std::uint64_t conditions) {
  const auto hex = [](std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return std::string(text);
  };
  return std::string("2\r\n") + kResultMarkerTag + std::to_string(kResultMarkerVersion) + "\r\n" + name + "\r\n" +
         std::to_string(table.size) + " " + hex(table.digest) + "\r\n" + hex(conditions) + "\r\n";
}

// Reads a marker's text: every version any program of the suite wrote. Empty
// for a text that is none of them.
inline std::optional<ResultMarkerContent> ParseResultMarker(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  if (lines.empty() || lines[0] != "2") return std::nullopt;
  ResultMarkerContent said;
  if (lines.size() == 1) return said;
  const std::string tag = kResultMarkerTag;
  const auto number = [](std::string_view field, int base, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
  };
  std::uint64_t version = 0, size = 0;
  if (!lines[1].starts_with(tag) || !number(lines[1].substr(tag.size()), 10, version) || version < 1 ||
      version > kResultMarkerVersion || lines.size() != static_cast<std::size_t>(version) + 3)
    return std::nullopt;
  said.version = static_cast<int>(version);
  said.name = std::string(lines[2]);
  const std::size_t blank = lines[3].find(' ');
  if (blank == std::string_view::npos || !number(lines[3].substr(0, blank), 10, size) ||
      lines[3].size() - blank - 1 != 16 || !number(lines[3].substr(blank + 1), 16, said.table.digest))
    return std::nullopt;
  said.table.size = size;
  if (said.version >= 2 && (lines[4].size() != 16 || !number(lines[4], 16, said.conditions))) return std::nullopt;
  return said;
}

// Writes the marker that says the data set's result table, as it is now, is
// newer than the results its project holds and was computed with
// `conditions`; false when the table cannot be read or the marker cannot be
// written. A run writes it once it has ended normally, before it lets the
// previous table go (ResultRun::End: the set-aside's record notes it as the
// run's); a Save As writes the copy's own.
inline bool WriteResultMarker(const std::filesystem::path& directory, const std::string& name,
                              std::uint64_t conditions) {
  const std::optional<brel::FileDigest> table =
      brel::DigestOf(ResultTablePath(directory, name), brel::Links::kNever);
  if (!table) return false;
  std::optional<brel::StagedFile> marker =
      brel::StagedFile::Write(ResultMarkerPath(directory, name), ResultMarkerText(name, *table, conditions));
  if (!marker) return false;
  brel::NoteMadeFile(ResultFiles(directory, name), *marker);
  return marker->Commit();
}

// What stands under a data set's marker name.
enum class ResultMarker {
  kNone,             // nothing: no run's results are pending
  kVouches,          // the marker of the table that is there, computed with the conditions there are
  kNoFile,           // no regular file (a folder, a named pipe, a symbolic link)
  kOtherTable,       // a marker of no table, of another data set's, or of a table changed since
  kTableNoFile,      // the table under the data set's name is no regular file (a named pipe, a folder)
  kOtherConditions,  // the marker of the table there, computed with other conditions (another variant's)
  kEarlierVersion,   // a marker of an earlier version, which vouches for no conditions
};

// Whether a marker is there that brings nothing in as it stands.
inline bool RefusesResults(ResultMarker found) {
  return found != ResultMarker::kNone && found != ResultMarker::kVouches;
}

// The one judgement of a marker, its versions included: data set `name` in
// `directory` against its table and against `conditions`, the conditions the
// project computes with (by default those of the data set's files,
// ConditionsOnDisk).
inline ResultMarker CheckResultMarker(const std::filesystem::path& directory, const std::string& name,
                                      std::optional<std::uint64_t> conditions = std::nullopt) {
  const std::filesystem::path marker = ResultMarkerPath(directory, name);
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::symlink_status(marker, ec).type();
  if (type == std::filesystem::file_type::not_found) return ResultMarker::kNone;
  if (type != std::filesystem::file_type::regular) return ResultMarker::kNoFile;
  constexpr std::uintmax_t kMarkerBytes = 1 << 20;
  brel::ReadRefusal refusal = brel::ReadRefusal::kNone;
  const std::optional<std::string> text = brel::ReadRegularFile(marker, kMarkerBytes, &refusal, brel::Links::kNever);
  if (!text && (refusal == brel::ReadRefusal::kLink || refusal == brel::ReadRefusal::kNotRegularFile))
    return ResultMarker::kNoFile;
  const std::optional<ResultMarkerContent> said = text ? ParseResultMarker(*text) : std::nullopt;
  if (said && said->version < kResultMarkerVersion) return ResultMarker::kEarlierVersion;
  const std::filesystem::path tablePath = ResultTablePath(directory, name);
  const std::filesystem::file_type tableType = std::filesystem::status(tablePath, ec).type();
  if (tableType != std::filesystem::file_type::not_found && tableType != std::filesystem::file_type::regular)
    return ResultMarker::kTableNoFile;
  const std::optional<brel::FileDigest> table = brel::DigestOf(tablePath, brel::Links::kNever);
  if (!said || !table || said->name != name || said->table != *table) return ResultMarker::kOtherTable;
  if (!conditions) conditions = ConditionsOnDisk(directory, name);
  return conditions == said->conditions ? ResultMarker::kVouches : ResultMarker::kOtherConditions;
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
    case ResultMarker::kOtherConditions:
      return marker + " は、計算結果ファイル(" + table +
             ")がいまの計算条件で計算されたことを示していません（同じ名前の別のデータからコピーされたか、計算の後に条件が変わっています）。" +
             keep;
    case ResultMarker::kEarlierVersion:
      return marker + " は以前の版のプログラムが書いた目印で、計算結果ファイル(" + table +
             ")がどの計算条件で計算されたかを示していないため、そのままでは読み込みません。\nｺﾝﾀｰ発生 のとき、表がこのﾌﾟﾛｼﾞｪｸﾄの計算領域"
             "と合い、計算の記録(.elm)の計算条件がﾌﾟﾛｼﾞｪｸﾄと食い違わなければ、確かめられたことと確かめられないことを示して、"
             "読み込むかどうかをお聞きします。";
    default:
      return marker + " は、いまの計算結果ファイル(" + table +
             ")を書いた計算の目印ではありません（別のデータのものか、表がその後に変わっています）。" + keep;
  }
}
