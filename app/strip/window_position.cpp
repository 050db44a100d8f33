/*
 * Asks the X server, through Qt's own xcb connection, where the widget's native window sits on the
 * root window, and turns that device-pixel answer into Qt's logical coordinates. Every path that
 * cannot ask, or whose request fails, returns the widget's pos() instead.
 */
#include "app/strip/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define HORAVEL_HAVE_XCB 1
#endif

namespace horavel {

QPoint WindowPositionNow(const QWidget& window) {
  const QPoint known = window.pos();
#ifdef HORAVEL_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  const QWindow* handle = window.windowHandle();
  if (!x11 || !x11->connection() || !handle || !window.isVisible()) return known;
  xcb_connection_t* c = x11->connection();
  if (xcb_connection_has_error(c)) return known;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return known;
  // Translating the window's point (0,0) to the first screen's root window gives its client origin
  // in root coordinates; the reply call blocks until the server answers.
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(handle->winId()), screen->root, 0, 0), nullptr);
  if (!reply) return known;
  const QPoint native(reply->dst_x, reply->dst_y);
  std::free(reply);
  // X counts device pixels, Qt logical ones: a scaled screen keeps its
  // top-left corner and scales what lies beyond it.
  const qreal ratio = window.devicePixelRatioF();
  const QPoint origin = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
  // With ratio 2, a screen at (1920,0) and an answer of (2920,100), the offset (1000,100) halves
  // to (500,50), giving (2420,50).
  return origin + QPointF(QPointF(native - origin) / ratio).toPoint();
#else
  return known;
#endif
}

}  // namespace horavel
