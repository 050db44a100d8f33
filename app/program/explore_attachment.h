// The Explore window joined to the strip: made with the strip as its owner,
// its events wired to the strip's handlers, and attached so that the strip
// shows, hides, raises and fills it.
#pragma once

namespace horavel {

class TKvTzExploreDlg;
class TMainWindow;

// Makes the strip's Explore window, hidden with "Now" checked.
TKvTzExploreDlg* CreateExploreWindow(TMainWindow& strip);

}  // namespace horavel
