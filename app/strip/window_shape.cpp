#include "app/strip/window_shape.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define HORAVEL_HAVE_XCB 1
#endif

namespace horavel {

bool WindowShape::CompositorRunning() {
#ifdef HORAVEL_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return true;
  xcb_connection_t* c = x11->connection();
  // The compositing manager of screen 0 owns this selection (EWMH).
  static const xcb_atom_t selection = [c] {
    static const char kName[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
  }();
  if (selection == XCB_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool running = owner && owner->owner != XCB_NONE;
  free(owner);
  return running;
#else
  return true;
#endif
}

void WindowShape::Update(const QImage& image) {
  if (CompositorRunning()) {
    if (masked_) {
      window_->clearMask();
      masked_ = false;
      lastMask_ = QImage();
    }
    return;
  }
  // Pixels at least half opaque belong to the shape: fainter ones would show
  // as dark patches where nothing blends them.
  // The shape is in the window's logical pixels: a picture drawn for a
  // high-density screen is brought down to them first.
  const qreal ratio = image.devicePixelRatio();
  const QImage logical =
      ratio == 1.0 ? image
                   : image.scaled(qRound(image.width() / ratio), qRound(image.height() / ratio),
                                  Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage mask = logical.createAlphaMask(Qt::ThresholdAlphaDither);
  if (masked_ && mask == lastMask_) return;
  window_->setMask(QBitmap::fromImage(mask));
  lastMask_ = std::move(mask);
  masked_ = true;
}

}  // namespace horavel
