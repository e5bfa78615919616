/*
 * Reads one .pnz data set: up to 17 lines are taken from the file, PnzLines picks each numeric
 * field by its line and token position, and the first field that does not parse records its line
 * number. The caller's PnzDataSet is replaced only when every field has parsed. SplitTokens is the
 * tokenizer behind every field lookup, and DefaultConditions gives the parameter block its
 * starting values.
 */
#include "batch/pnz_file.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/files.h"
#include "platform/numbers.h"

namespace fs = std::filesystem;

namespace {

// Lines past the seventeenth are never read; a missing line gives an empty token for its fields.
constexpr int kLines = 17;

// The numbers of one line: fields are picked by line (1-based) and token.
class PnzLines {
 public:
  explicit PnzLines(const std::vector<std::string>& lines) : lines_(lines) {}

  // Parsed into a long long first, so that a value outside the int32 range, such as 3000000000, is
  // refused as a bad line instead of wrapping.
  bool Integer(int line, std::size_t token, std::int32_t& value) {
    long long parsed = 0;
    const std::string_view text = Token(line, token);
    if (!brel::ParseInt(text, parsed) || parsed < std::numeric_limits<std::int32_t>::min() ||
        parsed > std::numeric_limits<std::int32_t>::max())
      return Bad(line);
    value = static_cast<std::int32_t>(parsed);
    return true;
  }

  // A NaN, an infinity or a magnitude above the float maximum is refused; 1e39, for example, is a
  // valid double but would overflow the float.
  bool Real(int line, std::size_t token, float& value) {
    double parsed = 0.0;
    if (!brel::ParseDouble(Token(line, token), parsed) || !std::isfinite(parsed) ||
        std::fabs(parsed) > std::numeric_limits<float>::max())
      return Bad(line);
    value = static_cast<float>(parsed);
    return true;
  }

  // Only the first failing line is kept, because the && chain in ReadPnzFile stops at its first
  // false.
  int badLine = 0;

 private:
  // The line number is 1-based, and the line is split again on every call; a line beyond the
  // stored ones gives an empty view.
  std::string_view Token(int line, std::size_t token) const {
    if (line > static_cast<int>(lines_.size())) return {};
    const auto tokens = SplitTokens(lines_[static_cast<std::size_t>(line - 1)]);
    return token < tokens.size() ? tokens[token] : std::string_view();
  }
  bool Bad(int line) {
    badLine = line;
    return false;
  }
  // A reference: a PnzLines must not outlive the vector it was built from.
  const std::vector<std::string>& lines_;
};

}  // namespace

// For example, " 12, 34 ,,5" gives "12", "34" and "5"; the views point into `line`, which must
// outlive them.
std::vector<std::string_view> SplitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" ,", at);
    if (at == std::string_view::npos) return tokens;
    // Clamps npos to the line's length, so the last token runs to the end.
    const std::size_t end = std::min(line.find_first_of(" ,", at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
}

// ReadPnzFile overwrites every field it reads; quietEnd and anything not in the file keep these
// values.
SolverParamBlock PnzDataSet::DefaultConditions() {
  SolverParamBlock block{};
  block.gridRows = 1;
  block.gridColumns = 1;
  block.caseCount = 1;
  block.repetitions = 1;
  block.stepsPerPeriod = 1;
  block.resultLayout = 0;
  block.principalDirection = 0.0f;
  block.period = 0.0f;
  block.height = 0.0f;
  block.directionDivisions = 20;
  block.smax = 75.0f;
  block.spreadRight = 90.0f;
  block.spreadLeft = 90.0f;
  block.splitCount = 100;
  block.periodOrder = 0;
  block.fullReflection = 0;
  block.quietEnd = 1;
  return block;
}

PnzStatus ReadPnzFile(const fs::path& file, PnzDataSet& data, int& badLine) {
  // Seventeen short lines: a small file, never waited on.
  std::ifstream in;
  if (!brel::OpenRegularStream(file, brel::kMaxSmallFileBytes, in)) return PnzStatus::CannotOpen;
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kLines && brel::ReadLine(in, line)) lines.push_back(line);
  // bad() marks a read error; reaching the end of the file alone is not a failure.
  if (in.bad()) return PnzStatus::CannotOpen;

  PnzDataSet read;
  PnzLines numbers(lines);
  SolverParamBlock& c = read.conditions;
  // The fields are tested in file order, so badLine names the earliest bad line.
  const bool ok = !lines.empty() && numbers.Integer(2, 0, read.solverType) &&
                  numbers.Integer(3, 0, c.gridRows) && numbers.Integer(3, 1, c.gridColumns) &&
                  numbers.Integer(4, 0, c.caseCount) && numbers.Integer(5, 0, c.repetitions) &&
                  numbers.Integer(6, 0, c.stepsPerPeriod) && numbers.Integer(7, 0, c.resultLayout) &&
                  numbers.Real(8, 0, c.principalDirection) && numbers.Real(9, 0, c.period) &&
                  numbers.Real(10, 0, c.height) && numbers.Integer(11, 0, c.directionDivisions) &&
                  numbers.Real(12, 0, c.smax) && numbers.Real(13, 0, c.spreadRight) &&
                  numbers.Real(13, 1, c.spreadLeft) && numbers.Integer(14, 0, c.splitCount) &&
                  numbers.Integer(15, 0, c.periodOrder) && numbers.Integer(16, 0, c.fullReflection) &&
                  numbers.Integer(17, 0, read.continuousMark);
  if (!ok) {
    badLine = lines.empty() ? 1 : numbers.badLine;
    return PnzStatus::Malformed;
  }

  // The remarks stand between double quotation marks.
  std::string title = lines[0];
  // Each quotation mark is removed only where it stands at an end; a title without them is kept as
  // it is.
  if (title.starts_with('"')) title.erase(0, 1);
  if (title.ends_with('"')) title.pop_back();
  read.title = brel::Cp932String::FromBytes(std::move(title));
  // `data` is assigned only here, after every field has parsed.
  data = std::move(read);
  return PnzStatus::Read;
}
