/*
 * Encodes records as little-endian fields in one byte string. Storing appends through Put and
 * WriteBytes, and with a sink it passes full chunks along as they fill. Loading reads forward from
 * pos_ through Take and ReadBytes, throwing ArchiveError before any read past the end. Floats and
 * doubles pass CheckFinite on both sides.
 */
#include "main/model/archive.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {
// Once the buffer holds 1 << 20 = 1048576 bytes, Put and WriteBytes flush it to the sink.
constexpr std::size_t kSinkChunk = 1 << 20;
}  // namespace

CArchive CArchive::ForStoring() { return CArchive(true, {}); }

CArchive CArchive::ForStoringTo(std::function<bool(std::string_view)> sink) {
  CArchive ar(true, {});
  ar.sink_ = std::move(sink);
  // A Put adds at most 8 bytes past the threshold before it flushes, so fixed-width fields never
  // regrow the buffer.
  ar.bytes_.reserve(kSinkChunk + 64);
  return ar;
}

bool CArchive::Flush() {
  if (sink_ && !bytes_.empty()) {
    // After one refusal later chunks are dropped, not retried, and every later Flush answers
    // false.
    if (!sinkFailed_ && !sink_(bytes_)) sinkFailed_ = true;
    bytes_.clear();
  }
  return !sinkFailed_;
}

CArchive CArchive::ForLoading(std::string bytes) { return CArchive(false, std::move(bytes)); }

void CArchive::RequireStoring() const {
  if (!storing_) throw std::logic_error("archive is open for loading");
}

void CArchive::RequireLoading() const {
  if (storing_) throw std::logic_error("archive is open for storing");
}

void CArchive::Put(std::uint64_t bits, int width) {
  RequireStoring();
  // Byte i holds bits 8i..8i+7: the int32 0x01020304 is written 04 03 02 01.
  for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  if (sink_ && bytes_.size() >= kSinkChunk) Flush();
}

std::uint64_t CArchive::Take(int width) {
  RequireLoading();
  if (Remaining() < static_cast<std::size_t>(width)) throw ArchiveError("記録が最後の項目の前で終わっています");
  std::uint64_t bits = 0;
  for (int i = 0; i < width; ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
  pos_ += width;
  return bits;
}

CArchive& CArchive::operator<<(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); return *this; }
// Negative values round-trip through the unsigned type: -1 is stored FF FF FF FF and read back as
// -1.
CArchive& CArchive::operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(static_cast<std::uint32_t>(Take(4))); return *this; }
CArchive& CArchive::operator<<(std::int16_t v) { Put(static_cast<std::uint16_t>(v), 2); return *this; }
CArchive& CArchive::operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(static_cast<std::uint16_t>(Take(2))); return *this; }
CArchive& CArchive::operator<<(std::uint8_t v) { Put(v, 1); return *this; }
CArchive& CArchive::operator>>(std::uint8_t& v) { v = static_cast<std::uint8_t>(Take(1)); return *this; }
CArchive& CArchive::operator<<(float v) {
  CheckFinite(v);
  Put(std::bit_cast<std::uint32_t>(v), 4);
  return *this;
}
CArchive& CArchive::operator>>(float& v) {
  v = std::bit_cast<float>(static_cast<std::uint32_t>(Take(4)));
  CheckFinite(v);
  return *this;
}
CArchive& CArchive::operator<<(double v) {
  CheckFinite(v);
  Put(std::bit_cast<std::uint64_t>(v), 8);
  return *this;
}
CArchive& CArchive::operator>>(double& v) {
  v = std::bit_cast<double>(Take(8));
  CheckFinite(v);
  return *this;
}

void CArchive::CheckFinite(double v) const {
  // A storing archive checks only under CheckWhatIsStored; a loading one checks whenever
  // RefuseNonFinite was called.
  if (refuseNonFinite_ && Checks() && !StorableNumber(v)) throw ArchiveError(kNotFiniteText);
}

CArchive& CArchive::operator<<(const brel::Cp932String& s) {
  const std::size_t n = s.size();
  if (n > std::numeric_limits<std::uint32_t>::max()) throw ArchiveError("文字列が長すぎて記録できません");
  // Length 300 gives 255 then 300 in 2 bytes; length 70000, or exactly 65534, gives 255, 65535,
  // then the length in 4 bytes.
  if (n < 255) {
    Put(n, 1);
  } else if (n < 65534) {
    Put(255, 1);
    Put(n, 2);
  } else {
    Put(255, 1);
    Put(65535, 2);
    Put(n, 4);
  }
  WriteBytes(s.bytes());
  return *this;
}

CArchive& CArchive::operator>>(brel::Cp932String& s) {
  std::uint64_t n = Take(1);
  if (n == 255) {
    n = Take(2);
    if (n == 65535) n = Take(4);
  }
  s = brel::Cp932String::FromBytes(ReadBytes(static_cast<std::size_t>(n)));
  return *this;
}

void CArchive::WriteBytes(const std::string& bytes) {
  RequireStoring();
  bytes_ += bytes;
  if (sink_ && bytes_.size() >= kSinkChunk) Flush();
}

std::string CArchive::ReadBytes(std::size_t count) {
  RequireLoading();
  // Comparing against Remaining, rather than adding count to pos_, keeps a huge count from
  // wrapping.
  if (count > Remaining()) throw ArchiveError("長さが記録の終わりを越えています");
  std::string out = bytes_.substr(pos_, count);
  pos_ += count;
  return out;
}

void CArchive::CheckCount(std::int64_t count, std::size_t bytesPerItem) const {
  if (count < 0) throw ArchiveError("記録の個数が負です");
  // Dividing Remaining rather than multiplying count avoids overflow: with 10 bytes left and 4 per
  // item, 2 passes and 3 throws.
  if (bytesPerItem != 0 && static_cast<std::uint64_t>(count) > Remaining() / bytesPerItem)
    throw ArchiveError("個数が記録の終わりを越えています");
}
