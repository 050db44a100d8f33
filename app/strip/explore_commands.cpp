// The strip's side of the Explore window: what it does when the window's
// "Now" box, tabs, editors and rows are used, and when the window closes.
#include "app/clock/tclock.h"
#include "app/strip/explore_view.h"
#include "app/strip/tmainwindow.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

void TMainWindow::AttachExplore(ExploreView* explore) {
  ExploreDlg = explore;
  if (!ExploreDlg) return;
  ExploreDlg->SetStayOnTop(StayOnTop);
  // The place goes into the settings as it changes, so that saving never
  // has to ask the window (which may be gone by then).
  const QRect saved(settings_.exploreX, settings_.exploreY, settings_.exploreW, settings_.exploreH);
  ExploreDlg->KeepPlacement(saved, [this](const QRect& placed) {
    settings_.exploreX = placed.x();
    settings_.exploreY = placed.y();
    settings_.exploreW = placed.width();
    settings_.exploreH = placed.height();
  });
}

void TMainWindow::DetailsNowClicked() {
  RefreshClocks();
}

void TMainWindow::DetailsTabChange() {
  RefreshClocks();
}

void TMainWindow::DetailsMoveTo(KvTime ut) {
  if (!SelectedClock || !ExploreDlg) return;
  TClock& clock = *SelectedClock;
  ResolveZoneTime(clock.NowRec, clock.Zone, ut, clock.Lng, &clock.NextRec);
  // With "Now" cleared the refresh shows the selected clock's instant on
  // every clock.
  ExploreDlg->SetNowChecked(false);
  RefreshClocks();
}

void TMainWindow::DetailsClose() {
  ExploreShown = false;
  if (ExploreDlg) ExploreDlg->SetNowChecked(true);
  // Back to the present at once rather than at the next tick.
  RefreshClocks();
}

}  // namespace horavel
