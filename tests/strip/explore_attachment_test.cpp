// The strip with an Explore window attached (a stand-in that records what the
// strip asks of it): the shown instant, the filled tables, showing and
// hiding with the strip.
#include <QSystemTrayIcon>

#include "app/strip/explore_view.h"
#include "tests/strip/strip_window_support.h"

namespace horavel {
namespace {

using test::Place;
using test::StripWindowTest;

class RecordingExplore : public ExploreView {
 public:
  bool IsVisible() const override { return visible; }
  bool NowChecked() const override { return now; }
  void SetNowChecked(bool checked) override { now = checked; }
  void FillExploreTables(TClock& selected) override { filledFor = &selected; }
  void ShowWindow() override { visible = true; }
  void HideWindow() override { visible = false; }
  void BringToFront() override { ++raised; }
  void SetStayOnTop(bool onTop) override { stayOnTop = onTop; }

  bool visible = false, now = true, stayOnTop = false;
  int raised = 0;
  TClock* filledFor = nullptr;
};

TEST_F(StripWindowTest, AnAttachedExploreWindowMovesTheStripToItsInstant) {
  TMainWindow& w = Start(
      WithClocks({Place("Paris", 48.9, 2.35, "Europe/Paris"), Place("Lima", -12, -77, "America/Lima")}));
  RecordingExplore explore;
  w.AttachExplore(&explore);

  w.FormDblClick();  // opens the window
  EXPECT_TRUE(explore.visible);
  EXPECT_TRUE(w.ExploreShown);
  EXPECT_EQ(explore.filledFor, w.SelectedClock);

  // "Now" off: the window set the selected clock's instant to a past moment.
  explore.now = false;
  const KvTime past = KvTime::FromDateTime(1999, 12, 31, 23, 0, 7.5);
  w.SelectedClock->NowRec.Ut = past;
  w.RefreshClocks();
  for (int i = 0; i < w.ClockCount; ++i)
    EXPECT_EQ(w.Clocks[i]->NowRec.Ut, KvTime::FromDateTime(1999, 12, 31, 23, 0, 7));

  w.FormDblClick();  // already open: brought to the front
  EXPECT_EQ(explore.raised, 1);
  w.HideClocks1Click();
  EXPECT_FALSE(explore.visible);
  w.HideClocks1Click();
  EXPECT_TRUE(explore.visible);
  w.StayonTop1Click();
  EXPECT_EQ(explore.stayOnTop, w.StayOnTop);

  w.Details1Click();  // closes it and returns the strip to the present at once
  EXPECT_FALSE(explore.visible);
  EXPECT_FALSE(w.ExploreShown);
  EXPECT_TRUE(explore.now);
  for (int i = 0; i < w.ClockCount; ++i) EXPECT_EQ(w.Clocks[i]->NowRec.Ut, test::g_testNow);
}

// While the strip shows an explored instant a yellow band across its labels
// says so, the tray's hint too; a click on the band returns to now, a click
// on a dial still selects.
TEST_F(StripWindowTest, TheExploredInstantIsInSightAndAClickOnItReturnsToNow) {
  TMainWindow& w = Start(
      WithClocks({Place("Paris", 48.9, 2.35, "Europe/Paris"), Place("Lima", -12, -77, "America/Lima")}));
  RecordingExplore explore;
  w.AttachExplore(&explore);
  w.FormDblClick();
  const QSize size = w.size();
  EXPECT_TRUE(w.ExploredMark.isEmpty());

  explore.now = false;
  w.SelectedClock->NowRec.Ut = KvTime::FromDateTime(1999, 12, 31, 23, 0, 7);
  w.RefreshClocks();
  ASSERT_FALSE(w.ExploredMark.isEmpty());
  EXPECT_EQ(w.size(), size);  // the strip keeps its size
  EXPECT_EQ(w.ExploredMark.bottom(), size.height() - 1);
  const QPoint inBand = w.ExploredMark.center();
  const QRgb shown = w.StripBitmap.pixel(inBand * w.StripBitmap.devicePixelRatio());
  EXPECT_GT(qRed(shown), 200);
  EXPECT_GT(qGreen(shown), 150);
  EXPECT_LT(qBlue(shown), 80);
  EXPECT_TRUE(w.TrayIcon1->toolTip().contains("Showing")) << w.TrayIcon1->toolTip().toStdString();
  // The home clock's wall time: 1999-12-31 23:00:07 UT is 00:00:07 CET in Paris.
  EXPECT_TRUE(w.TrayIcon1->toolTip().contains("00:00:07 CET")) << w.TrayIcon1->toolTip().toStdString();

  // A press on a dial selects and leaves the explored instant.
  test::SendMouse(&w, QEvent::MouseButtonPress, {150, 20}, Qt::LeftButton, Qt::LeftButton);
  test::SendMouse(&w, QEvent::MouseButtonRelease, {150, 20}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(explore.now);
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  // A click on the band returns to now, and the band goes.
  test::SendMouse(&w, QEvent::MouseButtonPress, inBand, Qt::LeftButton, Qt::LeftButton);
  test::SendMouse(&w, QEvent::MouseButtonRelease, inBand, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(explore.now);
  EXPECT_TRUE(w.ExploredMark.isEmpty());
  EXPECT_FALSE(w.TrayIcon1->toolTip().contains("Showing"));
  for (int i = 0; i < w.ClockCount; ++i) EXPECT_EQ(w.Clocks[i]->NowRec.Ut, test::g_testNow);

  // With the time in the label the band stays over the squares' labels and
  // the lines under them, which tell the explored instant, stay in sight.
  w.TimeInLabel1Click();
  const QImage withLines = w.StripBitmap.copy();
  explore.now = false;
  w.SelectedClock->NowRec.Ut = KvTime::FromDateTime(1999, 12, 31, 23, 0, 7);
  w.RefreshClocks();
  ASSERT_EQ(w.size(), QSize(200, 114));
  EXPECT_EQ(w.ExploredMark, QRect(0, 100 - LabelBandHeight(100), 200, LabelBandHeight(100)));
  const qreal ratio = w.StripBitmap.devicePixelRatio();
  int lineInk = 0, yellow = 0;
  for (int y = 100; y < 114; ++y) {
    for (int x = 0; x < 200; ++x) {
      const QRgb pixel = w.StripBitmap.pixel(QPoint(x, y) * ratio);
      lineInk += qAlpha(pixel) == 255;
      yellow += qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 80;
    }
  }
  EXPECT_GT(lineInk, 50);
  EXPECT_EQ(yellow, 0);
  // The lines show the explored instant, not the present's.
  EXPECT_NE(w.StripBitmap.copy(0, 100 * ratio, 200 * ratio, 14 * ratio),
            withLines.copy(0, 100 * ratio, 200 * ratio, 14 * ratio));
}

}  // namespace
}  // namespace horavel
