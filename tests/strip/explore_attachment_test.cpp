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

}  // namespace
}  // namespace horavel
