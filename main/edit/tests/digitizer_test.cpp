/*
 * Tests digitizer input from the raw serial text up to the document. ParseDigitizerRecord turns
 * one line into a record, and DigitizerLineSplitter cuts incoming chunks into lines.
 * CDigitizerCalib with TabletToModel maps tablet readings onto map coordinates. The
 * DigitizerViewTest fixture drives a DigitizerViewReading through a pseudo-terminal Tablet:
 * Tablet::Send writes text, OnDigitizerData takes what arrived, and each pick becomes a point or
 * line in doc_ and calls a callback counted in fits_. Messages and problems are read back from
 * ScriptedUi.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "main/edit/digitizer_input.h"
#include "main/edit/digitizer_reader.h"
#include "main/edit/tests/import_test_support.h"
#include "main/edit/tests/tablet_pty.h"
#include "main/view/tests/edit_mode_printing.h"
#include "platform/ui.h"

namespace {

// A record needs exactly three comma-separated fields: x and y as numbers, with spaces allowed
// around them, and the button as an integer. A fractional button or one beyond int range is
// refused. r is only checked when parsing succeeds.
TEST(DigitizerRecordTest, ParsesThreeFieldsAndRefusesEverythingElse) {
  struct Case {
    const char* line;
    bool ok;
    double x, y;
    int button;
  };
  const Case cases[] = {
      {"1100,2000,1", true, 1100.0, 2000.0, 1},
      {" 12.5 , -3.25 , 2 ", true, 12.5, -3.25, 2},
      {"1100,2000", false, 0, 0, 0},
      {"1100,2000,1,7", false, 0, 0, 0},
      {"1100,,1", false, 0, 0, 0},
      {"abc,2000,1", false, 0, 0, 0},
      {"1100,2000,1.5", false, 0, 0, 0},
      {"1100,2000,99999999999999999999", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {",,", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DigitizerRecord r;
    EXPECT_EQ(ParseDigitizerRecord(c.line, r), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(r.x, c.x) << c.line;
    EXPECT_EQ(r.y, c.y) << c.line;
    EXPECT_EQ(r.button, c.button) << c.line;
  }
}

// The splitter keeps an unfinished line between Feed calls: "1100,20" plus "00,1" gives y 2000,
// and "5,6," waits for "3". The noise line and empty lines yield nothing.
TEST(DigitizerRecordTest, SplitterJoinsPiecesAndDropsGarbageAndOverlongLines) {
  DigitizerLineSplitter splitter;
  std::vector<DigitizerRecord> records;
  splitter.Feed("1100,20", records);
  EXPECT_TRUE(records.empty());
  splitter.Feed("00,1\r\nnoise\r\n\n5,6,", records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].y, 2000.0);
  splitter.Feed("3\n", records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].button, 3);
  // A line far beyond the limit, ending in a valid-looking record, is dropped whole.
  splitter.Feed(std::string(5000, '7') + ",1,1\n", records);
  EXPECT_EQ(records.size(), 2u);
  // After the overlong line is dropped, the next line parses normally.
  splitter.Feed("8,9,1\n", records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].x, 8.0);
}

CDigitizerCalib Calib(CPointD mapRef, CPointD tabletRef, double angle, int scale) {
  CDigitizerCalib c;
  c.Set(mapRef, tabletRef, angle, scale);
  return c;
}

// Traced with this calibration: tablet x 1100 lies 100 units past the reference 1000. The test
// takes 100 units as 10 mm, which is 10 m at 1/1000, so x = 500 + 10 = 510.
TEST(DigitizerCalibTest, TabletReadingsLandOnTheMap) {
  CDigitizerCalib level = Calib({500.0, 800.0}, {1000.0, 2000.0}, 0.0, 1000);
  CPointD p = TabletToModel(level, 1100.0, 2000.0);  // 10 mm on a 1/1000 map: 10 m
  EXPECT_EQ(p.x, 510.0);
  EXPECT_EQ(p.y, 800.0);

  // Whatever the angle and scale, the tablet reference reading maps exactly onto the map
  // reference.
  CDigitizerCalib turned = Calib({123.456, -78.9}, {3210.0, 4560.0}, 33.0, 2500);
  p = TabletToModel(turned, 3210.0, 4560.0);
  EXPECT_EQ(p.x, 123.456);
  EXPECT_EQ(p.y, -78.9);
  // A map whose horizontal line was read pointing up the tablet: a step up the
  // tablet is a step along x.
  CDigitizerCalib quarter = Calib({0.0, 0.0}, {0.0, 0.0}, HorizontalLineAngle({0.0, 0.0}, {0.0, 500.0}), 1000);
  p = TabletToModel(quarter, 0.0, 100.0);
  EXPECT_NEAR(p.x, 10.0, 1e-9);
  EXPECT_NEAR(p.y, 0.0, 1e-9);
}

// A line rising at 45° gives -45, and one falling at 45° gives +45.
TEST(DigitizerCalibTest, HorizontalLineGivesMinusItsTilt) {
  EXPECT_NEAR(HorizontalLineAngle({100.0, 200.0}, {900.0, 200.0}), 0.0, 1e-12);
  EXPECT_NEAR(HorizontalLineAngle({100.0, 200.0}, {600.0, 700.0}), -45.0, 1e-12);
  EXPECT_NEAR(HorizontalLineAngle({100.0, 200.0}, {600.0, -300.0}), 45.0, 1e-12);
}

// OpenPort returns 0 on failure. /dev/null does open, so its failure comes at the timeout step.
// Each failure shows exactly one message and records no problem.
TEST(DigitizerPortTest, FailuresToOpenAreReported) {
  struct Case {
    const char* device;
    const char* text;
  };
  const Case cases[] = {{"/nonexistent/tablet", "ポートオープンエラー"}, {"/dev/null", "タイムアウト設定エラー"}};
  for (const Case& c : cases) {
    brel::ScriptedUi ui;
    DigitizerPort port(c.device);
    EXPECT_EQ(port.OpenPort(), 0) << c.device;
    ASSERT_EQ(ui.messages().size(), 1u) << c.device;
    EXPECT_EQ(ui.messages()[0].text, c.text);
    EXPECT_EQ(ui.messages()[0].caption, "通信エラー");
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// Calls `poll` until `done` holds, for at most five seconds.
template <class Poll, class Done>
bool PollUntil(Poll poll, Done done) {
  // 500 rounds of 10 ms give the five-second limit. The last done() result is returned so the
  // caller can assert on it.
  for (int i = 0; i < 500 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    poll();
  }
  return done();
}

// Members are built in declaration order: port_ needs tablet_'s path, doc_ needs context_, and
// view_ comes last because it holds doc_, state_, calib_ and port_.
class DigitizerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tablet_.path().empty());
    // Tablet 1000,2000 maps to 500,800 at 1/1000, so tablet 1100,2000 lands on 510,800.
    calib_.Set({500.0, 800.0}, {1000.0, 2000.0}, 0.0, 1000);
  }
  // Lets the view take what arrives until `done` holds.
  template <class Done>
  bool Until(Done done) {
    return PollUntil([&] { view_.OnDigitizerData(); }, done);
  }

  Tablet tablet_;
  brel::ScriptedUi ui_;
  DocumentContext context_;
  CBrel_WinDoc doc_{context_};
  CDigitizerCalib calib_;
  DigitizerPort port_{tablet_.path()};
  int fits_ = 0;
  ViewState state_;
  DigitizerViewReading view_{doc_, state_, calib_, port_, [this] { ++fits_; }, nullptr};
};

TEST_F(DigitizerViewTest, PointReadingAddsPointsAndReusesNearOnes) {
  view_.OnDigitizerPointRead();
  // Entering point mode sends ":P" to the tablet.
  EXPECT_EQ(tablet_.Received(), ":P");
  EXPECT_EQ(state_.m_nEditMode, DigitizerViewReading::kPointReadingMode);
  // The second pick lies 0.9 m from the first (tolerance 1 mm at 1/1000), the
  // third 1.1 m from it.
  tablet_.Send("1100,2000,1\r\n1109,2000,1\r\n1111,2000,1\r\n");
  // fits_ reaches 3 although only two points exist: the callback runs for every pick, including
  // one that reuses a point.
  ASSERT_TRUE(Until([&] { return fits_ == 3; }));
  EXPECT_EQ(PointList(doc_), (std::vector<std::string>{"510.000,800.000", "511.100,800.000"}));
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(fits_, 3);
  // Button 2 ends point reading and returns the edit mode to 0.
  tablet_.Send("1100,2000,2\r\n");
  ASSERT_TRUE(Until([&] { return !view_.IsReading(); }));
  EXPECT_EQ(state_.m_nEditMode, EditMode{0});
  EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(DigitizerViewTest, LineReadingJoinsChainsAndEndsOnSecondNonPick) {
  view_.OnDigitizerLineRead();
  // Three picks, the second split across two writes: two lines.
  tablet_.Send("1000,2000,1\r\n1100,20");
  tablet_.Send("00,1\r\n1100,2100,1\r\n");
  // Traced: 1000,2000 gives 500,800; 1100,2000 gives 510,800; 1100,2100 gives 510,810. Three picks
  // thus make two lines.
  ASSERT_TRUE(Until([&] { return LineList(doc_).size() == 2; }));
  EXPECT_EQ(LineList(doc_), (std::vector<std::string>{"500.000,800.000-510.000,800.000",
                                                      "510.000,800.000-510.000,810.000"}));
  // A pick snapping to the chain's last point adds nothing; the non-pick after
  // it ends the chain and the reading goes on.
  tablet_.Send("1100,2101,1\r\n0,0,2\r\n");
  ASSERT_TRUE(Until([&] { return state_.m_nDigitizerPrevPoint == -1; }));
  EXPECT_TRUE(view_.IsReading());
  EXPECT_EQ(PointList(doc_).size(), 3u);
  EXPECT_EQ(LineList(doc_).size(), 2u);
  // The next pick starts a new chain without a line.
  tablet_.Send("1200,2000,1\r\n");
  ASSERT_TRUE(Until([&] { return state_.m_nDigitizerPrevPoint != -1; }));
  EXPECT_EQ(LineList(doc_).size(), 2u);
  // The first non-pick ends the chain started at 520,800, and the second ends the reading.
  tablet_.Send("0,0,2\r\n0,0,2\r\n");
  ASSERT_TRUE(Until([&] { return !view_.IsReading(); }));
  EXPECT_EQ(state_.m_nEditMode, EditMode{0});
  EXPECT_EQ(PointList(doc_).size(), 4u);
  EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(DigitizerViewTest, SwitchingModesKeepsThePortAndGarbageIsIgnored) {
  view_.OnDigitizerPointRead();
  EXPECT_EQ(tablet_.Received(), ":P");
  view_.OnDigitizerLineRead();
  EXPECT_EQ(view_.readingMode, 2);
  // Received returns only what arrived since its last call, so the empty string shows no second
  // ":P" was sent.
  EXPECT_EQ(tablet_.Received(), "");  // not woken a second time
  // The overlong line and the non-numeric record are dropped; the two picks after them still make
  // one line.
  tablet_.Send(std::string(3000, 'x') + "\r\n#,#,#\r\n");
  tablet_.Send("1000,2000,1\r\n1100,2000,1\r\n");
  ASSERT_TRUE(Until([&] { return LineList(doc_).size() == 1; }));
  EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(DigitizerViewTest, LostLineIsReportedOnceEndsTheModeAndTheCommandReopens) {
  view_.OnDigitizerPointRead();
  EXPECT_EQ(tablet_.Received(), ":P");
  tablet_.CloseMaster();
  ASSERT_TRUE(Until([&] { return !ui_.messages().empty(); }));
  // One more poll after the loss must not show a second message.
  view_.OnDigitizerData();
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, "受信エラー");
  EXPECT_EQ(ui_.messages()[0].caption, "通信エラー");
  EXPECT_FALSE(view_.IsReading());
  EXPECT_EQ(state_.m_nEditMode, EditMode{0});
  // The point command starts over: the port is opened again (the line is still
  // gone) and the reading runs.
  view_.OnDigitizerPointRead();
  EXPECT_TRUE(view_.IsReading());
  ASSERT_EQ(ui_.messages().size(), 2u);
  EXPECT_EQ(ui_.messages()[1].text, "ポートオープンエラー");
  // Stops the reading that the reopened command left running.
  view_.StopDigitizer();
}

TEST_F(DigitizerViewTest, SetupReadsTheReferencePointAndTheHorizontalLine) {
  view_.OnDigitizerPointRead();
  // OnDigitizerSetup hands the dialog to the callback, whose true result stands for OK. The dialog
  // starts from the current calibration.
  view_.OnDigitizerSetup(nullptr, [&](CDigitizerSetup& setup) {
    EXPECT_FALSE(view_.IsReading());  // the view's reading stops first
    EXPECT_EQ(setup.refX, 500.0);
    EXPECT_EQ(setup.scale, 1000);
    setup.OnPickOrigin();
    EXPECT_EQ(setup.status, "原点指定－デジタイザ入力待ち・・・");
    tablet_.Send("4000,5000,1\r\n");
    // After the origin pick, step returns to 0 and the tablet reference becomes 4000,5000.
    EXPECT_TRUE(PollUntil([&] { setup.OnDigitizerData(); }, [&] { return setup.step == 0; }));
    setup.OnPickHorizontal();
    setup.OnPickHorizontal();  // pressed twice: still one reader
    tablet_.Send("100,200,1\r\n");
    // Step 3 means the left end of the horizontal line is read and the right end is awaited.
    // 100,200 to 600,700 rises at 45°, giving an angle of -45.
    EXPECT_TRUE(PollUntil([&] { setup.OnDigitizerData(); }, [&] { return setup.step == 3; }));
    EXPECT_EQ(setup.status, "水平基準右端点指定－デジタイザ入力待ち・・・");
    tablet_.Send("600,700,1\r\n");
    EXPECT_TRUE(PollUntil([&] { setup.OnDigitizerData(); }, [&] { return setup.step == 0; }));
    EXPECT_EQ(setup.status, kDigitizerIdle);
    EXPECT_FALSE(setup.IsReading());
    // A value edited in the dialog before OK is stored as the map reference.
    setup.refX = 10.0;
    return true;
  });
  CPointD mapRef, tabletRef;
  double angle = 0.0;
  int scale = 0;
  calib_.Get(mapRef, tabletRef, angle, scale);
  EXPECT_EQ(mapRef.x, 10.0);
  EXPECT_EQ(tabletRef.x, 4000.0);
  EXPECT_EQ(tabletRef.y, 5000.0);
  EXPECT_NEAR(angle, -45.0, 1e-12);

  // Cancel keeps the calibration; OK without readings clears the tablet point and angle.
  view_.OnDigitizerSetup(nullptr, [](CDigitizerSetup&) { return false; });
  calib_.Get(mapRef, tabletRef, angle, scale);
  EXPECT_EQ(tabletRef.x, 4000.0);
  view_.OnDigitizerSetup(nullptr, [](CDigitizerSetup&) { return true; });
  calib_.Get(mapRef, tabletRef, angle, scale);
  EXPECT_EQ(tabletRef.x, 0.0);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(mapRef.x, 10.0);
  EXPECT_TRUE(ui_.Problems().empty());
}

}  // namespace
