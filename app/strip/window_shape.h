// Translucency of the strip window. With a compositing manager the window's
// per-pixel alpha blends with the desktop. Without one, X shows the
// transparent parts as black, so the window takes the clocks' shape instead:
// a mask made from the image's alpha.
#pragma once

#include <QImage>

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

 private:
  QWidget* window_;
  QImage lastMask_;
  bool masked_ = false;
};

}  // namespace horavel
