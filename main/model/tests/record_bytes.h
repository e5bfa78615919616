// Expected record bytes, spelled out field by field in the tests, independent of
// the archive's own writer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

class RecordBytes {
 public:
  RecordBytes& I32(std::int32_t v) { return Put(&v, sizeof v); }
  RecordBytes& F64(double v) { return Put(&v, sizeof v); }
  RecordBytes& F32(float v) { return Put(&v, sizeof v); }
  const std::string& str() const { return bytes_; }

 private:
  static_assert(std::endian::native == std::endian::little, "the expected bytes are built by copying host values");
  RecordBytes& Put(const void* p, std::size_t n) {
    bytes_.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string bytes_;
};

// Stores the object under schema 3 and returns its bytes.
template <class T>
std::string Stored(T& object) {
  CArchive ar = CArchive::ForStoring();
  object.Serialize(ar, 3);
  return ar.Bytes();
}

// Loads the object from bytes under schema 3; the bytes must be used up.
template <class T>
void LoadFrom(T& object, const std::string& bytes) {
  CArchive ar = CArchive::ForLoading(bytes);
  object.Serialize(ar, 3);
  if (ar.Remaining() != 0) throw std::logic_error("record left bytes unread");
}
