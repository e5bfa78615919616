// Reading stored records back field by field, and loading under an older schema.
#pragma once

#include <string>

#include "main/model/archive.h"
#include "main/model/tests/record_bytes.h"

template <class T>
T ReadField(CArchive& in) {
  T v{};
  in >> v;
  return v;
}

// Loads the object from bytes under the given schema; the bytes must be used up.
template <class T>
void LoadUnderSchema(T& object, const std::string& bytes, int schema) {
  CArchive ar = CArchive::ForLoading(bytes);
  object.Serialize(ar, schema);
  if (ar.Remaining() != 0) throw std::logic_error("record left bytes unread");
}
