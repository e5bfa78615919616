// The solver input (.cal) that the main program writes beside the project:
// text, CR LF ends (a reader takes LF too), fixed fields.
//   line 1  the node counts: rows, columns (%5d%5d)
//   line 2  the two spacings, m: the pitch twice (%10.3f%10.3f)
//   line 3  the incident period T, s, and height H, m (%10.3f%10.3f)
//   line 4  empty
//   then one coded value per node (%10.3f), rows from the top of the area:
//   the depth of water, minus 100 times a wall's reflectivity (-99 for a wall
//   that reflects all), -9999 on land, 0 on a closed edge column.
// A record shorter than a field reads as blanks, and a blank field as zero.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CalHeader {
  std::int32_t rows = 0, columns = 0;
  double spacing1 = 0.0, spacing2 = 0.0, period = 0.0, height = 0.0;
};

// The file's text: the header, then `nodes` (rows x columns values, rows from the top).
std::string CalText(const CalHeader& header, const std::vector<double>& nodes);

// The file line by line, as a run reads it. Each is false when the line is
// missing or a field is no number of its kind (a real also when beyond the
// float range); a field read before the fault keeps its value.
bool ReadCalCounts(std::istream& in, std::int32_t& rows, std::int32_t& columns);
bool ReadCalPair(std::istream& in, float& first, float& second);  // lines 2 and 3
bool ReadCalEmptyLine(std::istream& in);                          // line 4, whatever it holds
// A node's value from its line (line 5 on), without the line's end.
bool CalNodeValue(std::string_view line, float& value);

// What the batch runner's check needs of a data set's grid: the pitch (the
// first number of line 2) and the deepest water (the largest node value, at
// least 0). Taken by tokens between blanks and commas, so that a file edited
// by hand is looked at too; none when it cannot be read or a line's first
// token is no number.
struct CalGridLook {
  double pitch = 0.0;
  double deepestWater = 0.0;
};
std::optional<CalGridLook> LookAtCalGrid(const std::filesystem::path& file);
