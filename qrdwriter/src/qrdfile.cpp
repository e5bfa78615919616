// Field encoding, the file's head and end, and the section writers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qrdwriter/src/out.h"

namespace wrqrd {

// Writes the low width bytes of v, least significant first, so 0x1234 at width 2 goes out as 34 12
// on any host.
void Out::Unsigned(uint32_t v, int width) {
  uint8_t b[4];
  for (int i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  Bytes(b, static_cast<std::size_t>(width));
}

// The float's bit pattern is copied into an integer so it leaves through Unsigned with the same
// byte order as every other field.
void Out::Float(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  Unsigned(bits, 4);
}

// Once Refuse has cleared ok_, none of the eight bytes of a non-finite value are written. The low
// 32 bits of the pattern go first, then the high 32, which keeps the whole double least
// significant byte first.
void Out::Double(double v) {
  if (!std::isfinite(v)) Refuse();  // no reader makes sense of NaN or an infinity
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Unsigned(static_cast<uint32_t>(bits), 4);
  Unsigned(static_cast<uint32_t>(bits >> 32), 4);
}

// After Refuse, the Short writes nothing. The largest count written is 32767, which goes out as FF
// 7F.
void Out::Count(std::size_t n) {
  if (n > kMaxShortCount) Refuse();
  Short(static_cast<int32_t>(n));
}

void Out::String(std::string_view text) {
  const std::size_t n = text.size();
  if (n > 0xFFFF) Refuse();
  // Lengths up to 254 take one byte. From 255 upward the length is the marker 0xFF and two length
  // bytes, so 300 bytes start FF 2C 01 and exactly 255 starts FF FF 00.
  if (n < 255) {
    Byte(static_cast<uint8_t>(n));
  } else {
    Byte(0xFF);
    Unsigned(static_cast<uint32_t>(n), 2);
  }
  Bytes(text.data(), n);
}

// The ok_ test marks the sink only on the first failure. It also keeps a null handle, whose Out
// starts with ok_ false, from being dereferenced.
void Out::Refuse() {
  if (ok_) sink_->MarkFailed();
  ok_ = false;
}

// The block is three count-prefixed arrays in fixed order, with each point as three doubles. A
// count above kMaxShortCount fails the output at that count.
void WriteGeometryBlock(Out& out, const QrdGeometry& geometry) {
  out.Count(geometry.points.size());
  for (const QrdPoint& p : geometry.points) out.Point(p);
  out.Count(geometry.lengths.size());
  for (double v : geometry.lengths) out.Double(v);
  out.Count(geometry.angles.size());
  for (double v : geometry.angles) out.Double(v);
}

// The subset table passes true and the config section false. A system with no name is written as
// kQrdBaseCoordSystem.
void WriteCoordSystem(Out& out, const QrdCoordSystem& system, bool number_as_long) {
  out.String(TextOr(system.name, kQrdBaseCoordSystem));
  if (number_as_long) {
    out.Long(system.number);
  } else {
    out.Short(system.number);
  }
  out.Point(system.origin);
  out.Angle(system.angle);
  out.Point(system.second);
}

namespace {

constexpr char kVersionTag[] = "QRD_VERSION";
constexpr float kFormatVersion = 5.43f;
constexpr int kMaxCoordSystems = 20;
constexpr uint8_t kLayerEnd = 1;
constexpr uint8_t kElementListEnd = 100;

void WriteLayer(Out& out, const QrdLayer& layer) {
  out.Short(layer.number);
  out.String(layer.name);
  out.String(layer.comment);
  out.Short(layer.colour);
  out.Short(layer.line_type);
  out.Short(layer.line_width);
  out.Short(layer.flag1);
  out.Short(layer.flag2);
  out.Byte(kLayerEnd);
}

void WritePrintFrame(Out& out, const QrdPrintFrame& frame) {
  out.String(frame.name);
  out.Angle(frame.angle);
  for (double v : frame.values) out.Double(v);
  out.Short(frame.flag);
  out.Double(frame.width);
  out.Double(frame.height);
}

}  // namespace
}  // namespace wrqrd

using namespace wrqrd;

// *handle_out stays null unless the file sink opened and its head was written. On failure the sink
// dies here, so the caller owns a handle only after a 1 and must hand it to QrdEnd. Guarded gets
// no handle because none exists yet to mark.
int QrdStart(const char* path, QrdHandle* handle_out) {
  if (handle_out == nullptr) return 0;
  *handle_out = nullptr;
  return Guarded(nullptr, [&] {
    std::unique_ptr<QrdSink> sink = MakeQrdFileSink(path);
    if (!sink || QrdStartHandle(sink.get()) == nullptr) return 0;
    *handle_out = sink.release();
    return 1;
  });
}

// The head is the 11-byte tag string followed by the version float. A null return means the handle
// cannot serve as a file start.
QrdHandle QrdStartHandle(QrdHandle handle) {
  if (handle == nullptr) return nullptr;
  Out out(handle);
  out.Tag(kVersionTag);
  out.Float(kFormatVersion);
  return out.Ok() ? handle : nullptr;
}

int QrdEndHandle(QrdHandle handle) {
  Out out(handle);
  out.Tag("QRD_END    ");
  return out.Result();
}

// Owning the sink first destroys it on every path. Close runs even when the end tag failed, so a
// failed file sink discards its temporary file. The result is 1 only if both the tag and Close
// succeed.
int QrdEnd(QrdHandle handle) {
  if (handle == nullptr) return 0;
  std::unique_ptr<QrdSink> sink(handle);
  const int ended = QrdEndHandle(handle);
  return sink->Close() && ended ? 1 : 0;
}

int PxyWriteHandle(QrdHandle handle, const QrdPoint* point) {
  if (point == nullptr) return Refused(handle);
  Out out(handle);
  out.Point(*point);
  return out.Result();
}

int LxyWriteHandle(QrdHandle handle, const QrdPair* pair) {
  if (pair == nullptr) return Refused(handle);
  Out out(handle);
  out.Double(pair->a);
  out.Double(pair->b);
  return out.Result();
}

// The title falls back to kQrdUntitled. Texts and sheet titles are written back to back with no
// count, and a zero short separates the date from the sheet titles.
int InformationWriteHandle(QrdHandle handle, const QrdInformation* information) {
  if (information == nullptr) return Refused(handle);
  Out out(handle);
  out.Tag("INFORMATION");
  out.String(TextOr(information->title, kQrdUntitled));
  for (const std::string& text : information->texts) out.String(text);
  out.Short(information->year);
  out.Short(information->month);
  out.Short(information->day);
  out.Short(0);
  for (const std::string& title : information->sheet_titles) out.String(title);
  return out.Result();
}

// Each of the three lists ends with a short -1, so an empty table writes the tag and three -1
// values.
int ElementParameterTableWriteHandle(QrdHandle handle, const QrdElmParamTable* table) {
  // A missing table writes nothing: a bare tag would leave the section unreadable.
  if (table == nullptr) return Refused(handle);
  Out out(handle);
  out.Tag("ELM_PRM_TBL");
  for (const QrdElmParamEntry1& e : table->list1) {
    out.Short(e.id);
    out.String(e.name);
    for (int16_t v : e.values) out.Short(v);
  }
  out.Short(-1);
  for (const QrdElmParamEntry2& e : table->list2) {
    out.Short(e.id);
    out.String(e.name);
    out.Long(e.value);
    for (double v : e.values) out.Double(v);
  }
  out.Short(-1);
  for (const QrdElmParamEntry3& e : table->list3) {
    out.Short(e.id);
    out.Double(e.value);
    out.Short(e.flag);
  }
  out.Short(-1);
  return out.Result();
}

// Every limit is checked before the tag. Fewer than kMaxShortCount layers are allowed because a
// standard layer may be added, so 32766 plus one still fits the short count. Print frames stay
// below INT32_MAX for the same reason with a long count. Each layer number must pass
// QrdLayerNumberFits.
int ConfigWriteHandle(QrdHandle handle, const QrdConfig* config) {
  if (config == nullptr) return Refused(handle);
  const QrdConfig& c = *config;
  // Refused before anything is written: counts the section cannot hold.
  if (c.coord_systems.size() > kMaxCoordSystems || c.layers.size() >= kMaxShortCount ||
      c.print_frames.size() >= static_cast<std::size_t>(INT32_MAX) ||
      !std::all_of(c.layers.begin(), c.layers.end(), [](const QrdLayer& l) { return QrdLayerNumberFits(l.number); }))
    return Refused(handle);
  Out out(handle);
  out.Tag("CONFIG     ");
  out.Short(c.head_flag);
  out.Point(c.centre);
  out.Double(c.scale);
  out.Short(static_cast<int32_t>(c.coord_systems.size()));
  out.Short(c.short_a);
  for (const QrdCoordSystem& system : c.coord_systems) WriteCoordSystem(out, system, false);
  out.Long(c.paper_width);
  out.Long(c.paper_height);
  for (int16_t v : c.margins) out.Short(v);
  for (int16_t v : c.further) out.Short(v);
  for (int32_t v : c.flags) out.Short(v);
  out.Short(c.orientation);
  out.Double(c.paper_width);
  out.Double(c.paper_height);
  out.Double(1.0);
  out.Short(-99);

  // A standard layer with colour 6 is added when no caller layer has that name. The count follows
  // the -1 terminator and includes the added layer.
  bool has_standard_layer = false;
  for (const QrdLayer& layer : c.layers) {
    WriteLayer(out, layer);
    has_standard_layer = has_standard_layer || layer.name == kQrdStandardLayer;
  }
  if (!has_standard_layer) {
    QrdLayer standard;
    standard.name = kQrdStandardLayer;
    standard.colour = 6;
    WriteLayer(out, standard);
  }
  out.Short(-1);
  out.Short(static_cast<int32_t>(c.layers.size() + (has_standard_layer ? 0 : 1)));

  out.Short(6);
  out.Long(c.value_k);
  for (int16_t v : c.values_l) out.Long(v);

  // Unlike layers, the frame count precedes the frames. A missing base frame, sized to the paper,
  // is written ahead of the caller's frames.
  bool has_base_frame = false;
  for (const QrdPrintFrame& frame : c.print_frames)
    has_base_frame = has_base_frame || frame.name == kQrdBasePrintFrame;
  out.Long(static_cast<int32_t>(c.print_frames.size() + (has_base_frame ? 0 : 1)));
  if (!has_base_frame) {
    QrdPrintFrame base;
    base.name = kQrdBasePrintFrame;
    base.flag = 1;
    base.width = c.paper_width;
    base.height = c.paper_height;
    WritePrintFrame(out, base);
  }
  for (const QrdPrintFrame& frame : c.print_frames) WritePrintFrame(out, frame);
  out.Long(0);
  for (int16_t v : c.frame_attrs) out.Short(v);
  return out.Result();
}

// The table is always empty: the tag and a zero count.
int DrawPartsTableWriteHandle(QrdHandle handle) {
  Out out(handle);
  out.Tag("DRPTBL     ");
  out.Long(0);
  return out.Result();
}

// The entry count is written as a long, so it is checked against INT32_MAX before anything is
// written.
int SubsetTableWriteHandle(QrdHandle handle, const QrdSubsetTable* table) {
  if (table == nullptr || table->entries.size() > static_cast<std::size_t>(INT32_MAX)) return Refused(handle);
  Out out(handle);
  out.Tag("SUBSETTABLE");
  out.Long(static_cast<int32_t>(table->entries.size()));
  for (const QrdSubset& s : table->entries) {
    out.String(s.name);
    out.Short(s.flag);
    WriteCoordSystem(out, s.coord_system, true);
    out.Double(s.value1);
    out.String(s.text);
    out.Double(s.value2);
    out.Double(s.value3);
  }
  return out.Result();
}

int ReferencePartsTableTopWriteHandle(QrdHandle handle, int32_t count) {
  Out out(handle);
  out.Tag("REFPARTSTBL");
  out.Long(count);
  return out.Result();
}

int PartsItemTopWriteHangle(QrdHandle handle, const QrdPartsItem* item) {
  if (item == nullptr) return Refused(handle);
  Out out(handle);
  out.String(item->name);
  for (double v : item->values) out.Double(v);
  out.Long(item->value);
  return out.Result();
}

// Blocks are written as raw bytes without a length of their own. Only non-empty lists are written,
// each with its index in data->lists, its size, then an index short and a value short per entry.
// For example, lists {[], [5, 7]} write 1, then the longs 1 and 2, then 0 5 1 7.
int PrivateWriteHandle(QrdHandle handle, const QrdPrivate* data, int16_t kind) {
  if (data == nullptr || data->blocks.size() > kMaxShortCount) return Refused(handle);
  int used_lists = 0;
  for (const std::vector<int32_t>& list : data->lists) {
    // Entries are numbered by a short.
    if (list.size() > kMaxShortCount + 1) return Refused(handle);
    used_lists += list.empty() ? 0 : 1;
  }
  Out out(handle);
  out.Tag("PRIVATE    ");
  out.Short(kind);
  out.Short(static_cast<int32_t>(data->blocks.size()));
  for (const auto& block : data->blocks) out.Bytes(block.data(), block.size());
  out.Short(used_lists);
  for (std::size_t j = 0; j < data->lists.size(); ++j) {
    const std::vector<int32_t>& list = data->lists[j];
    if (list.empty()) continue;
    out.Long(static_cast<int32_t>(j));
    out.Long(static_cast<int32_t>(list.size()));
    for (std::size_t k = 0; k < list.size(); ++k) {
      out.Short(static_cast<int32_t>(k));
      out.Short(list[k]);
    }
  }
  return out.Result();
}

// Element records sit between this tag and the kElementListEnd byte written by
// ElementOutWriteHandle.
int ElementInWriteHandle(QrdHandle handle) {
  Out out(handle);
  out.Tag("ELEMENT    ");
  return out.Result();
}

int ElementOutWriteHandle(QrdHandle handle) {
  Out out(handle);
  out.Byte(kElementListEnd);
  return out.Result();
}
