/*
 * Drops the strip's focus widget. When built with XCB and running on X11, it also hands the input
 * focus to PointerRoot over Qt's own X connection.
 */
#include "app/strip/keyboard_focus.h"

#include <QGuiApplication>
#include <QWidget>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define HORAVEL_HAVE_XCB 1
#endif

namespace horavel {

void GiveUpKeyboardFocus(QWidget* window) {
  if (QWidget* focused = window->window()->focusWidget()) focused->clearFocus();
#ifdef HORAVEL_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The X request is sent only while the strip is active, so Escape never takes the focus from
  // another window.
  if (!x11 || !x11->connection() || !window->window()->isActiveWindow()) return;
  xcb_connection_t* c = x11->connection();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}

}  // namespace horavel
