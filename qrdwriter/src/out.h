// Field encoder shared by every writer of the library.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "qrdwriter/qrdsink.h"
#include "qrdwriter/wrqrd600.h"

namespace wrqrd {

using brel::kPi;

// Writes fields through a handle. After the first failure it writes nothing
// more, so a writer can state its fields in order and ask Ok() at the end; a
// writer that failed has written nothing after the failed field.
class Out {
 public:
  explicit Out(QrdHandle handle) : sink_(handle), ok_(handle != nullptr && !handle->Failed()) {}

  bool Ok() const { return ok_; }
  int Result() const { return ok_ ? 1 : 0; }

  void Bytes(const void* data, std::size_t n) {
    if (ok_ && n > 0) ok_ = sink_->Write(data, n);
  }
  void Byte(uint8_t v) { Bytes(&v, 1); }
  void Short(int32_t v) { Unsigned(static_cast<uint32_t>(v), 2); }
  void Long(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
  void Float(float v);
  void Double(double v);
  void Angle(double radians) { Double(radians / kPi); }
  void Point(const QrdPoint& p) { Double(p.x); Double(p.y); Double(p.z); }
  // A count the format holds in a short; larger counts cannot be written.
  void Count(std::size_t n);
  // Length prefix and bytes; a text of more than 65535 bytes cannot be written.
  void String(std::string_view text);
  void Tag(const char (&tag)[12]) { String(std::string_view(tag, 11)); }
  // Fails the output for a value the format cannot hold.
  void Refuse();

 private:
  void Unsigned(uint32_t v, int width);

  QrdHandle sink_;
  bool ok_;
};

// Geometry block of an element: points, lengths, angles already divided by pi.
struct QrdGeometry {
  std::vector<QrdPoint> points;
  std::vector<double> lengths;
  std::vector<double> angles;
};
void WriteGeometryBlock(Out& out, const QrdGeometry& geometry);
// The count as a short, then the low 16 bits of each value.
template <typename Range>
void WriteShortArray(Out& out, const Range& values) {
  out.Count(std::size(values));
  for (int32_t v : values) out.Short(v);
}
void WriteCoordSystem(Out& out, const QrdCoordSystem& system, bool number_as_long);
void WriteSizeText(Out& out, const QrdTextStyle& style);
void WriteTags(Out& out, const QrdTagList* tags);
void WriteHeader(Out& out, const QrdElementCommon& common, uint8_t type);

constexpr std::size_t kMaxShortCount = 32767;

// A text the caller may leave out, without copying it.
inline std::string_view TextOr(const std::optional<std::string>& text, const char* missing) {
  return text ? std::string_view(*text) : std::string_view(missing);
}

// A write the library refuses fails the handle too: a caller that goes on and
// ends the file must not get a drawing with a record missing.
inline int Refused(QrdHandle handle) {
  if (handle != nullptr) handle->MarkFailed();
  return 0;
}

// Runs an export's body; no exception leaves the library. A body stopped by
// one (out of memory) may have written part of a record, so the output fails.
template <typename Body>
int Guarded(QrdHandle handle, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    if (handle != nullptr) handle->MarkFailed();
    return 0;
  }
}

}  // namespace wrqrd
