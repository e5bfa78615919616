// Field transfer shared by the records of the project data classes: one routine
// serves both directions, so a record's store and load cannot drift apart.
#pragma once

#include <cmath>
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

// A coordinate, pitch or condition: refused by a load, and by a checked store
// (CArchive::CheckWhatIsStored), unless it is storable.
template <class T>
  requires std::is_floating_point_v<T>
void TransferFinite(CArchive& ar, T& value) {
  TransferField(ar, value);
  if (ar.Checks() && !StorableNumber(value)) throw ArchiveError(kNotFiniteText);
}

// Angles in degrees are kept within a million either way: drawing and the
// solver input bring them into one turn, which a larger value would not survive
// in an int or in the precision of a double.
inline constexpr double kMaxAngleDegrees = 1e6;

inline bool AngleInBounds(double degrees) { return std::fabs(degrees) <= kMaxAngleDegrees; }

// A finite angle within the bounds; a load refuses any other.
inline void TransferAngle(CArchive& ar, double& degrees) {
  TransferFinite(ar, degrees);
  if (ar.Checks() && !AngleInBounds(degrees)) throw ArchiveError("角度が100万度を超えています");
}

template <class T, std::size_t N>
void TransferFinite(CArchive& ar, T (&values)[N]) {
  for (T& v : values) TransferFinite(ar, v);
}

// Every element of a fixed array, in index order.
template <class T, std::size_t N>
void TransferField(CArchive& ar, T (&values)[N]) {
  for (T& v : values) TransferField(ar, v);
}

// A record of a count followed by that many entries of at least entryBytes bytes
// each. Storing writes the count and calls writeEntry(i) for each entry. Loading
// reads the count, checks it against the bytes left, fills a fresh object
// allocated for it (its Alloc) through readEntry(object, i) and takes it over only
// once the whole record has been read.
template <class T, class WriteEntry, class ReadEntry>
void TransferCountedEntries(CArchive& ar, T& self, std::int32_t T::*count, std::size_t entryBytes,
                            WriteEntry writeEntry, ReadEntry readEntry) {
  if (ar.IsStoring()) {
    ar << self.*count;
    for (int i = 0; i < self.*count; ++i) writeEntry(i);
    return;
  }
  T record;
  ar >> record.*count;
  ar.CheckCount(record.*count, entryBytes);
  record.Alloc();
  for (int i = 0; i < record.*count; ++i) readEntry(record, i);
  self = std::move(record);
}
