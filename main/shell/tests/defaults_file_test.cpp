/*
 * Tests the defaults file through its two public functions. FillConditions sets every carried
 * field away from its built-in value, and ExpectedLines gives the exact text those values must
 * produce. The read tests either round-trip a written file or write ExpectedLines, possibly
 * damaged, and check which fields were taken. All files share one defaults folder under BREL_HOME,
 * and a name reused by several cases is overwritten each time.
 */
#include "main/shell/defaults_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// The folder is not emptied, so each test picks its own file name.
fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(std::getenv("BREL_HOME")) / "defaults";
  fs::create_directories(dir);
  return dir / name;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // Binary mode, so the line endings a test chooses reach the file byte for byte.
  std::ofstream(file, std::ios::binary) << bytes;
}

// A record unlike the built-in defaults in every field the file carries.
void FillConditions(CBrel_Inf& inf, CCalArea& area) {
  inf.m_nWaveModel = 2;
  inf.m_dMagneticNorth = 12.5;
  inf.m_nSuperposeOrder = 1;
  inf.m_dWaveHeight = 1.25;
  inf.m_dWavePeriod = 8.0;
  inf.m_dDesignTide = 1.8;
  inf.m_dBreakGroundHeight = -3.5;
  inf.m_dDeepGroundHeight = -20.25;
  inf.m_strCompass = brel::ToCp932("北北東");
  inf.m_nDirectionMode = 1;
  inf.m_dDirection = 22.5;
  inf.m_dSmax = 25.0;
  inf.m_dSpreadRight = 45.0;
  inf.m_dSpreadLeft = 60.0;
  inf.m_nDirectionDivisions = 18;
  inf.m_nHeightDivisions = 50;
  inf.m_nPeriodDivisions = 7;
  inf.m_nFullReflection = 1;
  area.SetOrigin(-120.5, 3000.125);
  area.SetCountY(150);
  area.SetCountX(200);
  area.SetPitch(2.5);
  inf.m_nPaperSize = 1;
  inf.m_nOrientation = 1;
  inf.m_nMarginTop = 15;
  inf.m_nMarginBottom = 20;
  inf.m_nMarginRight = 25;
  inf.m_nMarginLeft = 30;
  inf.m_nDrawHeight = 500;
  inf.m_nDrawWidth = 811;
  inf.m_nDepthContour = 0;
  inf.m_nDepthContourValue = 1;
  inf.m_nAreaGrid = 1;
  inf.m_nLandFill = 1;
  inf.m_nLandColor = 6;
  inf.m_nMouseTolerance = 8;
  // Written as 1, since the file holds whole millimetres. ExpectConditions therefore wants 1.0.
  inf.m_dTabletTolerance = 1.9;
  inf.m_nShowFileName = 0;
  inf.m_nShowReflectivity = 1;
  inf.m_dAverageTextSize = 3.5;
  inf.m_dContourTextSize = 2.0;
  inf.m_dMapTextSize = 1.75;
  inf.m_nAverageMethod = 2;
  // The last value has more than six decimals, so a round trip must see it rounded to 0.123457.
  const double reflectivity[kReflectKinds] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.123456789};
  // 10 and 0 are the two ends of the accepted style range 0..10.
  const int styles[kReflectKinds] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
  for (int k = 0; k < kReflectKinds; ++k) {
    inf.m_dReflectivity[k] = reflectivity[k];
    inf.m_nLineStyle[k] = styles[k];
  }
  // 1 and 15 are the ends of the accepted colour range.
  const std::int16_t colours[4] = {1, 15, 7, 3};
  for (int k = 0; k < 4; ++k) inf.m_nContourColor[k] = colours[k];
}

// The file of FillConditions, line by line as the layout prescribes.
std::vector<std::string> ExpectedLines() {
  // The first line is kDefaultsFileVersion.
  return {"3",
          "2,12.500000,1",
          "1.250000,8.000000",
          "1.800000,-3.500000,-20.250000",
          brel::ToCp932("北北東").bytes(),
          "1,22.500000",
          "25.000000,45.000000,60.000000",
          "18,50,7",
          "1",
          "-120.500000,3000.125000",
          "150,200",
          "2.500000",
          "1,1",
          "15,20,25,30",
          "500,811",
          "0,1",
          "1,1,6",
          "8,1",
          "0,1",
          "3.500000,2.000000,1.750000",
          "2",
          "1.000000,0.900000,0.800000,0.700000,0.600000",
          "0.500000,0.400000,0.300000,0.200000,0.123457",
          "2,3,4,5,6",
          "7,8,9,10,0",
          "1,15,7,3"};
}

// The eol argument lets one test build a file with LF-only line ends.
std::string Join(const std::vector<std::string>& lines, const char* eol = "\r\n") {
  std::string s;
  for (const std::string& line : lines) s += line + eol;
  return s;
}

TEST(DefaultsFile, WritesTheTwentySixLinesWithCrLf) {
  CBrel_Inf inf;
  CCalArea area;
  FillConditions(inf, area);
  fs::path file = Scratch("written.dat");
  ASSERT_TRUE(WriteDefaultsFile(file, inf, area));
  std::string bytes = *brel::ReadFileBytes(file);
  std::vector<std::string> expected = ExpectedLines();
  // at walks from one CR LF to the next. A line without a terminator stops the test at that line.
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    std::size_t end = bytes.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(bytes.substr(at, end - at), expected[i]);
    at = end + 2;
  }
  // Anything after the 26th terminator would be an extra line.
  EXPECT_EQ(at, bytes.size()) << "nothing after line 26";
}

// Fields the file carries, compared after a read.
void ExpectConditions(const CBrel_Inf& inf, const CCalArea& area) {
  CBrel_Inf want;
  CCalArea wantArea;
  FillConditions(want, wantArea);
  // The adjustments the file's format forces on values read back.
  want.m_dTabletTolerance = 1.0;          // whole millimetres only
  want.m_dReflectivity[9] = 0.123457;     // six decimals
  EXPECT_EQ(inf.m_nWaveModel, want.m_nWaveModel);
  EXPECT_EQ(inf.m_dMagneticNorth, want.m_dMagneticNorth);
  EXPECT_EQ(inf.m_nSuperposeOrder, want.m_nSuperposeOrder);
  EXPECT_EQ(inf.m_dWaveHeight, want.m_dWaveHeight);
  EXPECT_EQ(inf.m_dWavePeriod, want.m_dWavePeriod);
  EXPECT_EQ(inf.m_dDesignTide, want.m_dDesignTide);
  EXPECT_EQ(inf.m_dBreakGroundHeight, want.m_dBreakGroundHeight);
  EXPECT_EQ(inf.m_dDeepGroundHeight, want.m_dDeepGroundHeight);
  EXPECT_EQ(inf.m_strCompass, want.m_strCompass);
  EXPECT_EQ(inf.m_nDirectionMode, want.m_nDirectionMode);
  EXPECT_EQ(inf.m_dDirection, want.m_dDirection);
  EXPECT_EQ(inf.m_dSmax, want.m_dSmax);
  EXPECT_EQ(inf.m_dSpreadRight, want.m_dSpreadRight);
  EXPECT_EQ(inf.m_dSpreadLeft, want.m_dSpreadLeft);
  EXPECT_EQ(inf.m_nDirectionDivisions, want.m_nDirectionDivisions);
  EXPECT_EQ(inf.m_nHeightDivisions, want.m_nHeightDivisions);
  EXPECT_EQ(inf.m_nPeriodDivisions, want.m_nPeriodDivisions);
  EXPECT_EQ(inf.m_nFullReflection, want.m_nFullReflection);
  EXPECT_EQ(area.GetOrigin().x, wantArea.GetOrigin().x);
  EXPECT_EQ(area.GetOrigin().y, wantArea.GetOrigin().y);
  EXPECT_EQ(area.GetCountY(), wantArea.GetCountY());
  EXPECT_EQ(area.GetCountX(), wantArea.GetCountX());
  EXPECT_EQ(area.GetPitch(), wantArea.GetPitch());
  EXPECT_EQ(inf.m_nPaperSize, want.m_nPaperSize);
  EXPECT_EQ(inf.m_nOrientation, want.m_nOrientation);
  EXPECT_EQ(inf.m_nMarginTop, want.m_nMarginTop);
  EXPECT_EQ(inf.m_nMarginBottom, want.m_nMarginBottom);
  EXPECT_EQ(inf.m_nMarginRight, want.m_nMarginRight);
  EXPECT_EQ(inf.m_nMarginLeft, want.m_nMarginLeft);
  EXPECT_EQ(inf.m_nDrawHeight, want.m_nDrawHeight);
  EXPECT_EQ(inf.m_nDrawWidth, want.m_nDrawWidth);
  EXPECT_EQ(inf.m_nDepthContour, want.m_nDepthContour);
  EXPECT_EQ(inf.m_nDepthContourValue, want.m_nDepthContourValue);
  EXPECT_EQ(inf.m_nAreaGrid, want.m_nAreaGrid);
  EXPECT_EQ(inf.m_nLandFill, want.m_nLandFill);
  EXPECT_EQ(inf.m_nLandColor, want.m_nLandColor);
  EXPECT_EQ(inf.m_nMouseTolerance, want.m_nMouseTolerance);
  EXPECT_EQ(inf.m_dTabletTolerance, want.m_dTabletTolerance);
  EXPECT_EQ(inf.m_nShowFileName, want.m_nShowFileName);
  EXPECT_EQ(inf.m_nShowReflectivity, want.m_nShowReflectivity);
  EXPECT_EQ(inf.m_dAverageTextSize, want.m_dAverageTextSize);
  EXPECT_EQ(inf.m_dContourTextSize, want.m_dContourTextSize);
  EXPECT_EQ(inf.m_dMapTextSize, want.m_dMapTextSize);
  EXPECT_EQ(inf.m_nAverageMethod, want.m_nAverageMethod);
  for (int k = 0; k < kReflectKinds; ++k) {
    SCOPED_TRACE("line kind " + std::to_string(k + 1));
    // Compared loosely because the six-decimal text may not give back the same double bits.
    EXPECT_DOUBLE_EQ(inf.m_dReflectivity[k], want.m_dReflectivity[k]);
    EXPECT_EQ(inf.m_nLineStyle[k], want.m_nLineStyle[k]);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(inf.m_nContourColor[k], want.m_nContourColor[k]);
}

TEST(DefaultsFile, ReadsBackWhatItWrote) {
  CBrel_Inf inf;
  CCalArea area;
  FillConditions(inf, area);
  fs::path file = Scratch("roundtrip.dat");
  ASSERT_TRUE(WriteDefaultsFile(file, inf, area));
  CBrel_Inf read;
  CCalArea readArea;
  ASSERT_TRUE(ReadDefaultsFile(file, read, readArea));
  ExpectConditions(read, readArea);
  // What the file does not carry keeps its built-in value.
  EXPECT_EQ(read.m_dAreaRotation, 270.0);
  // The scale is not on any of the 26 lines.
  EXPECT_EQ(read.m_nScale, 500);
}

TEST(DefaultsFile, ReadsLineFeedOnlyFiles) {
  fs::path file = Scratch("lf.dat");
  // The same 26 lines with LF only, which the reader must accept as well.
  WriteBytes(file, Join(ExpectedLines(), "\n"));
  CBrel_Inf inf;
  CCalArea area;
  ASSERT_TRUE(ReadDefaultsFile(file, inf, area));
  ExpectConditions(inf, area);
}

TEST(DefaultsFile, AMissingFileLeavesTheBuiltInDefaults) {
  CBrel_Inf inf;
  CCalArea area;
  // No test writes absent.dat, so the read fails and the values checked below are the built-in
  // ones.
  EXPECT_FALSE(ReadDefaultsFile(Scratch("absent.dat"), inf, area));
  EXPECT_EQ(inf.m_nPaperSize, 3);
  EXPECT_EQ(inf.m_nContourColor[0], 10);
  EXPECT_EQ(area.GetPitch(), 1.0);
}

// Damaged or odd files: every field that cannot be taken keeps the value it had.
TEST(DefaultsFile, DamagedLinesKeepTheirFieldsAndSpareTheRest) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    std::function<void(const CBrel_Inf&, const CCalArea&)> check;
  } cases[] = {
      {"a version 2 file has no superposition order",
       [](auto& l) { l[0] = "2"; },
       [](const CBrel_Inf& inf, const CCalArea&) {
         EXPECT_EQ(inf.m_nSuperposeOrder, 0);
         EXPECT_EQ(inf.m_nWaveModel, 2);
         EXPECT_EQ(inf.m_dMagneticNorth, 12.5);
       }},
      {"a file cut after line 4",
       [](auto& l) { l.resize(4); },
       [](const CBrel_Inf& inf, const CCalArea& area) {
         EXPECT_EQ(inf.m_dDeepGroundHeight, -20.25);
         // The compass starts as "built-in", so a kept text is visible here.
         EXPECT_EQ(inf.m_strCompass.bytes(), "built-in");
         EXPECT_EQ(inf.m_nDirectionDivisions, 20);
         EXPECT_EQ(area.GetPitch(), 1.0);
         EXPECT_EQ(inf.m_nLineStyle[0], 1);
         EXPECT_EQ(inf.m_nContourColor[3], 5);
       }},
      {"a line with too few numbers",
       [](auto& l) { l[21] = "0.25,0.35"; },
       [](const CBrel_Inf& inf, const CCalArea&) {
         EXPECT_EQ(inf.m_dReflectivity[0], 0.25);
         EXPECT_EQ(inf.m_dReflectivity[1], 0.35);
         EXPECT_DOUBLE_EQ(inf.m_dReflectivity[2], 0.2);
         EXPECT_DOUBLE_EQ(inf.m_dReflectivity[5], 0.5);
       }},
      {"text where numbers belong",
       [](auto& l) {
         l[2] = "high,long";
         l[8] = "yes";
         l[11] = "fine";
       },
       [](const CBrel_Inf& inf, const CCalArea& area) {
         // 0.0 is the built-in value, so both text fields were refused.
         EXPECT_EQ(inf.m_dWaveHeight, 0.0);
         EXPECT_EQ(inf.m_dWavePeriod, 0.0);
         EXPECT_EQ(inf.m_nFullReflection, 0);
         EXPECT_EQ(area.GetPitch(), 1.0);
         EXPECT_EQ(inf.m_dDesignTide, 1.8);
       }},
      {"values out of their range",
       [](auto& l) {
         l[1] = "3,12.5,2";
         l[5] = "7,22.5";
         l[7] = "31,1000,-1";
         l[10] = "-5,200";
         l[11] = "0";
         l[12] = "11,1";
         l[20] = "3";
         l[23] = "11,-1,4,5,6";
         l[25] = "0,16,7,3";
       },
       [](const CBrel_Inf& inf, const CCalArea& area) {
         // Wave model 3 exceeds 2 and order 2 exceeds 1, so both keep their built-ins, while the
         // angle 12.5 on the same line is taken.
         EXPECT_EQ(inf.m_nWaveModel, 0);
         EXPECT_EQ(inf.m_nSuperposeOrder, 0);
         EXPECT_EQ(inf.m_dMagneticNorth, 12.5);
         EXPECT_EQ(inf.m_nDirectionMode, 0);
         // 31 exceeds 30, 1000 exceeds 999 and -1 is below 0, so all three divisions stay
         // built-in.
         EXPECT_EQ(inf.m_nDirectionDivisions, 20);
         EXPECT_EQ(inf.m_nHeightDivisions, 100);
         EXPECT_EQ(inf.m_nPeriodDivisions, 5);
         // -5 is refused while 200 is taken, and that pair with the built-in Y count is accepted.
         EXPECT_EQ(area.GetCountY(), 0);
         EXPECT_EQ(area.GetCountX(), 200);
         // A pitch of 0 is refused.
         EXPECT_EQ(area.GetPitch(), 1.0);
         EXPECT_EQ(inf.m_nPaperSize, 3);
         EXPECT_EQ(inf.m_nOrientation, 1);
         EXPECT_EQ(inf.m_nAverageMethod, 1);
         // 11 and -1 lie outside 0..10, while the third style, 4, is taken.
         EXPECT_EQ(inf.m_nLineStyle[0], 1);
         EXPECT_EQ(inf.m_nLineStyle[1], 2);
         EXPECT_EQ(inf.m_nLineStyle[2], 4);
         // 0 and 16 lie outside 1..15, while the third colour, 7, is taken.
         EXPECT_EQ(inf.m_nContourColor[0], 10);
         EXPECT_EQ(inf.m_nContourColor[1], 11);
         EXPECT_EQ(inf.m_nContourColor[2], 7);
       }},
      // Every new project takes these: one it could not save (an angle beyond a
      // million degrees, counts no project file holds) is never given them.
      {"numbers no project file can hold",
       [](auto& l) {
         l[1] = "2,1e300,1";
         l[5] = "0,-2000000";
         l[10] = "3,2147483647";
       },
       [](const CBrel_Inf& inf, const CCalArea& area) {
         // 1e300 fails the angle bounds, while the wave model before it on the same line is taken.
         EXPECT_EQ(inf.m_dMagneticNorth, CBrel_Inf().m_dMagneticNorth);
         EXPECT_EQ(inf.m_nWaveModel, 2);
         EXPECT_EQ(inf.m_dDirection, CBrel_Inf().m_dDirection);
         EXPECT_EQ(inf.m_nDirectionMode, 0);
         // 3 and 2147483647 are judged together and refused, so neither count changes.
         EXPECT_EQ(area.GetCountY(), CCalArea().GetCountY());
         EXPECT_EQ(area.GetCountX(), CCalArea().GetCountX());
       }},
      {"an empty compass line is an empty text",
       [](auto& l) { l[4] = ""; },
       [](const CBrel_Inf& inf, const CCalArea&) {
         // The file has a fifth line, so the empty line sets an empty text instead of keeping
         // "built-in".
         EXPECT_TRUE(inf.m_strCompass.empty());
         EXPECT_EQ(inf.m_nDirectionMode, 1);
       }},
      {"a long compass line is cut and the next line stays in place",
       [](auto& l) { l[4] = std::string(300, 'N'); },
       [](const CBrel_Inf& inf, const CCalArea&) {
         // Only the first 126 bytes are kept.
         EXPECT_EQ(inf.m_strCompass.bytes(), std::string(126, 'N'));
         EXPECT_EQ(inf.m_nDirectionMode, 1);
         EXPECT_EQ(inf.m_dDirection, 22.5);
       }},
      {"the cut does not split a two-byte character",
       [](auto& l) { l[4] = std::string(125, 'N') + brel::ToCp932("北東").bytes(); },
       [](const CBrel_Inf& inf, const CCalArea&) {
         // A 126-byte cut would fall inside the first two-byte character, so that character is
         // dropped whole.
         EXPECT_EQ(inf.m_strCompass.bytes(), std::string(125, 'N'));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of the lines and a fresh record.
    std::vector<std::string> lines = ExpectedLines();
    c.damage(lines);
    fs::path file = Scratch("damaged.dat");
    WriteBytes(file, Join(lines));
    CBrel_Inf inf;
    inf.m_strCompass = brel::Cp932String::FromBytes("built-in");
    CCalArea area;
    ASSERT_TRUE(ReadDefaultsFile(file, inf, area));
    c.check(inf, area);
  }
}

TEST(DefaultsFile, ALineBreakInTheCompassTextCannotShiftTheLines) {
  CBrel_Inf inf;
  CCalArea area;
  FillConditions(inf, area);
  // A compass text holding CR LF followed by something shaped like a numeric line.
  inf.m_strCompass = brel::Cp932String::FromBytes("NE\r\n7,7");
  fs::path file = Scratch("break.dat");
  ASSERT_TRUE(WriteDefaultsFile(file, inf, area));
  CBrel_Inf read;
  CCalArea readArea;
  ASSERT_TRUE(ReadDefaultsFile(file, read, readArea));
  EXPECT_EQ(read.m_strCompass.bytes(), "NE");
  EXPECT_EQ(read.m_nDirectionMode, 1);
  EXPECT_EQ(read.m_nContourColor[3], 3);
}

TEST(DefaultsFile, AFailedWriteIsReportedAndReplacesNothing) {
  CBrel_Inf inf;
  CCalArea area;
  std::string error;
  // Scratch creates the defaults folder but not no-such-dir, so the file's parent directory is
  // missing.
  EXPECT_FALSE(WriteDefaultsFile(Scratch("no-such-dir") / "PARAINI.DAT", inf, area, &error));
  EXPECT_FALSE(error.empty());

  // A directory standing where the file goes is left alone.
  fs::path dir = Scratch("blocked");
  fs::create_directories(dir / kDefaultsFileName);
  EXPECT_FALSE(WriteDefaultsFile(dir / kDefaultsFileName, inf, area));
  EXPECT_TRUE(fs::is_directory(dir / kDefaultsFileName));
}

}  // namespace
