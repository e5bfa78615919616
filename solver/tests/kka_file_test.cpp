/*
 * Tests the writer of .kka cell records and the reader of a result table made of them. The first
 * test formats cells and reads each value back from the record by its field's offset and width,
 * expecting it within the field's rounding and after two blanks. The second test writes a grid's
 * records joined by CRLF into a scratch file, with cells or text changed per case. It checks the
 * reader's verdict and, when the table is read, the ratios it returns.
 */
#include "solver/formats/kka_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "solver/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using brel::solver::testing::ScratchDirectory;
using brel::solver::testing::WriteBytes;

// Starts at NaN, so a field that fails to parse also fails any EXPECT_NEAR made on the returned
// value.
double At(const std::string& record, const KkaField& f) {
  double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(brel::ParseDouble(record.substr(f.at, f.width), value)) << record;
  return value;
}

// Each value of a cell record stands in its own field, rounded to the field's
// decimals: what the reader takes from a column is what the writer put there.
TEST(KkaFile, EachValueOfACellRecordStandsInItsField) {
  struct Row {
    KkaCell cell;
  };
  const Row rows[] = {
      {{0.0f, 0.0f, -12.5f, 1.0f, 2.0f, 45.0f}},
      {{123456.789f, 2.5f, 0.0f, 0.4567f, 0.9134f, -90.0f}},
      {{10.0f, 99999.0f, -999.999f, 9.9999f, 0.0001f, 179.9999f}},
  };
  for (const Row& row : rows) {
    bool fits = true;
    const std::string record = KkaCellRecord(row.cell, fits);
    EXPECT_TRUE(fits) << record;
    // The direction field ends the record, so the record's length is where that field ends, with
    // nothing after it.
    EXPECT_EQ(record.size(), kKkaDirection.at + kKkaDirection.width);
    const std::pair<const KkaField*, float> fields[] = {{&kKkaX, row.cell.x},           {&kKkaY, row.cell.y},
                                                        {&kKkaBed, row.cell.bed},       {&kKkaRatio, row.cell.ratio},
                                                        {&kKkaHeight, row.cell.height}, {&kKkaDirection, row.cell.direction}};
    // Allows half a unit in the field's last decimal, with a little relative slack for float
    // rounding; for 2 decimals that is 0.005 × (1 + 1e-6).
    for (const auto& [field, value] : fields)
      EXPECT_NEAR(At(record, *field), value, 0.5 * std::pow(10.0, -field->decimals) * (1 + 1e-6)) << record;
    // Two blanks before each field.
    for (const KkaField* field : {&kKkaX, &kKkaY, &kKkaBed, &kKkaRatio, &kKkaHeight, &kKkaDirection})
      EXPECT_EQ(record.substr(field->at - 2, 2), "  ") << record;
  }
}

// A table written record by record for a grid and read back against the grid:
// the verdict the import acts on, and the ratios where the table is read.
TEST(KkaFile, TablesWrittenForAGridReadBackAgainstIt) {
  constexpr int kRows = 3, kColumns = 4;
  constexpr double kPitch = 12.5;
  // Cells go row by row, x stepping with the row and y with the column at the pitch; for k = 5
  // that is row 1, column 1, giving x = y = 12.5, ratio 1.25 and height 1.875.
  const auto cellAt = [](int k) {
    const float ratio = 0.25f * static_cast<float>(k);
    return KkaCell{static_cast<float>(k / kColumns) * 12.5f, static_cast<float>(k % kColumns) * 12.5f, -3.0f, ratio,
                   1.5f * ratio, 30.0f};
  };
  struct Row {
    const char* name;
    std::function<void(std::vector<KkaCell>&)> change;  // the cells written
    std::function<void(std::string&)> edit;              // the text, once written
    double readPitch;
    bool fits;
    TableRead expected;
  };
  const auto none = [](auto&) {};
  // The direction edit puts a value too large for a float into the last ten characters before the
  // first CRLF, which is the end of the first record. The writer's fits flag stays true, yet the
  // reader returns Diverged. A non-record line put first yields NoTable, while blank lines are
  // skipped.
  const Row rows[] = {
      {"the grid's table", none, none, kPitch, true, TableRead::Read},
      {"a ratio too large for its field", [](auto& cells) { cells[5].ratio = 100.0f; }, none, kPitch, false,
       TableRead::Diverged},
      {"a height that is no number", [](auto& cells) { cells[7].height = std::nanf(""); }, none, kPitch, false,
       TableRead::Diverged},
      {"a direction beyond the float range", none,
       [](std::string& text) { text.replace(text.find("\r\n") - 10, 10, "   1.0e39 "); }, kPitch, true,
       TableRead::Diverged},
      {"another pitch", none, none, 10.0, true, TableRead::OtherGrid},
      {"a record short", [](auto& cells) { cells.pop_back(); }, none, kPitch, true, TableRead::OtherGrid},
      {"a record more", [](auto& cells) { cells.push_back(cells.back()); }, none, kPitch, true, TableRead::OtherGrid},
      {"records in another order", [](auto& cells) { std::swap(cells[1], cells[2]); }, none, kPitch, true,
       TableRead::OtherGrid},
      {"blank lines between records", none, [](std::string& text) { text.insert(0, "\r\n   \r\n"); }, kPitch, true,
       TableRead::Read},
      {"another file under the name", none, [](std::string& text) { text.insert(0, "計算結果\r\n"); }, kPitch, true,
       TableRead::NoTable},
  };
  const fs::path dir = ScratchDirectory();
  for (const Row& row : rows) {
    std::vector<KkaCell> cells;
    for (int k = 0; k < kRows * kColumns; ++k) cells.push_back(cellAt(k));
    row.change(cells);
    // Starts true and is shared by every record of the table, so one record that does not fit
    // leaves it false for the whole table.
    bool fits = true;
    std::string text;
    for (const KkaCell& cell : cells) text += KkaCellRecord(cell, fits) + "\r\n";
    // Edits come after writing, so they change the file's text without passing through the writer
    // or its fits flag.
    row.edit(text);
    EXPECT_EQ(fits, row.fits) << row.name;
    const fs::path file = dir / "port.kka";
    WriteBytes(file, text);
    std::vector<float> ratios;
    EXPECT_EQ(ReadResultTable(file, kRows, kColumns, row.readPitch, ratios), row.expected) << row.name;
    // Ratios are compared only when the table was read.
    if (row.expected != TableRead::Read) continue;
    ASSERT_EQ(ratios.size(), cells.size()) << row.name;
    for (size_t k = 0; k < cells.size(); ++k) EXPECT_NEAR(ratios[k], cells[k].ratio, 5e-5) << row.name << " " << k;
  }
  std::vector<float> ratios;
  // A name with no file and a directory under the table's name both give Missing.
  EXPECT_EQ(ReadResultTable(dir / "none.kka", kRows, kColumns, kPitch, ratios), TableRead::Missing);
  fs::create_directory(dir / "folder.kka");
  EXPECT_EQ(ReadResultTable(dir / "folder.kka", kRows, kColumns, kPitch, ratios), TableRead::Missing);
}

}  // namespace
