#include "solver/formats/kka_file.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// A field of a value the run computed; `fits` goes false when the value is no
// number or too large for the field (the field is then asterisks).
std::string Computed(std::string field, bool& fits) {
  if (field.find('*') != std::string::npos) fits = false;
  return field;
}

std::string Field(float value, const KkaField& field) {
  return brel::FortranF(value, static_cast<int>(field.width), field.decimals);
}

// Whether the computed values of a record hold one that no single-precision
// result can be, whoever wrote the table: "nan", "inf", or a value beyond the
// float range such as 1.0e39 (which would be taken in as infinity).
bool HoldsNoFiniteValue(std::string_view computed) {
  size_t at = 0;
  while (at < computed.size()) {
    const size_t begin = computed.find_first_not_of(" \t", at);
    if (begin == std::string_view::npos) break;
    at = std::min(computed.find_first_of(" \t", begin), computed.size());
    std::string_view token = computed.substr(begin, at - begin);
    if (token.front() == '+') token.remove_prefix(1);
    long double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (end != token.data() + token.size()) continue;  // no number at all: the field checks say so
    if (error == std::errc::result_out_of_range || !(std::fabs(value) <= FLT_MAX)) return true;
  }
  return false;
}

}  // namespace

std::string KkaCellRecord(const KkaCell& cell, bool& fits) {
  // Built in one string: a record is written for every cell of a run.
  std::string record;
  record.reserve(kKkaDirection.at + kKkaDirection.width);
  for (const std::string& field : {Field(cell.x, kKkaX), Field(cell.y, kKkaY), Field(cell.bed, kKkaBed),
                                   Computed(Field(cell.ratio, kKkaRatio), fits),
                                   Computed(Field(cell.height, kKkaHeight), fits),
                                   Computed(Field(cell.direction, kKkaDirection), fits)}) {
    record += "  ";
    record += field;
  }
  return record;
}

std::string KkaBlockRecord(int blockI, int blockJ, float height, float direction, bool& fits) {
  return std::string(5, ' ') + brel::FortranI(blockI, 3) + std::string(5, ' ') + brel::FortranI(blockJ, 3) + std::string(9, ' ') +
         Computed(brel::FortranF(height, 7, 4), fits) + std::string(52, ' ') + Computed(brel::FortranF(direction, 10, 4), fits);
}

std::string KkaBlockMeansRecord(int blockI, int blockJ, const std::array<float, 4>& means, bool& fits) {
  std::string record = brel::FortranI(blockI, 5) + brel::FortranI(blockJ, 5);
  for (const float mean : means) record += " " + Computed(brel::FortranE(mean, 10, 3), fits);
  return record;
}

TableRead ReadResultTable(const fs::path& file, int rows, int columns, double pitch, std::vector<float>& ratios) {
  ratios.clear();
  if (rows < 1 || columns < 1) return TableRead::Missing;
  const size_t expected = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  // Of a size a table of this grid can have: a record takes about 80 bytes.
  constexpr std::uintmax_t kMaxRecordBytes = 256;
  std::ifstream in;
  if (!brel::OpenRegularStream(file, static_cast<std::uintmax_t>(expected) * kMaxRecordBytes + 4096, in, nullptr,
                               brel::Links::kNever))
    return TableRead::Missing;
  ratios.reserve(expected);
  // The solver places the nodes at the pitch as its input wrote it, 3 decimals.
  double writtenPitch = pitch;
  brel::ParseDouble(brel::Format("%.3f", pitch), writtenPitch);
  std::string line;
  auto field = [&line](const KkaField& f, double& value) {
    return line.size() >= f.at + f.width && brel::ParseDouble(std::string_view(line).substr(f.at, f.width), value);
  };
  while (brel::ReadLine(in, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (ratios.size() == expected) return TableRead::OtherGrid;  // longer than the grid
    double x, y, ratio;
    if (!field(kKkaX, x) || !field(kKkaY, y)) return TableRead::NoTable;
    if (line.find('*', kKkaComputedColumn) != std::string::npos ||
        (line.size() > kKkaComputedColumn && HoldsNoFiniteValue(std::string_view(line).substr(kKkaComputedColumn))))
      return TableRead::Diverged;
    const size_t k = ratios.size();
    const double wantX = static_cast<double>(k / static_cast<size_t>(columns)) * writtenPitch;
    const double wantY = static_cast<double>(k % static_cast<size_t>(columns)) * writtenPitch;
    if (!field(kKkaRatio, ratio)) return TableRead::NoTable;
    if (std::fabs(x - wantX) > 0.002 + 1e-6 * wantX || std::fabs(y - wantY) > 0.002 + 1e-6 * wantY)
      return TableRead::OtherGrid;
    ratios.push_back(static_cast<float>(ratio));
  }
  return ratios.size() == expected ? TableRead::Read : TableRead::OtherGrid;
}
