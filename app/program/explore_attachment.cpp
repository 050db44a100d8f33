/*
 * Builds the Explore window as a child of the strip with Now checked, connects its four signals to
 * the strip's Details handlers, then hands it to the strip through AttachExplore and returns it.
 */
#include "app/program/explore_attachment.h"

#include "app/explore/tkvtzexploredlg.h"
#include "app/strip/tmainwindow.h"

namespace horavel {

TKvTzExploreDlg* CreateExploreWindow(TMainWindow& strip) {
  auto* explore = new TKvTzExploreDlg(&strip);
  explore->SetNowChecked(true);
  QObject::connect(explore, &TKvTzExploreDlg::NowClicked, &strip, &TMainWindow::DetailsNowClicked);
  QObject::connect(explore, &TKvTzExploreDlg::TabChanged, &strip, &TMainWindow::DetailsTabChange);
  QObject::connect(explore, &TKvTzExploreDlg::InstantPicked, &strip, &TMainWindow::DetailsMoveTo);
  QObject::connect(explore, &TKvTzExploreDlg::Closed, &strip, &TMainWindow::DetailsClose);
  // The strip is given the window only after the connections are in place.
  strip.AttachExplore(explore);
  return explore;
}

}  // namespace horavel
