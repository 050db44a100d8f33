// Translucency of the strip window. With a compositing manager the window's
// per-pixel alpha blends with the desktop. Without one, X shows the
// transparent parts as black, so the window takes the clocks' shape instead:
// a mask made from the image's alpha.
#pragma once

#include <QImage>
#include <QRegion>

class QWidget;

namespace horavel {

class WindowShape {
 public:
  explicit WindowShape(QWidget* window) : window_(window) {}

  // True when a compositing manager runs on the window's screen (X11:
  // the owner of the _NET_WM_CM_Sn selection); other platforms blend always.
  static bool CompositorRunning();

  // Sets or clears the mask for the image the window shows; the mask is only
  // sent to the window system when it changes.
  void Update(const QImage& image);

  bool Masked() const { return masked_; }

  // The most rectangles X takes in one shape request (one request is at
  // most 65,535 four-byte units long); a larger region goes in pieces.
  static constexpr int kRectanglesPerRequest = 32000;

 private:
  void SetShapeInPieces(const QRegion& region);
  void ClearShapeInPieces();

  QWidget* window_;
  QImage lastMask_;
  bool masked_ = false;
  bool shapedInPieces_ = false;  // the shape was set by SetShapeInPieces, unknown to Qt
};

}  // namespace horavel
