// Helpers of the model tests: reading stored records back field by field, loading
// under an older schema, and polygons.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "main/model/archive.h"
#include "main/model/points.h"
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

// A closed polygon through the corners (the first repeated at the end).
inline std::unique_ptr<CPointList> Ring(std::initializer_list<CPointD> corners) {
  auto ring = std::make_unique<CPointList>(*corners.begin());
  for (auto it = corners.begin() + 1; it != corners.end(); ++it) ring->AddTail(*it);
  ring->AddTail(*corners.begin());
  return ring;
}
