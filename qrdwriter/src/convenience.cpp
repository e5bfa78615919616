// The convenience drawing interface (one drawing kept in the library) and the
// Level20 functions that fill records with defaults.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/numbers.h"
#include "qrdwriter/src/out.h"

namespace wrqrd {
namespace {

// The single drawing the convenience calls work on: the handle from QrdStart, the CONFIG record
// written before the first element, and the common header and tag list that every element drawn
// carries. The QrdSet* calls and the attribute calls change them.
struct Drawing {
  QrdHandle handle = nullptr;
  QrdConfig config;
  QrdElementCommon common;
  QrdTagList attributes;
  bool started = false;  // CONFIG and the ELEMENT tag are written
};

// Empty until QrdOpen and again after QrdClose. Every convenience call checks it first and does
// nothing, or returns 0, while it is empty. QrdOpen replaces whatever drawing was open.
std::optional<Drawing> g_drawing;

// An A1 landscape sheet at 1:1, the start of both default configurations.
QrdConfig A1Config() {
  QrdConfig c;
  c.head_flag = 1;
  c.scale = 1.0;
  c.paper_width = 841;
  c.paper_height = 594;
  c.flags = {1, 1, 1};
  c.value_k = 2;
  return c;
}

Drawing NewDrawing() {
  Drawing d;
  QrdConfig& c = d.config;
  c = A1Config();
  // The centre is half the A1 sheet: 841 by 594 gives 420.5 and 297.0. QrdSetPaper recomputes it
  // the same way from the paper it is given.
  c.centre = {420.5, 297.0, 0.0};
  c.margins = {15, 15, 15, 15};
  c.further = {20, 15, 20, 15};
  QrdElementCommon& e = d.common;
  // Scale text "1/1" with both values 1.0, and both arrows equal to kDefaultArrow.
  // SetDefaultCommonElementLevel20 leaves the text empty instead, and WriteHeader also writes that
  // as "1/1".
  e.scale = {"1/1", 1.0, 1.0};
  e.start_arrow = e.end_arrow = {0, 1.0, 0.0, 1};
  e.trailing = -1;
  return d;
}

// Runs `write` on the open drawing, writing CONFIG and the ELEMENT tag first
// when this is its first element.
int Draw(auto&& write) {
  if (!g_drawing) return 0;
  Drawing& d = *g_drawing;
  int started = 1;
  if (!d.started) {
    started = ConfigWriteHandle(d.handle, &d.config);
    // ElementInWriteHandle is called before the && looks at the CONFIG result, so both header
    // writes always run. A failed CONFIG still gets its ELEMENT tag, and only the returned 0 tells
    // of it.
    started = ElementInWriteHandle(d.handle) && started;
    // Marked as started even when those writes failed, so CONFIG is written only once. Setters
    // that change the config after the first element no longer reach the file.
    d.started = true;
  }
  // 1 only when the element succeeded and, for the first element, both header writes succeeded
  // too.
  return write(d) && started ? 1 : 0;
}

// Sets one field of the attribute block that every later element carries, and echoes the value
// back. Without an open drawing nothing is kept and 0 comes back. QrdSetPage to QrdSetColor are
// this call with a member pointer.
int16_t SetAttr(int16_t QrdAttr::*field, int16_t value) {
  if (!g_drawing) return 0;
  g_drawing->common.attr.*field = value;
  return value;
}

void AddAttribute(int16_t type, const char* name, std::string value) {
  if (!g_drawing) return;
  // A null name is kept as an empty one, and WriteTags skips unnamed entries, so such an attribute
  // is stored but never written. The list goes with every element drawn until QrdAttrClear.
  g_drawing->attributes.entries.push_back({name != nullptr ? name : "", type, std::move(value), {}});
}

// The Level20 configuration: the A1 sheet with one coordinate system numbered 1, and margins of 10
// where NewDrawing uses 15 and 20. ConfigWriteLevel20 names and turns that system.
QrdConfig DefaultConfigLevel20() {
  QrdConfig c = A1Config();
  QrdCoordSystem system;
  system.number = 1;
  c.coord_systems = {system};
  c.margins = {10, 10, 10, 10};
  c.further = {10, 10, 10, 10};
  return c;
}

const QrdArrow kDefaultArrow{0, 1.0, 0.0, 1};

// Drops the fraction; a size beyond the field's range stops at its end rather
// than wrapping, and one that is not a number becomes 0.
template <typename Int>
Int Truncate(float value) {
  if (std::isnan(value)) return 0;
  // The clamp happens in double, which holds every int32_t bound exactly, so the cast below never
  // overflows. Example: 40000.7 into int16_t stops at 32767, and -1.9 becomes -1 because the cast
  // drops the fraction toward zero.
  const double limited = std::clamp(static_cast<double>(value), static_cast<double>(std::numeric_limits<Int>::min()),
                                    static_cast<double>(std::numeric_limits<Int>::max()));
  return static_cast<Int>(limited);
}

// Bytes allowed in a layer name on their own: ASCII letters and digits, 0xA0 to 0xDF, and # $ - _.
// LayerCheck refuses a space earlier, with its own code.
bool IsLayerNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c >= 0xA0 && c <= 0xDF) || c == '#' || c == '$' || c == '-' || c == '_';
}

// The first and second bytes of a two-byte character. LayerCheck lets such a pair through without
// testing either byte against IsLayerNameByte.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Runs when the library is loaded, before any of its functions can be called. It prints only when
// WRQRD600_DEBUG is set, to any value.
__attribute__((constructor)) void AnnounceLoad() {
  if (std::getenv("WRQRD600_DEBUG") != nullptr) std::fputs("WRQRD600.DLL 初期化処理中。\n", stderr);
}

// Runs when the library is unloaded or the process exits, under the same switch.
__attribute__((destructor)) void AnnounceUnload() {
  if (std::getenv("WRQRD600_DEBUG") != nullptr) std::fputs("WRQRD600.DLL 終了処理中。\n", stderr);
}

}  // namespace
}  // namespace wrqrd

using namespace wrqrd;

QrdDate QrdToday() {
  std::tm tm{};
  long long epoch = 0;
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  // When SOURCE_DATE_EPOCH holds a number, the date is that moment in UTC, so repeated runs write
  // the same date; for example, 0 gives 1970-01-01. When the variable is unset or does not parse,
  // the date is today in local time.
  if (fixed != nullptr && brel::ParseInt(fixed, epoch)) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    gmtime_r(&t, &tm);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &tm);
  }
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and the +1.
  return {static_cast<int16_t>(tm.tm_year + 1900), static_cast<int16_t>(tm.tm_mon + 1),
          static_cast<int16_t>(tm.tm_mday)};
}

void QrdOpen(const char* path) {
  // Closing first ends any drawing still open before a new one starts. The new drawing begins with
  // NewDrawing's settings, not with those of the last drawing.
  QrdClose();
  g_drawing = NewDrawing();
  QrdStart(path, &g_drawing->handle);
}

void QrdClose() {
  if (!g_drawing) return;
  // Ends the ELEMENT section and then the file, in that order, before the state is dropped. After
  // this every convenience call does nothing until the next QrdOpen.
  ElementOutWriteHandle(g_drawing->handle);
  QrdEnd(g_drawing->handle);
  g_drawing.reset();
}

void QrdSetPaper(float width, float height, float margin1, float margin2, float margin3, float margin4,
                 int mode) {
  if (!g_drawing) return;
  QrdConfig& c = g_drawing->config;
  // Sizes lose their fraction through Truncate, and the centre is then taken from the truncated
  // sizes. Example: 420.9 by 297.2 gives 420 by 297 and a centre of 210, 148.5.
  c.paper_width = Truncate<int32_t>(width);
  c.paper_height = Truncate<int32_t>(height);
  c.margins = {Truncate<int16_t>(margin1), Truncate<int16_t>(margin2), Truncate<int16_t>(margin3),
               Truncate<int16_t>(margin4)};
  // Mode 2 clears the three flags that A1Config set; any other mode leaves them as they are.
  if (mode == 2) c.flags = {0, 0, 0};
  c.centre = {c.paper_width / 2.0, c.paper_height / 2.0, 0.0};
}

void QrdSetFrameAttr(int kind, int16_t a, int16_t b, int16_t c, int16_t d) {
  if (!g_drawing || kind < 0 || kind > 2) return;
  // frame_attrs holds four rows of three, indexed row * 3 + kind. With kind 1, a to d go to
  // entries 1, 4, 7 and 10, and the last of the 12 entries is never touched here. Kinds outside 0
  // to 2 are ignored.
  std::array<int16_t, 12>& attrs = g_drawing->config.frame_attrs;
  attrs[0 * 3 + kind] = a;
  attrs[1 * 3 + kind] = b;
  attrs[2 * 3 + kind] = c;
  attrs[3 * 3 + kind] = d;
}

int16_t QrdSetPage(int16_t value) { return SetAttr(&QrdAttr::page, value); }
int16_t QrdSetLayer(int16_t value) { return SetAttr(&QrdAttr::layer, value); }
int16_t QrdSetLtp(int16_t value) { return SetAttr(&QrdAttr::line_type, value); }
int16_t QrdSetLineWidth(int16_t value) { return SetAttr(&QrdAttr::line_width, value); }
int16_t QrdSetColor(int16_t value) { return SetAttr(&QrdAttr::colour, value); }

void QrdSetScale(float value1, float value2, const char* text) {
  if (!g_drawing) return;
  QrdScale& s = g_drawing->common.scale;
  // A null text leaves the scale without text, which WriteHeader writes as "1/1".
  s.text = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  s.value1 = value1;
  s.value2 = value2;
}

void QrdSetArrowS(int16_t kind, double value1, double value2, int16_t flag) {
  if (g_drawing) g_drawing->common.start_arrow = {kind, value1, value2, flag};
}

void QrdSetArrowE(int16_t kind, double value1, double value2, int16_t flag) {
  if (g_drawing) g_drawing->common.end_arrow = {kind, value1, value2, flag};
}

void QrdSetImageIn(int32_t value) {
  if (g_drawing) g_drawing->common.image_in = value;
}

void QrdSetProtectFlg(int32_t value) {
  if (g_drawing) g_drawing->common.protect = value;
}

void QrdNValAttrAdd(int32_t value, const char* name) {
  // Tag type 2, which text mode writes as a 32-bit integer. The value is kept as its decimal text,
  // so -7 is stored as "-7".
  AddAttribute(2, name, brel::Format("%ld", static_cast<long>(value)));
}

// Tag type 1. "%f" keeps six decimals, so 2.5 is stored as "2.500000", and in text mode
// WriteTagValue reads the number back from that text.
void QrdFValAttrAdd(double value, const char* name) { AddAttribute(1, name, brel::Format("%f", value)); }

void QrdSValAttrAdd(const char* name, const char* value) {
  // Tag type 3; a null value is kept as an empty string.
  AddAttribute(3, name, value != nullptr ? value : "");
}

void QrdAttrClear() {
  if (g_drawing) g_drawing->attributes.entries.clear();
}

int QrdDrawLine(double x1, double y1, double x2, double y2) {
  // The line carries 0 in both of its short fields, and z is 0 at both ends.
  const QrdLine line{{x1, y1, 0.0}, 0, {x2, y2, 0.0}, 0};
  return Draw([&](Drawing& d) { return LineWriteHandle(d.handle, &d.common, &d.attributes, &line); });
}

int QrdDrawCircle(double x, double y, double radius) {
  const QrdCircle circle{{x, y, 0.0}, radius};
  return Draw([&](Drawing& d) { return CircleWriteHandle(d.handle, &d.common, &d.attributes, &circle); });
}

int QrdDrawArc(double x, double y, double radius, double start, double end) {
  // A start and an end within 1e-7 radians of each other are drawn as a full circle, not as an arc
  // of zero length.
  if (std::fabs(start - end) < 1e-7) return QrdDrawCircle(x, y, radius);
  const QrdArc arc{{x, y, 0.0}, radius, start, end, 0};
  return Draw([&](Drawing& d) { return ArcWriteHandle(d.handle, &d.common, &d.attributes, &arc); });
}

void QrdDrawString(double height, double width, double spacing, double x, double y, double angle,
                   double second_angle, double value_c, double value_d, const char* text) {
  QrdString string;
  string.p1 = {x, y, 0.0};
  string.angle = angle;
  QrdTextStyle& s = string.style;
  s.height = height;
  s.width = width;
  s.spacing = spacing;
  s.second_angle = second_angle;
  // The text height is used as the pitch as well.
  s.pitch = height;
  s.value_b = 1;
  s.value_c = value_c;
  s.value_d = value_d;
  s.font = kQrdStandardVectorFont;
  s.text = text != nullptr ? text : "";
  // Draw's result is dropped, so this call reports no failure.
  Draw([&](Drawing& d) { return StringWriteHandle(d.handle, &d.common, &d.attributes, &string); });
}

void SetDefaultInformationLevel20(QrdInformation* information) {
  if (information == nullptr) return;
  *information = QrdInformation{};
  const QrdDate today = QrdToday();
  information->year = today.year;
  information->month = today.month;
  information->day = today.day;
}

void SetDefaultConfigLevel20(QrdConfig* config) {
  if (config != nullptr) *config = DefaultConfigLevel20();
}

void SetDefaultPrivateLevel20(QrdPrivate* data) {
  if (data != nullptr) data->blocks.clear();
}

void SetDefaultCommonElementLevel20(QrdElementCommon* common, QrdAttr* attribute, QrdScale* scale,
                                    QrdArrow* start_arrow, QrdArrow* end_arrow) {
  // Each pointer is optional and filled on its own. When common is given, the same attribute,
  // scale and arrows are copied into it as well, and its trailing field keeps its old value.
  const QrdAttr attr{1, 0, 0, 1, 1};
  const QrdScale plain_scale{std::nullopt, 1.0, 1.0};
  if (attribute != nullptr) *attribute = attr;
  if (scale != nullptr) *scale = plain_scale;
  if (start_arrow != nullptr) *start_arrow = kDefaultArrow;
  if (end_arrow != nullptr) *end_arrow = kDefaultArrow;
  if (common == nullptr) return;
  common->attr = attr;
  common->scale = plain_scale;
  common->start_arrow = common->end_arrow = kDefaultArrow;
  common->image_in = 0;
  common->protect = 0;
}

int SetDefaultCommonSizeLevel20(QrdSizeCommon* size_common) {
  // Returns 0 for a null record. Otherwise it returns 1 after setting the default text style: 4.0
  // high, 3.2 wide, 0.8 apart, a character angle of a quarter turn, and pitch 5.0.
  if (size_common == nullptr) return 0;
  *size_common = QrdSizeCommon{};
  QrdTextStyle& s = size_common->style;
  s.height = 4.0;
  s.width = 3.2;
  s.spacing = 0.8;
  s.char_angle = kPi / 2;
  s.pitch = 5.0;
  s.value_b = 1;
  s.value_e = 1;
  size_common->value_p = 4;
  size_common->value_q = 2;
  return 1;
}

void SetDefaultStringLevel20(QrdString* string, double scale) {
  if (string == nullptr) return;
  // Sizes are divided by the scale; one that is not a positive number keeps them at 1:1.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  *string = QrdString{};
  QrdTextStyle& s = string->style;
  // Example: scale 2 gives height 2.0, width 1.6, spacing 0.4 and pitch 2.5.
  s.height = 4.0 / scale;
  s.width = 3.2 / scale;
  s.spacing = 0.8 / scale;
  s.char_angle = kPi / 2;
  s.pitch = 5.0 / scale;
  s.value_e = 1;
}

int InformationWriteLevel20(QrdHandle handle, const char* title, const char* text1, const char* text2,
                            const char* text3, const char* text4, int16_t year, int16_t month,
                            int16_t day) {
  QrdInformation information;
  if (title != nullptr) information.title = title;
  const char* texts[] = {text1, text2, text3, text4};
  for (int i = 0; i < 4; ++i) information.texts[i] = texts[i] != nullptr ? texts[i] : "";
  // If any one of the three is negative, all three are replaced with today's date, so a date never
  // mixes given and current parts.
  if (year < 0 || month < 0 || day < 0) {
    const QrdDate today = QrdToday();
    year = today.year;
    month = today.month;
    day = today.day;
  }
  information.year = year;
  information.month = month;
  information.day = day;
  return InformationWriteHandle(handle, &information);
}

int ConfigWriteLevel20(QrdHandle handle, int kind) {
  static const char* const kNames[] = {
      "\x90\x94\x8a\x77\x8d\xc0\x95\x57\x8c\x6e",  // 数学座標系
      "\x91\xaa\x97\xca\x8d\xc0\x95\x57\x8c\x6e",  // 測量座標系
      "\x82\x52\x8f\xdb\x8c\xc0\x8d\xc0\x95\x57",  // ３象限座標
      "\x82\x53\x8f\xdb\x8c\xc0\x8d\xc0\x95\x57",  // ４象限座標
  };
  // Half-turns for each kind: kinds 1 and 3 turn the system by pi/2 and pi, and kinds 0 and 2 do
  // not turn it.
  static const double kTurns[] = {0.0, 0.5, 0.0, 1.0};
  // Only kinds 0 to 3 have a name; any other kind writes nothing and returns 0.
  if (kind < 0 || kind > 3) return 0;
  QrdConfig config = DefaultConfigLevel20();
  QrdCoordSystem& system = config.coord_systems.front();
  system.name = kNames[kind];
  // Gives 1 for kinds 0 and 3 and 0 for kinds 1 and 2. Example: kind 3 gives 2 * 1 / 2 = 1, and
  // kind 1 gives 0 * -1 / 2 = 0.
  system.number = static_cast<int16_t>((kind - 1) * (kind - 2) / 2);
  system.angle = kTurns[kind] * kPi;
  return ConfigWriteHandle(handle, &config);
}

int16_t LayerCheck(const QrdLayer* layer) {
  // Returns 0 when the layer passes. Otherwise it returns the code of the first check that fails,
  // in this order: missing or empty name, name of 32 bytes or more, a space, a byte outside the
  // allowed set, colour outside 0 to 254, line type outside 0 to 30000.
  if (layer == nullptr || layer->name.empty()) return 20201;
  const std::string& name = layer->name;
  if (name.size() >= 32) return 20203;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A lead byte in the last position has no partner, so it is tested alone below. That test
    // refuses it, since no lead byte is in the allowed set.
    if (IsLeadByte(c) && i + 1 < name.size()) {
      ++i;  // the following byte is either the second half or tested on its own
      if (IsTrailByte(static_cast<unsigned char>(name[i]))) continue;
    }
    const auto single = static_cast<unsigned char>(name[i]);
    if (single == ' ') return 20202;
    if (!IsLayerNameByte(single)) return 20204;
  }
  if (layer->colour < 0 || layer->colour > 254) return 20230;
  if (layer->line_type < 0 || layer->line_type > 30000) return 20231;
  return 0;
}

double GetWriteQrdDllVersion() { return 5.43; }
