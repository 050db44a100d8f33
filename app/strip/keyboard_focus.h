// Giving the keyboard away: Escape on the strip leaves it without the focus,
// as a desktop gadget should, instead of holding the keys until the user
// clicks elsewhere.
#pragma once

class QWidget;

namespace horavel {

// Takes the keyboard focus away from window's top-level window. On X11 the
// input focus goes to the pointer's window (PointerRoot), which the window
// manager takes as the focus leaving the strip; elsewhere the window only
// drops its focus widget.
void GiveUpKeyboardFocus(QWidget* window);

}  // namespace horavel
