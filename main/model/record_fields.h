// Field transfer shared by the records of the project data classes: one routine
// serves both directions, so a record's store and load cannot drift apart.
#pragma once

#include <cstdint>
#include <type_traits>

#include "main/model/archive.h"

// Writes the member when the archive stores, reads it when it loads.
template <class T>
void TransferField(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// Every element of a fixed array, in index order.
template <class T, std::size_t N>
void TransferField(CArchive& ar, T (&values)[N]) {
  for (T& v : values) TransferField(ar, v);
}
