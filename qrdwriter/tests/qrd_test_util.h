// Helpers of the writer tests: expected bytes built by hand from the layout, a
// memory output, and the records as the plot converter fills them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "qrdwriter/qrdsink.h"
#include "qrdwriter/wrqrd600.h"

namespace qrdtest {

inline std::string U8(int v) { return std::string(1, static_cast<char>(v)); }
inline std::string I16(int v) {
  const auto u = static_cast<uint16_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
inline std::string I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}
inline std::string F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::string s;
  for (int i = 0; i < 8; ++i) s += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return s;
}
inline std::string Pt(double x, double y, double z = 0.0) { return F64(x) + F64(y) + F64(z); }
inline std::string Str(const std::string& text) {
  if (text.size() < 255) return U8(static_cast<int>(text.size())) + text;
  return U8(0xFF) + I16(static_cast<int>(text.size())) + text;
}
inline std::string Tag(const std::string& eleven) { return Str(eleven); }

// Reads back a little-endian double at a byte offset.
inline double DoubleAt(const std::string& bytes, std::size_t at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
inline int ShortAt(const std::string& bytes, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(at)) | (static_cast<uint8_t>(bytes.at(at + 1)) << 8));
}

// A memory output and its bytes.
struct Memory {
  std::string bytes;
  std::unique_ptr<QrdSink> sink = MakeQrdMemorySink(bytes);
  QrdHandle handle() const { return sink.get(); }
};

// The element state of the plot converter: sheet 1, layer 3, line type, colour
// and width -10000, plain arrows, trailing -1, scale "1/1".
inline QrdElementCommon ConverterCommon() {
  QrdElementCommon c;
  c.attr = {1, 3, -10000, -10000, -10000};
  c.scale = {"1/1", 1.0, 1.0};
  c.start_arrow = c.end_arrow = {0, 1.0, 0.0, 0};
  c.trailing = -1;
  return c;
}

// The header bytes ConverterCommon gives an element of `type`.
inline std::string ConverterHeader(int type) {
  const std::string arrow = I16(0) + F64(1.0) + F64(0.0) + I16(0);
  return U8(type) + I16(1) + I16(3) + I16(-10000) + I16(-10000) + I16(-10000) + arrow + arrow + I16(-1) +
         Str("1/1") + F64(1.0) + F64(1.0) + I16(0) + I32(0);
}

// The CONFIG of the plot converter for a drawing whose plot file has the given
// number of layer records, named "1", "2", ...
inline QrdConfig ConverterConfig(int layer_records) {
  QrdConfig c;
  c.head_flag = 1;
  c.centre = {594.5, 420.5, 0.0};
  c.scale = 1.0;
  QrdCoordSystem test;
  test.name = "TEST";
  test.number = 1;
  c.coord_systems.assign(20, test);
  c.paper_width = 1189;
  c.paper_height = 841;
  c.further = {10, 10, 10, 10};
  c.flags = {1, 0, 0};
  c.orientation = 0;
  QrdLayer zero;
  zero.name = "0";
  zero.colour = 6;
  c.layers.push_back(zero);
  for (int i = 1; i <= layer_records; ++i) {
    QrdLayer layer;
    layer.number = i;
    layer.name = std::to_string(i);
    layer.colour = static_cast<int16_t>(i % 8);
    c.layers.push_back(layer);
  }
  c.frame_attrs = {0, 0, 0, 2, 4, 4, 0, 0, 1, 16, 1, 1};
  return c;
}

}  // namespace qrdtest
