// The archives of the sibling programs, written item by item for the tests of
// their import.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "main/model/archive.h"
#include "main/model/points.h"
#include "platform/text.h"

struct PointRec {
  int slot;
  double x, y;
  int state;
  double height;  // written by .eqj schema > 5 only
};

struct LineRec {
  int start, end, state;
  int extra;  // .hqw with variant 1: 2 drops the line; .eqj schema > 8: boundary mode
  int reflection;
  double transmissivity;
  double height;  // .eqj
  int lineClass;
};

inline CArchive& operator<<(CArchive& ar, const std::string& text) { return ar << brel::ToCp932(text); }

inline void Ints(CArchive& ar, int n, int value) {
  for (int i = 0; i < n; ++i) ar << static_cast<std::int32_t>(value);
}
inline void Doubles(CArchive& ar, int n, double value) {
  for (int i = 0; i < n; ++i) ar << value;
}

// A .hqw archive laid out item by item; the fields not under test hold marker values.
struct Hqw {
  int first = -4;  // schema 4 with the variant flag
  int variant = 1;
  int drawHeight = 257;
  int waveModel = 1;
  double direction = 0.0;
  std::vector<PointRec> points;
  std::vector<LineRec> lines;
  std::vector<std::pair<CPointD, int>> blocks;  // position, kind

  std::string Bytes() const {
    const int schema = first < 0 ? -first : 0;
    CArchive ar = CArchive::ForStoring();
    ar << first;
    if (schema >= 2) ar << variant;
    if (first < 0) ar << 3;                        // paper A3
    ar << 1 << 11 << 12 << 13 << 14;               // orientation, margins T B R L
    ar << drawHeight << 380;                       // drawable height and width
    ar << 1500.0 << 2500.0 << 500;                 // centre, scale
    ar << 30.0 << 99 << std::string("備考") << 1 << std::string("dropped");
    if (schema > 3) ar << 1;                       // show reflectivity
    ar << 6 << 2.5;                                // pick tolerances
    for (int i = 0; i < 17; ++i) ar << static_cast<std::int32_t>(i % 10 + 1);
    if (schema >= 1)
      for (int i = 0; i < 10; ++i) ar << 0.05 * i + 0.5;
    Ints(ar, 17, 77);
    Doubles(ar, 17, 7.7);
    ar << 77 << std::string("skip") << 77;
    ar << 1 << 3 << 1 << 1 << 1 << 1;              // value kind .. depth-contour values
    ar << waveModel << 0 << 0;
    ar << 2.5 << 8.0 << 1.2 << -12.0 << -99.0 << 7.0;  // H, T, tide, ground, skipped, north
    ar << std::string("SSW") << direction << 25.0 << 45.0 << 40.0 << 12 << 5 << -1.0;
    ar << 2 << 3.5 << 2.5 << 1.5;                  // averaging method, text sizes
    if (schema > 2) ar << -1.0;
    ar << 1 << 4 << 10.0 << 20.0 << 30.0 << 40.0;  // incident-info flag, legend rows, marks
    Doubles(ar, 18, -5.0);
    ar << static_cast<std::int32_t>(points.size()) << 10000;
    for (const PointRec& p : points) ar << p.slot << p.x << p.y << p.state;
    ar << static_cast<std::int32_t>(lines.size()) << 5000;
    for (const LineRec& l : lines) {
      ar << 0 << l.start << l.end << l.state;
      if (variant == 1 && schema >= 2) ar << l.extra;
      ar << l.reflection << -1.0 << l.transmissivity << l.lineClass;
    }
    ar << static_cast<std::int32_t>(blocks.size());
    for (const auto& [p, kind] : blocks) {
      ar << 2 << 8 << 9 << 1 << 8 << std::string("blk") << p.x << p.y << kind;
      if (variant == 1 && schema >= 2) ar << 0 << 0.0;
      Doubles(ar, 4, 0.0);
    }
    ar << 100.0 << 200.0 << 5.0 << 40 << 30;
    return ar.Bytes();
  }
};

// An .eqj archive.
struct Eqj {
  int schema = 9;
  int slotCount = 20;
  std::vector<PointRec> points;
  std::vector<LineRec> lines;
  std::vector<CPointD> blocks;

  std::string Bytes() const {
    CArchive ar = CArchive::ForStoring();
    ar << schema << 7 << 1.5;
    Ints(ar, 17, 77);
    Doubles(ar, 17, 7.7);
    ar << 77 << 33.0;
    if (schema > 5) ar << 15.0;
    for (int i = 0; i < 2; ++i) ar << 1.0 << 2.0 << 3.0 << 4 << 5;
    ar << static_cast<std::int32_t>(points.size()) << slotCount << 1000;
    for (const PointRec& p : points) {
      ar << p.slot << p.x << p.y << p.state << 2 << 8 << 9;
      if (schema > 5) ar << p.height;
    }
    ar << static_cast<std::int32_t>(lines.size()) << 0 << 0;
    for (const LineRec& l : lines) {
      ar << 0 << l.start << l.end << l.state;
      if (schema > 8) ar << l.extra;
      if (schema > 7) ar << -1.0;
      ar << l.height << l.lineClass;
    }
    ar << static_cast<std::int32_t>(blocks.size()) << 0 << 0;
    for (const CPointD& b : blocks) ar << b.x << b.y;
    return ar.Bytes();
  }
};

// Three points, three lines of the mapped classes, blocks of three kinds.
inline Hqw SampleHqw() {
  Hqw h;
  h.points = {{0, 0.0, 0.0, 0, 0}, {3, 10.0, 0.0, 0, 0}, {7, 10.0, 10.0, 0, 0}};
  h.lines = {{0, 3, 0, 0, 4, 0.25, 0, 2}, {3, 7, 0, 0, 9, 0.0, 0, 3}, {7, 0, 0, 2, 1, 0.0, 0, 1}};
  h.blocks = {{{1.0, 2.0}, 1}, {{3.0, 4.0}, 3}, {{5.0, 6.0}, 2}};
  return h;
}
