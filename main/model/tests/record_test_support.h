// Helpers for the record tests: store an object, read fields back one by one.
#pragma once

#include <string>

#include "main/model/archive.h"

template <class T>
T ReadField(CArchive& in) {
  T v{};
  in >> v;
  return v;
}

// The bytes an object's record holds (stored under schema 3).
template <class T>
std::string StoredBytes(T& object) {
  CArchive ar = CArchive::ForStoring();
  object.Serialize(ar, 3);
  return ar.Bytes();
}

// Loads an object from bytes; the whole record must be consumed.
template <class T>
void LoadFromBytes(T& object, const std::string& bytes, int schema = 3) {
  CArchive in = CArchive::ForLoading(bytes);
  object.Serialize(in, schema);
  if (in.Remaining() != 0) throw ArchiveError("bytes left after the record");
}
