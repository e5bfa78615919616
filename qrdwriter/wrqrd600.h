// WrQrd600: writer of QRD CAD exchange drawings.
//
// The file is binary, little-endian, written field by field with no alignment:
// short = 16-bit, long = 32-bit, double = IEEE 754 double, point = three doubles,
// string = a length (one byte below 255, else 0xFF and an unsigned 16-bit length)
// then the bytes with no terminator. Texts are CP932 bytes and are written as the
// caller gives them. Angles held in records are radians; where the file wants a
// fraction of a half turn the writer divides by pi itself.
//
// Every writer takes the handle first, writes one piece at the current position
// and returns 1 on success, 0 when a write failed or the record was refused. The
// caller owns every record and the library keeps nothing of it after the call.
// A failed write or a refused record is sticky: every later write to the same
// handle fails too and QrdEnd reports 0 and leaves what was at the path, so a
// file that lost a record is never reported as finished.
//
// A complete file: QrdStart, InformationWriteHandle, ElementParameterTableWriteHandle,
// ConfigWriteHandle, DrawPartsTableWriteHandle, SubsetTableWriteHandle,
// ElementInWriteHandle, element writers, ElementOutWriteHandle, QrdEnd.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#define WRQRD_API __attribute__((visibility("default")))

// The output a handle writes to (see qrdwriter/qrdsink.h). Null is the invalid
// handle; a writer given it writes nothing and returns 0.
class QrdSink;
using QrdHandle = QrdSink*;

struct QrdPoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct QrdPair {
  double a = 0.0, b = 0.0;
};

// ---------------------------------------------------------------------------
// Sections

struct QrdInformation {
  std::optional<std::string> title;  // none: "無題"
  std::array<std::string, 4> texts;
  int16_t year = 0, month = 0, day = 0;  // full year, 1-12, 1-31
  std::array<std::string, 300> sheet_titles;  // indexed by sheet (page) number
};

struct QrdElmParamEntry1 {
  int16_t id = 0;
  std::string name;
  std::array<int16_t, 3> values{};
};
struct QrdElmParamEntry2 {
  int16_t id = 0;
  std::string name;
  int32_t value = 0;
  std::vector<double> values;
};
struct QrdElmParamEntry3 {
  int16_t id = 0;
  double value = 0.0;
  int16_t flag = 0;
};
struct QrdElmParamTable {
  std::vector<QrdElmParamEntry1> list1;
  std::vector<QrdElmParamEntry2> list2;
  std::vector<QrdElmParamEntry3> list3;
};

struct QrdCoordSystem {
  std::optional<std::string> name;  // none: "基本座標系"
  int16_t number = 0;
  QrdPoint origin;
  double angle = 0.0;  // radians
  QrdPoint second;
};

struct QrdLayer {
  int32_t number = 0;  // written as a short; see QrdLayerNumberFits
  std::string name;
  std::string comment;
  int16_t colour = 0;
  int16_t line_type = 0;
  int16_t line_width = 0;
  int16_t flag1 = 1, flag2 = 1;
};

// Layer numbers the layer table can hold: a short that is not negative, since
// -1 ends the table.
constexpr bool QrdLayerNumberFits(int32_t number) { return number >= 0 && number <= 32767; }

struct QrdPrintFrame {
  std::string name;
  double angle = 0.0;  // radians
  std::array<double, 3> values{};
  int16_t flag = 0;
  double width = 0.0, height = 0.0;
};

struct QrdConfig {
  int16_t head_flag = 0;
  QrdPoint centre;
  double scale = 0.0;
  int16_t short_a = 0;
  std::vector<QrdCoordSystem> coord_systems;  // at most 20
  int32_t paper_width = 0, paper_height = 0;  // mm
  std::array<int16_t, 4> margins{};
  std::array<int16_t, 4> further{};
  std::array<int32_t, 3> flags{};  // written as shorts
  int16_t orientation = 0;
  std::vector<QrdLayer> layers;
  std::vector<QrdPrintFrame> print_frames;
  int16_t value_k = 0;
  std::array<int16_t, 6> values_l{};
  // Four attributes for each of three frame kinds, attribute by attribute:
  // index = attribute * 3 + kind.
  std::array<int16_t, 12> frame_attrs{};
};

struct QrdSubset {
  std::string name;
  int16_t flag = 0;
  QrdCoordSystem coord_system;  // its number is written as a long
  double value1 = 0.0;
  std::string text;
  double value2 = 0.0, value3 = 0.0;
};
struct QrdSubsetTable {
  std::vector<QrdSubset> entries;
};

struct QrdPartsItem {
  std::string name;
  std::array<double, 3> values{};
  int32_t value = 0;
};

struct QrdPrivate {
  std::vector<std::array<uint8_t, 1024>> blocks;
  std::array<std::vector<int32_t>, 6> lists;  // entries written as their low 16 bits
};

// ---------------------------------------------------------------------------
// Element pieces

struct QrdAttr {
  int16_t page = 0, layer = 0, line_type = 0, colour = 0, line_width = 0;
};

struct QrdScale {
  std::optional<std::string> text;  // none: "1/1"
  double value1 = 0.0, value2 = 0.0;
};

struct QrdArrow {
  int16_t kind = 0;
  double value1 = 0.0, value2 = 0.0;
  int16_t flag = 0;
};

struct QrdElementCommon {
  QrdAttr attr;
  QrdScale scale;
  int32_t image_in = 0;  // written as a short
  int32_t protect = 0;
  QrdArrow start_arrow, end_arrow;
  int16_t trailing = 0;
};

// Tag types: 1 double, 2 long, 3 text, 4 binary. With the tag-write switch at 1
// a double or long tag writes the first 8 or 4 bytes of `value` as they are
// (zero bytes where `value` is shorter); otherwise it converts `value` as text.
struct QrdTag {
  std::string name;  // a tag without a name is neither written nor counted
  int16_t type = 0;
  std::string value;
  std::string binary;  // type 4
};
struct QrdTagList {
  std::vector<QrdTag> entries;
};

struct QrdTextStyle {
  double height = 0.0, width = 0.0, spacing = 0.0;
  double char_angle = 0.0, second_angle = 0.0;  // radians
  double pitch = 0.0;
  int32_t value_a = 0;
  int16_t value_b = 0;
  double value_c = 0.0, value_d = 0.0;
  int32_t value_e = 0;
  int32_t second_point_flag = 0;
  std::optional<std::string> font;  // none: "標準ベクトル"
  std::string text;
};

struct QrdSizeCommon {
  QrdPoint base;
  double angle = 0.0;  // radians
  int16_t value_p = 0, value_q = 0;
  QrdTextStyle style;
  std::array<int16_t, 7> switches{};
};

// ---------------------------------------------------------------------------
// Element records

struct QrdLine {
  QrdPoint p1;
  int16_t s1 = 0;
  QrdPoint p2;
  int16_t s2 = 0;
};

struct QrdCircle {
  QrdPoint centre;
  double radius = 0.0;
};

struct QrdArc {
  QrdPoint centre;
  double radius = 0.0;
  double start = 0.0, end = 0.0;  // radians
  uint8_t direction = 0;
};

// b > a is written with the axes exchanged (rotation + 90 degrees); a = b = 0 is
// refused.
struct QrdEllipse {
  QrdPoint centre;
  double a = 0.0, b = 0.0;
  double rotation = 0.0;  // radians
};

struct QrdEllArc {
  QrdPoint centre;
  double a = 0.0, b = 0.0;
  double rotation = 0.0;          // radians
  double start = 0.0, end = 0.0;  // parameter angles, radians
  uint8_t direction = 0;
};

// The second point is used only when style.second_point_flag is not 0; else
// the writer puts it at the first point + (100, 100).
struct QrdString {
  QrdPoint p1;
  double angle = 0.0;  // radians
  QrdPoint p2;
  QrdTextStyle style;
};

struct QrdMark {
  QrdPoint point;
  int16_t code = 0;
  double size = 0.0;
  double angle = 0.0;  // radians
};

struct QrdSegment {
  int32_t straight = 1;
  double value = 0.0;
  double arc_angle = 0.0;  // radians
  int32_t clockwise = 0;
};
// At least 2 points and exactly one segment fewer than points.
struct QrdPolyline {
  std::vector<QrdPoint> points;
  std::vector<QrdSegment> segments;
};

// Dimensions. Integers are written as their low 16 bits.
struct QrdSizeStndd {
  std::array<QrdPoint, 5> points{};
  int32_t j1 = 0;
  double angle_a = 0.0;  // radians
  int32_t j2 = 0, j3 = 0;
  double length = 0.0;
  int32_t j4 = 0;
  int16_t s = 0;
  std::array<double, 4> values{};
};
struct QrdSizeAngle {
  std::array<QrdPoint, 6> points{};
  std::array<int32_t, 5> integers{};
  std::array<double, 4> values{};
};
struct QrdSizeArc {
  std::array<QrdPoint, 7> points{};
  std::array<int32_t, 5> integers{};
  double length = 0.0;
  std::array<double, 4> values{};
};
struct QrdSizeRad {
  std::array<QrdPoint, 7> points{};
  std::array<int32_t, 3> integers{};
};
struct QrdSizeDiameter {
  std::array<QrdPoint, 6> points{};
  std::array<int32_t, 3> integers{};
};
struct QrdSizeSlope {
  std::array<QrdPoint, 3> points{};
  std::array<int32_t, 2> integers{};
};
struct QrdSizeAll {
  std::array<QrdPoint, 5> points{};
  int32_t j1 = 0;
  double angle_a = 0.0;  // radians
  int32_t j2 = 0;
  double length = 0.0;
  int32_t j3 = 0;
  std::array<double, 3> values{};
};
struct QrdSizePoint {
  std::array<QrdPoint, 5> points{};
  int32_t j1 = 0;
  double length = 0.0;
  int32_t j2 = 0;
};
struct QrdSizeOrdinate {
  std::array<QrdPoint, 6> points{};
  std::array<int32_t, 4> integers{};
};
// n + 1 points (n >= 1) and n - 1 integers, then the last integer.
struct QrdLeader {
  std::vector<QrdPoint> points;
  std::vector<int32_t> integers;
  int32_t last = 0;
};

// At least 2 points. Without lengths the writer puts 0.0 and the side lengths.
// angle1 and angle2 are written as they are.
struct QrdPolygon {
  std::vector<QrdPoint> points;
  int16_t s = 0;
  double angle1 = 0.0, angle2 = 0.0;
  int32_t l1 = 0, l2 = 0;
  std::optional<std::vector<double>> lengths;  // one per point when given
};

struct QrdBezierSpline {
  std::vector<QrdPoint> points;  // at least 2
  int16_t s = 0;
  std::vector<double> first, second;  // the same count
};

struct QrdClothoid {
  QrdPoint p1, p2;
  std::array<double, 3> values{};
  uint8_t b = 0;
};

struct QrdHatch {
  int16_t s = 0;
  double d = 0.0;
  double angle = 0.0;  // radians
  QrdPair pair;
  int32_t l = 0;
};
struct QrdHatchUserLine {
  double value = 0.0;
  double angle = 0.0;  // radians
  std::array<double, 3> values{};
  std::array<int16_t, 3> shorts{};
};
struct QrdHatchUser {
  int16_t s = 0;
  std::vector<QrdHatchUserLine> lines;
};
struct QrdHatchSolid {
  int32_t l1 = 0;
  int16_t s = 0;
  int32_t l2 = 0;
};
struct QrdHatchOutSide {
  std::string name;
  double angle1 = 0.0, angle2 = 0.0;  // radians
  double value = 0.0;
};
struct QrdHatchPattern {
  std::array<double, 5> values{};
  std::array<double, 3> angles{};  // radians
  std::string name;
  double value1 = 0.0, value2 = 0.0;
  int32_t l = 0;
};
struct QrdHatchFrame {
  std::vector<int16_t> shorts;
  std::vector<int32_t> longs;  // the same count
};

// angle is written as it is.
struct QrdReference {
  QrdPoint point;
  double angle = 0.0;
  double value1 = 0.0, value2 = 0.0;
  int16_t s = 0;
};
struct QrdRefDraw {
  std::string text1, text2;
  QrdReference reference;
};
struct QrdRefParts {
  std::string name;
  QrdReference reference;
};

struct QrdGroup {
  int32_t l = 0;
  std::string name;
};

// The element an Extent carries; none gives a Line (0,0,0)-(100,100,0).
using QrdExtentElement = std::variant<std::monostate, QrdLine, QrdArc, QrdClothoid>;
struct QrdExtent {
  int16_t s = 0;
  std::array<double, 4> values{};
  double l1 = 0.0, l2 = 0.0;
  int16_t t = 0;
  QrdExtentElement element;
  uint8_t b = 0;
};

// An element of a solid boundary, a hole or a symbol; monostate writes nothing.
using QrdSolidElement =
    std::variant<std::monostate, QrdLine, QrdCircle, QrdArc, QrdEllipse, QrdEllArc, QrdString,
                 QrdPolygon, QrdClothoid, QrdExtent, QrdPolyline>;

struct QrdSolidHole {
  std::vector<QrdSolidElement> elements;
  int32_t e = 0;
  int16_t f = 0, g = 0;
  double h = 0.0;
};
struct QrdSolid {
  int32_t a = 0;
  bool present = false;
  int16_t c = 0, d = 0;
  std::vector<QrdSolidElement> boundary;
  int32_t e = 0;
  int16_t f = 0, g = 0;
  double h = 0.0;
  std::vector<QrdSolidHole> holes;
};

struct QrdSymbol {
  QrdPoint point;
  QrdSolid solid;
  std::vector<QrdSolidElement> elements;
};

struct QrdDefinedSymbol {
  int32_t a = 0, b = 0;
  std::string name;
  double d1 = 0.0, d2 = 0.0;
  double angle = 0.0;  // radians, written in degrees
  double d3 = 0.0;
};

struct QrdBalloon {
  std::vector<QrdPoint> leader;
  QrdPoint centre;
  double radius = 0.0;
  int32_t arrow_kind = 0;
  double arrow_value = 0.0;
  int32_t l = 0;
  QrdTextStyle style;
  QrdPoint text_position;
  double text_angle = 0.0;  // radians
};

// ---------------------------------------------------------------------------
// File and sections

// Creates the file (replacing an existing one only when QrdEnd succeeds) and
// writes the head. 0 when the file cannot be created; *handle_out is then null.
WRQRD_API int QrdStart(const char* path, QrdHandle* handle_out);
// Writes the head on `handle`; returns it, or null when the head failed.
WRQRD_API QrdHandle QrdStartHandle(QrdHandle handle);
WRQRD_API int QrdEndHandle(QrdHandle handle);
// Writes the end tag and closes (and releases) the handle; 1 only when every
// write on the handle succeeded and the file is in place.
WRQRD_API int QrdEnd(QrdHandle handle);

WRQRD_API int PxyWriteHandle(QrdHandle handle, const QrdPoint* point);
WRQRD_API int LxyWriteHandle(QrdHandle handle, const QrdPair* pair);

WRQRD_API int InformationWriteHandle(QrdHandle handle, const QrdInformation* information);
WRQRD_API int ElementParameterTableWriteHandle(QrdHandle handle, const QrdElmParamTable* table);
WRQRD_API int ConfigWriteHandle(QrdHandle handle, const QrdConfig* config);
WRQRD_API int DrawPartsTableWriteHandle(QrdHandle handle);
WRQRD_API int SubsetTableWriteHandle(QrdHandle handle, const QrdSubsetTable* table);
WRQRD_API int ReferencePartsTableTopWriteHandle(QrdHandle handle, int32_t count);
WRQRD_API int PartsItemTopWriteHangle(QrdHandle handle, const QrdPartsItem* item);
WRQRD_API int PrivateWriteHandle(QrdHandle handle, const QrdPrivate* data, int16_t kind);
WRQRD_API int ElementInWriteHandle(QrdHandle handle);
WRQRD_API int ElementOutWriteHandle(QrdHandle handle);

// ---------------------------------------------------------------------------
// Element pieces and writers (a null tag list is an empty one)

WRQRD_API int ElementCommonWriteHandle(QrdHandle handle, const QrdElementCommon* common, uint8_t type);
WRQRD_API int TagWriteHandle(QrdHandle handle, const QrdTagList* tags);
// 1: double and long tags are written from their bytes; anything else: from text.
WRQRD_API int SetTagWriteSwitch(int value);
WRQRD_API int SizeCommonStringWriteHandle(QrdHandle handle, const QrdSizeCommon* size_common);
WRQRD_API int SizeCommonDispSwWriteHandle(QrdHandle handle, const QrdSizeCommon* size_common);

WRQRD_API int LineWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdLine*);
WRQRD_API int CircleWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdCircle*);
WRQRD_API int ArcWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdArc*);
WRQRD_API int EllipseWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdEllipse*);
WRQRD_API int EllArcWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdEllArc*);
WRQRD_API int StringWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdString*);
WRQRD_API int MarkWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdMark*);
WRQRD_API int PolylineWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdPolyline*);

WRQRD_API int SizeStnddWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeStndd*);
WRQRD_API int SizeAngleWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeAngle*);
WRQRD_API int SizeArcWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeArc*);
WRQRD_API int SizeRadWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeRad*);
WRQRD_API int SizeDiameterWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeDiameter*);
WRQRD_API int SizeSlopeWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeSlope*);
WRQRD_API int SizeAllWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeAll*);
WRQRD_API int SizePointWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizePoint*);
WRQRD_API int SizeOrdinateWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdSizeOrdinate*);
WRQRD_API int LeaderWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSizeCommon*, const QrdTagList*, const QrdLeader*);

WRQRD_API int PolygonWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdPolygon*);
WRQRD_API int BezierSplineWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdBezierSpline*);
WRQRD_API int ClothoidWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdClothoid*);
WRQRD_API int HatchWriteTopHandle(QrdHandle, const QrdElementCommon*, const QrdHatch*);
WRQRD_API int HatchUserTopWriteHandle(QrdHandle, const QrdElementCommon*, const QrdHatchUser*);
WRQRD_API int HatchSolidTopWriteHandle(QrdHandle, const QrdElementCommon*, const QrdHatchSolid*);
WRQRD_API int HatchOutSideTopWriteHandle(QrdHandle, const QrdElementCommon*, const QrdHatchOutSide*);
WRQRD_API int HatchPatternTopWriteHandle(QrdHandle, const QrdElementCommon*, const QrdHatchPattern*);
WRQRD_API int HatchWriteBottomHandle(QrdHandle, const QrdTagList*);
WRQRD_API int HatchFrameTopWriteHandle(QrdHandle, const int32_t* value);
WRQRD_API int HatchFrameBottomWriteHandle(QrdHandle, const QrdHatchFrame*);
WRQRD_API int RefDrawWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdRefDraw*);
WRQRD_API int RefPartsWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdRefParts*);
WRQRD_API int GroupWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdGroup*);
WRQRD_API int SolidWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdSolid*);
WRQRD_API int SymbolWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdSymbol*);
WRQRD_API int ExtentWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdExtent*);
WRQRD_API int DefinedSymbolTopWriteHandle(QrdHandle, const QrdElementCommon*, const int32_t* value);
WRQRD_API int DefinedSymbolBottomWriteHandle(QrdHandle, const QrdTagList*, const QrdDefinedSymbol*);
WRQRD_API int BalloonWriteHandle(QrdHandle, const QrdElementCommon*, const QrdTagList*, const QrdBalloon*);
WRQRD_API int MultiSolidElmWriteHandle(QrdHandle, const QrdElementCommon*, const std::vector<QrdSolidElement>*);
WRQRD_API int OnlySolidWriteHandle(QrdHandle, const QrdElementCommon*, const QrdSolid*);

// ---------------------------------------------------------------------------
// Convenience drawing interface: one drawing per process, kept in the library.
// Calls before QrdOpen or after QrdClose change nothing and return 0.

WRQRD_API void QrdOpen(const char* path);
WRQRD_API void QrdClose();
WRQRD_API void QrdSetPaper(float width, float height, float margin1, float margin2, float margin3,
                           float margin4, int mode);
WRQRD_API void QrdSetFrameAttr(int kind, int16_t a, int16_t b, int16_t c, int16_t d);
WRQRD_API int16_t QrdSetPage(int16_t value);
WRQRD_API int16_t QrdSetLayer(int16_t value);
WRQRD_API int16_t QrdSetLtp(int16_t value);
WRQRD_API int16_t QrdSetLineWidth(int16_t value);
WRQRD_API int16_t QrdSetColor(int16_t value);
WRQRD_API void QrdSetScale(float value1, float value2, const char* text);
WRQRD_API void QrdSetArrowS(int16_t kind, double value1, double value2, int16_t flag);
WRQRD_API void QrdSetArrowE(int16_t kind, double value1, double value2, int16_t flag);
WRQRD_API void QrdSetImageIn(int32_t value);
WRQRD_API void QrdSetProtectFlg(int32_t value);
WRQRD_API void QrdNValAttrAdd(int32_t value, const char* name);
WRQRD_API void QrdFValAttrAdd(double value, const char* name);
WRQRD_API void QrdSValAttrAdd(const char* name, const char* value);
WRQRD_API void QrdAttrClear();
WRQRD_API int QrdDrawLine(double x1, double y1, double x2, double y2);
WRQRD_API int QrdDrawCircle(double x, double y, double radius);
WRQRD_API int QrdDrawArc(double x, double y, double radius, double start, double end);
WRQRD_API void QrdDrawString(double height, double width, double spacing, double x, double y,
                             double angle, double second_angle, double value_c, double value_d,
                             const char* text);

// ---------------------------------------------------------------------------
// Level20 functions

WRQRD_API void SetDefaultInformationLevel20(QrdInformation* information);
WRQRD_API void SetDefaultConfigLevel20(QrdConfig* config);
WRQRD_API void SetDefaultPrivateLevel20(QrdPrivate* data);
WRQRD_API void SetDefaultCommonElementLevel20(QrdElementCommon* common, QrdAttr* attribute,
                                              QrdScale* scale, QrdArrow* start_arrow,
                                              QrdArrow* end_arrow);
WRQRD_API int SetDefaultCommonSizeLevel20(QrdSizeCommon* size_common);
WRQRD_API void SetDefaultStringLevel20(QrdString* string, double scale);
// A negative year, month or day takes the date of the clock (QrdToday).
WRQRD_API int InformationWriteLevel20(QrdHandle handle, const char* title, const char* text1,
                                      const char* text2, const char* text3, const char* text4,
                                      int16_t year, int16_t month, int16_t day);
// kind 0-3: mathematical, survey, third-quadrant, fourth-quadrant coordinates.
WRQRD_API int ConfigWriteLevel20(QrdHandle handle, int kind);
// 0 when the layer is acceptable, else the code of the first fault found.
WRQRD_API int16_t LayerCheck(const QrdLayer* layer);
WRQRD_API double GetWriteQrdDllVersion();

// ---------------------------------------------------------------------------
// Fixed texts of the format, as CP932 bytes.
inline constexpr char kQrdUntitled[] = "\x96\xb3\x91\xe8";                           // 無題
inline constexpr char kQrdBaseCoordSystem[] = "\x8a\xee\x96\x7b\x8d\xc0\x95\x57\x8c\x6e";  // 基本座標系
inline constexpr char kQrdStandardVectorFont[] =
    "\x95\x57\x8f\x80\x83\x78\x83\x4e\x83\x67\x83\x8b";                              // 標準ベクトル
inline constexpr char kQrdBasePrintFrame[] = "\x8a\xee\x8f\x80\x88\xf3\x8d\xfc\x98\x67";  // 基準印刷枠
inline constexpr char kQrdGothicFont[] =
    "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";                          // ＭＳ ゴシック
inline constexpr char kQrdStandardLayer[] = "Q-lexSTD";

// ---------------------------------------------------------------------------
// The date the library records. SOURCE_DATE_EPOCH (seconds since 1970, UTC),
// when set, fixes it for reproducible files and tests; otherwise the local date.
struct QrdDate {
  int16_t year = 0, month = 0, day = 0;
};
WRQRD_API QrdDate QrdToday();
