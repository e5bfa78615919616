// Reading the main program's plot file: one record a line, a two-letter key,
// comma-separated numbers (lengths and angles times 100000) and, for a few keys,
// a trailing text. Shared by the three converters (DxfR15, dxf_r12, QrdMake).
//
// All text is CP932 bytes and stays so.
#pragma once

#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brel::conv {

// A plot file the converters refuse rather than write a wrong drawing from: a
// number no double holds, or a line longer than any the writer makes. The
// message (UTF-8) names the fault.
class PlotFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest line a converter reads (the longest plot record is far shorter).
inline constexpr std::size_t kMaxPlotLine = 64 * 1024;

// Reads one line that ends with LF, without the LF and a CR before it. A last
// line without its line end is not a line (the writer always ends its lines).
// Throws PlotFileError for a line longer than kMaxPlotLine.
bool ReadTerminatedLine(std::istream& in, std::string& line);

// How a raw number becomes millimetres or degrees. The DXF converters multiply
// by 0.00001, QrdMake divides by 100000; the two differ in the last bit.
enum class RawScale { TimesHundredThousandth, DividedByHundredThousand };

// Parses the n numbers after the key into values (mm or degrees, 0.0 when the
// record has fewer) and ints (the raw value, set only when it lies strictly
// between -32768000 and 32767000; otherwise the slot keeps what it held) and
// copies the rest of the record after the separator that ended the n-th number
// into text (commas stay). Any byte other than a digit or '-' ends a number, so
// "12.5" reads as 12 and 5. Returns the text length, or -1 (outputs untouched)
// for a record shorter than 3 characters. Throws PlotFileError for a number of
// more digits than a double holds.
int ParsePlotRecord(std::string_view record, int n, double* values, int* ints, std::string& text,
                    RawScale scale);

// Replaces every byte by its two-byte full-width form (ASCII letters, digits and
// signs, half-width kana; control bytes become "**", lead bytes "//").
std::string ToFullWidth(std::string_view bytes);

// Run kinds of SplitTextRuns.
enum TextRunKind { kRunEnd = 0, kRunSingle = 1, kRunDouble = 2, kRunSuperscript = 3, kRunSubscript = 4 };

// Cuts the first run of alike characters off `text` (the rest moves to its
// front) and returns its kind; `run` receives its characters, each in two-byte
// form. "\U"/"\u" and "\D"/"\d" raise or lower the one character after them; the
// escape bytes never reach the run. An empty text gives kRunEnd and an empty run;
// an escape at the very end gives an empty run too.
int SplitTextRuns(std::string& text, std::string& run);

// QrdMake's form: single-byte runs (class 1) and runs of double-byte characters
// with the raise/lower switches kept as "\U"/"\D" (as written) and "\M" for the
// return to normal characters (class 2, or 3 when the run begins with a switch).
// Adds the character cells (half-width units) and the text units of the run to
// the caller's counters; an empty text gives an empty run and leaves them.
int SplitQrdTextRun(std::string& text, std::string& run, int& cells, int& units);

// The longest prefix of `bytes` of at most `limit` bytes that does not cut a
// double-byte character.
std::string TruncateAtCharBoundary(std::string_view bytes, std::size_t limit);

// Opens a plot file, found without regard to case, for reading; false when it
// is missing, cannot be opened, is no regular file (a directory, a FIFO, which is
// not waited on) or is larger than any drawing (a gigabyte).
bool OpenPlotFile(const std::filesystem::path& path, std::ifstream& plot);

// The hand-over file `name` in the current directory, found without regard to case.
std::optional<std::filesystem::path> FindHandOverFile(const std::string& name);

// Whether a record's key is one of the drawing records (DL LL AP EL GC AH VJ).
bool IsDrawingRecord(std::string_view line);

// One parsed record with as many numbers as its key has. Ints are 0 where the
// raw value has no integer form.
struct PlotRecord {
  std::string key;
  double values[8];
  int ints[8];
  std::string text;
};

// Parses a line of the plot file; false for a line shorter than 3 characters or
// with a key that is no record (the title line).
bool ReadPlotRecord(std::string_view line, RawScale scale, PlotRecord& record);

}  // namespace brel::conv
