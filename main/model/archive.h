// Record encoding of the project file and its companion archive.
//
// A record is a flat run of little-endian fields: int as int32 (two's complement),
// short as int16, float as IEEE single, double as IEEE double, and texts as a
// length prefix followed by their CP932 bytes. No class names, tags or object
// references are written; the owner of a record knows what comes next.
//
// The prefix of a text is one byte for a length below 255; otherwise the byte 255
// and the length as 16 bits for a length below 65534; otherwise the byte 255, the
// 16-bit value 65535 and the length as 32 bits.
//
// A loading archive never trusts its bytes: every read past the end, every count
// or length that the bytes left cannot hold, throws ArchiveError. Loaders use
// CheckCount before they allocate for a count read from the file.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text.h"

// The one error a malformed or truncated record raises.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a coordinate, pitch or condition may hold: a load refuses a NaN or an
// infinity, which every computation would trip over. Every input path keeps its
// values to it, so that nothing is saved that would not open again.
inline bool StorableNumber(double value) { return std::isfinite(value); }

// The message of a number a record refuses.
inline constexpr const char* kNotFiniteText = "数値が有限の値ではありません";

// Records hand their int members straight to the int32 fields.
static_assert(sizeof(int) == 4, "int members are stored as int32");

class CArchive {
 public:
  // Collects the stored bytes in memory.
  static CArchive ForStoring();
  // Hands the stored bytes to `sink` in chunks of about a megabyte as they come,
  // so that a large record is never held whole; Flush hands over the rest. A
  // sink answering false makes Flush answer false.
  static CArchive ForStoringTo(std::function<bool(std::string_view)> sink);
  bool Flush();
  // Reads from these bytes, from the first one on.
  static CArchive ForLoading(std::string bytes);

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  CArchive& operator<<(std::int32_t v);
  CArchive& operator>>(std::int32_t& v);
  CArchive& operator<<(std::int16_t v);
  CArchive& operator>>(std::int16_t& v);
  CArchive& operator<<(std::uint8_t v);
  CArchive& operator>>(std::uint8_t& v);
  CArchive& operator<<(float v);
  CArchive& operator>>(float& v);
  CArchive& operator<<(double v);
  CArchive& operator>>(double& v);
  CArchive& operator<<(const brel::Cp932String& s);
  CArchive& operator>>(brel::Cp932String& s);

  // Raw bytes as they stand (fixed-width blocks of a record).
  void WriteBytes(const std::string& bytes);
  std::string ReadBytes(std::size_t count);

  // What was stored, or the whole buffer of a loading archive.
  const std::string& Bytes() const { return bytes_; }
  // Bytes left to read (0 for a storing archive).
  std::size_t Remaining() const { return storing_ ? 0 : bytes_.size() - pos_; }

  // Throws ArchiveError unless 0 <= count and count * bytesPerItem <= Remaining().
  void CheckCount(std::int64_t count, std::size_t bytesPerItem) const;

  // From now on every float or double read must be finite (a NaN or an infinity
  // throws ArchiveError): for records whose every number feeds a computation.
  // A checking store (below) refuses to write one as well.
  void RefuseNonFinite() { refuseNonFinite_ = true; }

  // A storing archive made to check what it stores with the loader's own rules:
  // a record that a load would refuse throws ArchiveError with the load's
  // message instead of being written, so a save never leaves a file that does not
  // open again. Records test Checks() where they test what they read.
  void CheckWhatIsStored() { checking_ = storing_; }
  // True while loading, and while storing under CheckWhatIsStored.
  bool Checks() const { return !storing_ || checking_; }

 private:
  explicit CArchive(bool storing, std::string bytes) : storing_(storing), bytes_(std::move(bytes)) {}
  void Put(std::uint64_t bits, int width);
  std::uint64_t Take(int width);
  void RequireStoring() const;
  void RequireLoading() const;
  void CheckFinite(double v) const;

  bool storing_;
  bool refuseNonFinite_ = false;
  bool checking_ = false;
  std::function<bool(std::string_view)> sink_;
  bool sinkFailed_ = false;
  std::string bytes_;
  std::size_t pos_ = 0;
};
