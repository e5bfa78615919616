#include "solver/formats/pnz_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "platform/files.h"
#include "platform/numbers.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 17;

// The numbers of one line: fields are picked by line (1-based) and token.
class PnzLines {
 public:
  // Keeps a reference, so the vector of lines must outlive this object.
  explicit PnzLines(const std::vector<std::string>& lines) : lines_(lines) {}

  bool Integer(int line, std::size_t token, std::int32_t& value) {
    long long parsed = 0;
    const std::string_view text = Token(line, token);
    if (!brel::ParseInt(text, parsed) || parsed < std::numeric_limits<std::int32_t>::min() ||
        parsed > std::numeric_limits<std::int32_t>::max())
      return Bad(line);
    value = static_cast<std::int32_t>(parsed);
    return true;
  }

  // A real that a library's entry can take as a float.
  bool Real(int line, std::size_t token, double& value) {
    double parsed = 0.0;
    // Keeps only finite values within the float range, so Conditions' casts to float stay finite.
    if (!brel::ParseDouble(Token(line, token), parsed) || !std::isfinite(parsed) ||
        std::fabs(parsed) > std::numeric_limits<float>::max())
      return Bad(line);
    value = parsed;
    return true;
  }

  // 0 until a field fails; ReadPnzFile chains its fields with &&, so this is the line of the first
  // failure.
  int badLine = 0;

 private:
  std::string_view Token(int line, std::size_t token) const {
    // A line the file did not have, like a missing token, gives an empty view, and the parse then
    // decides.
    if (line > static_cast<int>(lines_.size())) return {};
    const auto tokens = SplitTokens(lines_[static_cast<std::size_t>(line - 1)]);
    return token < tokens.size() ? tokens[token] : std::string_view();
  }
  bool Bad(int line) {
    badLine = line;
    return false;
  }
  const std::vector<std::string>& lines_;
};

}  // namespace

// Runs of blanks and commas count as one separator: "  12,   34" gives "12" and "34", and ",,5"
// gives only "5". Tabs are not separators.
std::vector<std::string_view> SplitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" ,", at);
    if (at == std::string_view::npos) return tokens;
    const std::size_t end = std::min(line.find_first_of(" ,", at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
}

SolverParamBlock PnzDataSet::Conditions() const {
  SolverParamBlock block{};
  block.gridRows = gridRows;
  block.gridColumns = gridColumns;
  block.caseCount = caseCount;
  block.repetitions = repetitions;
  block.stepsPerPeriod = stepsPerPeriod;
  block.resultLayout = resultLayout;
  block.principalDirection = static_cast<float>(principalDirection);
  block.period = static_cast<float>(period);
  block.height = static_cast<float>(height);
  block.directionDivisions = directionDivisions;
  block.smax = static_cast<float>(smax);
  block.spreadRight = static_cast<float>(spreadRight);
  block.spreadLeft = static_cast<float>(spreadLeft);
  block.splitCount = splitCount;
  block.periodOrder = periodOrder;
  block.fullReflection = fullReflection;
  // quietEnd is 0 whatever the data set holds.
  block.quietEnd = 0;
  return block;
}

std::string PnzConditionsText(const PnzDataSet& data) {
  std::string title = data.title.bytes();
  // A line break in the title would push every later line down by one, so breaks become blanks.
  std::replace_if(title.begin(), title.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
  std::string pnz;
  pnz += "\"" + title + "\"\r\n";
  pnz += brel::Format("%d\r\n", data.solverType);
  // Comma-separated, as Integer(3, 0) and Integer(3, 1) read it back.
  pnz += brel::Format("%5d,%5d\r\n", data.gridRows, data.gridColumns);
  pnz += brel::Format("%d\r\n", data.caseCount);
  pnz += brel::Format("%10d\r\n", data.repetitions);
  pnz += brel::Format("%10d\r\n", data.stepsPerPeriod);
  pnz += brel::Format("%d\r\n", data.resultLayout);
  pnz += brel::Format("%10.2f\r\n", data.principalDirection);
  pnz += brel::Format("%10.2f\r\n", data.period);
  pnz += brel::Format("%10.3f\r\n", data.height);
  pnz += brel::Format("%10d\r\n", data.directionDivisions);
  pnz += brel::Format("%10.2f\r\n", data.smax);
  pnz += brel::Format("%10.1f,%10.1f\r\n", data.spreadRight, data.spreadLeft);
  pnz += brel::Format("%10d\r\n", data.splitCount);
  pnz += brel::Format("%d\r\n", data.periodOrder);
  pnz += brel::Format("%5d\r\n", data.fullReflection);
  return pnz;
}

std::string PnzText(const PnzDataSet& data) {
  return PnzConditionsText(data) + brel::Format("%5d\r\n", data.continuousMark);
}

PnzStatus ReadPnzFile(const fs::path& file, PnzDataSet& data, int& badLine) {
  // Seventeen short lines: a small file, never waited on.
  std::ifstream in;
  // The size limit keeps the read short for any file under the name.
  if (!brel::OpenRegularStream(file, brel::kMaxSmallFileBytes, in)) return PnzStatus::CannotOpen;
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kLines && brel::ReadLine(in, line)) lines.push_back(line);
  // Only a read error stops here; a short file goes on and fails at the first field it lacks.
  if (in.bad()) return PnzStatus::CannotOpen;

  // Parses into a fresh data set, so `data` is left untouched when any field fails.
  PnzDataSet read;
  PnzLines numbers(lines);
  const bool ok = !lines.empty() && numbers.Integer(2, 0, read.solverType) &&
                  numbers.Integer(3, 0, read.gridRows) && numbers.Integer(3, 1, read.gridColumns) &&
                  numbers.Integer(4, 0, read.caseCount) && numbers.Integer(5, 0, read.repetitions) &&
                  numbers.Integer(6, 0, read.stepsPerPeriod) && numbers.Integer(7, 0, read.resultLayout) &&
                  numbers.Real(8, 0, read.principalDirection) && numbers.Real(9, 0, read.period) &&
                  numbers.Real(10, 0, read.height) && numbers.Integer(11, 0, read.directionDivisions) &&
                  numbers.Real(12, 0, read.smax) && numbers.Real(13, 0, read.spreadRight) &&
                  numbers.Real(13, 1, read.spreadLeft) && numbers.Integer(14, 0, read.splitCount) &&
                  numbers.Integer(15, 0, read.periodOrder) && numbers.Integer(16, 0, read.fullReflection) &&
                  numbers.Integer(17, 0, read.continuousMark);
  if (!ok) {
    badLine = lines.empty() ? 1 : numbers.badLine;
    return PnzStatus::Malformed;
  }

  // The remarks stand between double quotation marks.
  std::string title = lines[0];
  // At most one quotation mark comes off each end: "\"A\"" gives A, and a title without quotes
  // stays whole.
  if (title.starts_with('"')) title.erase(0, 1);
  if (title.ends_with('"')) title.pop_back();
  read.title = brel::Cp932String::FromBytes(std::move(title));
  data = std::move(read);
  return PnzStatus::Read;
}
