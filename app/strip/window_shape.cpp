#include "app/strip/window_shape.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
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

#ifdef HORAVEL_HAVE_XCB
namespace {

// The SHAPE extension's requests, built here (the extension's own library is
// not needed for two requests); xcb fills in the opcodes and the length.
xcb_extension_t shapeExtension = {"SHAPE", 0};
constexpr std::uint8_t kShapeRectangles = 1, kShapeMask = 2, kShapeSet = 0, kShapeUnion = 1,
                       kShapeBounding = 0, kUnsorted = 0;

xcb_connection_t* ShapeConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr) return nullptr;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &shapeExtension);
  return shape && shape->present ? c : nullptr;
}

void Send(xcb_connection_t* c, std::uint8_t request, std::vector<std::uint8_t>& bytes) {
  // xcb takes the two parts before the request's own for its use.
  iovec parts[3] = {{}, {}, {bytes.data(), bytes.size()}};
  const xcb_protocol_request_t protocol{1, &shapeExtension, request, 1};
  xcb_send_request(c, 0, parts + 2, &protocol);
}

template <typename T>
void Put(std::vector<std::uint8_t>& bytes, T value) {
  const auto at = bytes.size();
  bytes.resize(at + sizeof value);
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The request's first bytes: its header (filled in by xcb), the operation,
// the bounding shape, the window and no offset.
std::vector<std::uint8_t> ShapeRequest(std::uint8_t operation, std::uint32_t window) {
  std::vector<std::uint8_t> bytes{0, 0, 0, 0, operation, kShapeBounding, kUnsorted, 0};
  Put(bytes, window);
  Put(bytes, std::int16_t{0});
  Put(bytes, std::int16_t{0});
  return bytes;
}

}  // namespace
#endif

void WindowShape::SetShapeInPieces(const QRegion& region) {
#ifdef HORAVEL_HAVE_XCB
  xcb_connection_t* c = ShapeConnection();
  if (c == nullptr) {
    window_->setMask(region);
    return;
  }
  const auto window = static_cast<std::uint32_t>(window_->winId());
  // The first piece sets the shape, the others add to it.
  std::uint8_t operation = kShapeSet;
  for (auto piece = region.begin(); piece != region.end();) {
    std::vector<std::uint8_t> bytes = ShapeRequest(operation, window);
    for (int n = 0; n < kRectanglesPerRequest && piece != region.end(); ++n, ++piece) {
      Put(bytes, static_cast<std::int16_t>(piece->x()));
      Put(bytes, static_cast<std::int16_t>(piece->y()));
      Put(bytes, static_cast<std::uint16_t>(piece->width()));
      Put(bytes, static_cast<std::uint16_t>(piece->height()));
    }
    Send(c, kShapeRectangles, bytes);
    operation = kShapeUnion;
  }
  xcb_flush(c);
  shapedInPieces_ = true;
#else
  window_->setMask(region);
#endif
}

void WindowShape::ClearShapeInPieces() {
#ifdef HORAVEL_HAVE_XCB
  if (xcb_connection_t* c = ShapeConnection()) {
    std::vector<std::uint8_t> bytes = ShapeRequest(kShapeSet, static_cast<std::uint32_t>(window_->winId()));
    Put(bytes, std::uint32_t{XCB_NONE});  // no pixmap: no shape
    Send(c, kShapeMask, bytes);
    xcb_flush(c);
  }
#endif
  shapedInPieces_ = false;
}

void WindowShape::Update(const QImage& image) {
  if (CompositorRunning()) {
    if (masked_) {
      if (shapedInPieces_) ClearShapeInPieces();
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
  const QRegion region(QBitmap::fromImage(mask));
  if (region.rectCount() <= kRectanglesPerRequest) {
    if (shapedInPieces_) ClearShapeInPieces();
    window_->setMask(region);
  } else {
    // Qt sends the whole region in one request, which X refuses beyond
    // kRectanglesPerRequest rectangles (a long strip without a compositing
    // manager, whose labels' letters make many): the window would show
    // unshaped, black where it is transparent.
    window_->clearMask();
    SetShapeInPieces(region);
  }
  lastMask_ = std::move(mask);
  masked_ = true;
}

}  // namespace horavel
