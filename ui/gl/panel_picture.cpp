// The panel's picture, read from its own buffers and saved as a bitmap file.
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

// Drawn and read before any swap: the back buffer (or the off-screen
// framebuffer) is the panel's alone, where the front buffer of a window
// shows whatever covers it.
QImage TKvOpenGLPanel::PaintedPicture() {
  HandleNeeded();
  if (context_ == nullptr) return QImage();
  if (OnPaint) OnPaint(this);
  QImage picture = GrabFramebuffer();
  if (window_ != nullptr && OnPaint && AutoSwapBuffers && doubleBuffered_) SwapBuffers();
  return picture;
}

bool TKvOpenGLPanel::SaveOpenGLPanelToFile(const QString& fileName) {
  const QString prefix = QStringLiteral("SaveOpenGLPanelToFile:");
  QImage picture = PaintedPicture();
  if (picture.isNull()) {
    ReportError(prefix + QStringLiteral("the panel has no picture"));
    return false;
  }
  // The colours as drawn, alpha set opaque (a bitmap file of 24 bits keeps
  // none), not blended over black as Qt's conversion would.
  for (int row = 0; row < picture.height(); ++row) {
    auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(row));
    for (int x = 0; x < picture.width(); ++x) pixels[x] |= 0xFF000000u;
  }
  picture.reinterpretAsFormat(QImage::Format_RGB32);
  // QSaveFile writes beside the file and renames over it on commit: the old
  // file stays whole until the new one is.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    ReportError(prefix + fileName + QStringLiteral(": ") + file.errorString());
    return false;
  }
  // Flushed here, so that a write that fails (a full disk, a size limit) is
  // told in the system's words: Qt's file device calls it "Unknown error",
  // and commit only fails.
  errno = 0;
  if (!picture.save(&file, "BMP") || !file.flush()) {
    const int code = errno;
    file.cancelWriting();
    ReportError(
        prefix + fileName + QStringLiteral(": ") +
        (code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : QStringLiteral("cannot be written")));
    return false;
  }
  if (!file.commit()) {
    ReportError(prefix + fileName + QStringLiteral(": ") + file.errorString());
    return false;
  }
  return true;
}

}  // namespace horavel
