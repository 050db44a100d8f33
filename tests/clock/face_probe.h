// Drawing single faces for pixel probes, and the way from the dial's model
// units to the pixels of a picture.
#pragma once

#include <GL/gl.h>

#include <QImage>
#include <cmath>

#include "app/clock/clock_face.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel::test {

// An off-screen panel set up as a clock's: the face state, its display lists
// and the bitmap font for the difference text.
class FacePanel {
 public:
  explicit FacePanel(bool multiSample) {
    panel_.SetMultiSample(multiSample);
    panel_.Font2D_Enabled = true;
    panel_.SetFont2DType(LogicalFont("Tahoma", -11));
    panel_.OnInit = [this](TKvOpenGLPanel*) {
      SetClockPanelState();
      lists_.Compile();
    };
  }

  QImage Draw(const ClockFaceState& state, int size = 100) {
    panel_.SetSize(size, size);
    panel_.MakeOpenGLPanelCurrent();
    glViewport(0, 0, panel_.BufferWidth(), panel_.BufferHeight());
    DrawClockFace(state, lists_, panel_.CurrentFont2D(), size, size);
    return panel_.GrabFramebuffer();
  }

 private:
  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
  ClockFaceLists lists_;
};

// The pixel of a square picture showing the dial point (x, y) (model units,
// y up from the dial's centre) that lies depth units in front of the eye.
inline QPoint DialPixel(double x, double y, int size, double depth = 35.9) {
  const double half = depth * std::tan(22.5 * M_PI / 180.0);
  const double column = (x / half + 1) / 2 * size;
  const double fromBottom = ((y + 2) / half + 1) / 2 * size;
  return QPoint(static_cast<int>(std::floor(column)), static_cast<int>(std::floor(size - fromBottom)));
}

inline QRgb DialColour(const QImage& image, double x, double y, double depth = 35.9) {
  return image.pixel(DialPixel(x, y, image.width(), depth));
}

inline bool IsBlack(QRgb c) {
  return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}
inline bool IsFaceWhite(QRgb c) {
  return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150;
}

}  // namespace horavel::test
