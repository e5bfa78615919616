/*
 * Builds two drawings for the writer tests. WriteEmptySheet writes one sheet's sections in a fixed
 * order straight to a handle, ignoring each return value. ConverterSampleCalls returns the same
 * kind of sequence as a list of closures, one per section or element, running from the head to the
 * end tag. Every record is built once and captured by value, so the list can be replayed on any
 * number of handles. SheetInformation supplies both drawings with the same information record.
 */
#include "qrdwriter/tests/sample_file.h"

#include <cmath>

#include "qrdwriter/tests/qrd_test_util.h"

namespace qrdtest {
namespace {

// Pi taken as acos(-1) feeds the ellipse and arc angles.
const double kPi = std::acos(-1.0);

// The drawing title stays empty, and the given title goes into sheet slot 1. The date is fixed so
// the bytes match the stored references.
QrdInformation SheetInformation(const std::string& title) {
  QrdInformation info;
  info.title = "";
  info.year = 2026;
  info.month = 12;
  info.day = 14;
  info.sheet_titles[1] = title;
  return info;
}

}  // namespace

void WriteEmptySheet(QrdHandle h, const std::string& title) {
  const QrdInformation info = SheetInformation(title);
  const QrdElmParamTable table;
  const QrdConfig config = ConverterConfig(0);
  const QrdSubsetTable subsets;
  // Return values are ignored here; callers judge the result by the bytes and their size.
  QrdStartHandle(h);
  InformationWriteHandle(h, &info);
  ElementParameterTableWriteHandle(h, &table);
  ConfigWriteHandle(h, &config);
  DrawPartsTableWriteHandle(h);
  SubsetTableWriteHandle(h, &subsets);
  ElementInWriteHandle(h);
  ElementOutWriteHandle(h);
  QrdEndHandle(h);
}

// The captured records keep each closure independent of this function's locals once it returns.
std::vector<std::function<int(QrdHandle)>> ConverterSampleCalls() {
  const QrdInformation info = SheetInformation("\x95\x57\x8f\x80 sheet");
  const QrdConfig config = ConverterConfig(3);
  const QrdElementCommon common = ConverterCommon();

  QrdString text;
  text.p1 = {100, 100, 0};
  text.style = {3.5, 1.75, 0.0, 1.570796327, 0.0, 3.5, 1, 1, 0.0, 0.0, 0, 0, kQrdGothicFont, "AB"};
  // This copy differs from the plain state only in its end arrow.
  QrdElementCommon arrowed = common;
  arrowed.end_arrow = {2, 1.0, 7.5, 0};
  QrdSizeCommon size;
  // The dimension's size settings come from SetDefaultCommonSizeLevel20 rather than being set
  // field by field.
  SetDefaultCommonSizeLevel20(&size);
  QrdBalloon balloon;
  // Two leader points, radius 2 and text "1" make a minimal balloon.
  balloon.leader = {{0, 0}, {5, 5}};
  balloon.radius = 2;
  balloon.style.text = "1";

  // Each call owns copies of its records.
  return {
      [](QrdHandle h) { return QrdStartHandle(h) == h && h != nullptr ? 1 : 0; },
      [info](QrdHandle h) { return InformationWriteHandle(h, &info); },
      [](QrdHandle h) { const QrdElmParamTable t; return ElementParameterTableWriteHandle(h, &t); },
      [config](QrdHandle h) { return ConfigWriteHandle(h, &config); },
      [](QrdHandle h) { return DrawPartsTableWriteHandle(h); },
      [](QrdHandle h) { const QrdSubsetTable t; return SubsetTableWriteHandle(h, &t); },
      [](QrdHandle h) { return ElementInWriteHandle(h); },
      [common](QrdHandle h) {
        const QrdLine line{{10, 20, 0}, 0, {30, 40, 0}, 0};
        return LineWriteHandle(h, &common, nullptr, &line);
      },
      [common](QrdHandle h) {
        // Four points with the first repeated at the end close the outline, with three segment
        // records, one per span.
        const QrdPolyline closed{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, std::vector<QrdSegment>(3)};
        return PolylineWriteHandle(h, &common, nullptr, &closed);
      },
      [common](QrdHandle h) {
        const QrdMark mark{{5, 5, 0}, 21, 1.0, 0.0};
        return MarkWriteHandle(h, &common, nullptr, &mark);
      },
      [common](QrdHandle h) {
        const QrdEllipse ellipse{{50, 50, 0}, 20, 10, kPi / 6};
        return EllipseWriteHandle(h, &common, nullptr, &ellipse);
      },
      [common](QrdHandle h) {
        const QrdEllArc ellarc{{50, 50, 0}, 20, 10, 0.0, 0.0, kPi / 2, 0};
        return EllArcWriteHandle(h, &common, nullptr, &ellarc);
      },
      [common](QrdHandle h) {
        const QrdArc arc{{0, 0, 0}, 10, 0.0, kPi / 2, 0};
        return ArcWriteHandle(h, &common, nullptr, &arc);
      },
      [common](QrdHandle h) {
        const QrdCircle circle{{0, 0, 0}, 10};
        return CircleWriteHandle(h, &common, nullptr, &circle);
      },
      [common, text](QrdHandle h) { return StringWriteHandle(h, &common, nullptr, &text); },
      [arrowed](QrdHandle h) {
        const QrdLine line{{10, 20, 0}, 0, {30, 40, 0}, 0};
        return LineWriteHandle(h, &arrowed, nullptr, &line);
      },
      [common, size](QrdHandle h) {
        const QrdSizeRad rad;
        return SizeRadWriteHandle(h, &common, &size, nullptr, &rad);
      },
      [common, balloon](QrdHandle h) { return BalloonWriteHandle(h, &common, nullptr, &balloon); },
      [](QrdHandle h) { return ElementOutWriteHandle(h); },
      [](QrdHandle h) { return QrdEndHandle(h); },
  };
}

}  // namespace qrdtest
