/*
 * Renders clock faces with OpenGL into ARGB images for the strip. PaintClockPicture draws one face
 * into its panel's buffer, reads it back, flips it and adds the label. StripPainter draws many
 * faces per frame. The still part of each face is drawn once into a cached framebuffer keyed by
 * StillFaceKey. For each clock that still is copied into a cell framebuffer, the moving part is
 * drawn over it, and the cell is blitted into a grid framebuffer. The grid is read back in one
 * call, and each cell is flipped into its place in the strip image, labelled, and premultiplied.
 */
#include "app/strip/strip_painter.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace horavel {

// The logical size times the ratio, rounded and at least 1: 48 at 1.25 gives 60, and 0 gives 1, so
// no later division or image size is ever zero.
int StripLayout::DeviceClockSize() const {
  return std::max(1, static_cast<int>(std::lround(clockSize * devicePixelRatio)));
}

QSize StripLayout::DeviceSize(int count) const {
  const int size = DeviceClockSize();
  return horizontal ? QSize(count * size, size) : QSize(size, count * size);
}

// With a device size of 60, index 3 starts at (180, 0) in a horizontal strip and at (0, 180) in a
// vertical one.
QPoint StripLayout::DeviceOrigin(int index) const {
  const int size = DeviceClockSize();
  return horizontal ? QPoint(index * size, 0) : QPoint(0, index * size);
}

void PrepareClockPanel(TKvOpenGLPanel& panel, ClockFaceLists& lists) {
  panel.SetMultiSample(true);
  panel.AutoSwapBuffers = false;
  panel.Font2D_Enabled = true;
  panel.SetFont2DType(LogicalFont("Tahoma", -11));
  // The callback holds lists by reference, so the lists must outlive the panel. On each init the
  // GL state is set again and the lists are rebuilt from a fresh object.
  panel.OnInit = [&lists](TKvOpenGLPanel*) {
    SetClockPanelState();
    lists = ClockFaceLists();
    lists.Compile();
  };
}

namespace {

// A view of a square of a larger 32-bit image, sharing its pixels.
QImage SquareView(QImage& image, QPoint origin, int size) {
  // Assumes 4 bytes a pixel. The view borrows the pixels and keeps the big image's row stride, so
  // writes to it land in the image, which must outlive the view.
  uchar* first = image.bits() + origin.y() * image.bytesPerLine() + origin.x() * 4;
  return QImage(first, size, size, image.bytesPerLine(), QImage::Format_ARGB32);
}

// Copies a square of OpenGL's bottom-first rows into top-first rows.
void CopyFlipped(const quint32* source, int sourceRowPixels, QImage& target, int size) {
  for (int row = 0; row < size; ++row) {
    // Row r of the target comes from source row size - 1 - r, so with size 60 the top row is
    // source row 59. The source stride lets a cell inside a wider grid be copied.
    std::memcpy(target.scanLine(row), source + static_cast<std::size_t>(size - 1 - row) * sourceRowPixels,
                static_cast<std::size_t>(size) * 4);
  }
}

}  // namespace

void PaintClockPicture(TKvOpenGLPanel& panel, const ClockFaceLists& lists, const ClockPicture& clock,
                       int clockSize, const LabelColours& colours, QImage& bitmap) {
  const int size = panel.BufferWidth();
  // A bitmap of the right size and format is reused from call to call.
  if (bitmap.size() != QSize(size, size) || bitmap.format() != QImage::Format_ARGB32) {
    bitmap = QImage(size, size, QImage::Format_ARGB32);
  }
  bitmap.setDevicePixelRatio(panel.DevicePixelRatio());
  if (!panel.MakeOpenGLPanelCurrent()) {
    // Without a current context the bitmap is left fully transparent and gets no label.
    bitmap.fill(0);
    return;
  }
  glViewport(0, 0, size, size);
  DrawClockFace(clock.face, lists, panel.CurrentFont2D(), clockSize, clockSize);
  glFinish();
  std::vector<quint32> pixels(static_cast<std::size_t>(size) * size);
  panel.ReadPixels(0, 0, size, size, pixels.data(), size);
  CopyFlipped(pixels.data(), size, bitmap, size);
  ClockLabel ownLabel;
  // A clock without a label cache uses a label that lasts only for this call.
  ClockLabel& label = clock.labelCache != nullptr ? *clock.labelCache : ownLabel;
  label.Apply(bitmap, clock.label, clockSize, clock.highlighted, colours);
}

StripPainter::StripPainter() {
  PrepareClockPanel(panel_, lists_);
  panel_.SetSize(1, 1);  // the faces go to framebuffers of the painter's own
}

bool StripPainter::Fail(const std::string& error) {
  // The error goes through the panel's own error path. Returning false lets a caller return
  // Fail(...) directly.
  panel_.ErrorText = QStringLiteral("SetPixelFormat:") + QString::fromStdString(error);
  panel_.Error();
  return false;
}

// One clock's framebuffer, of the clock's size, at the same origin as a
// clock's own panel so that every face is rasterised exactly as when it is
// painted alone; and a grid of resolved cells that is read back at once.
bool StripPainter::PrepareFramebuffers(int cellSize, int columns, int rows) {
  std::string error;
  if (!loader_) {
    loader_ = panel_.ProcLoader();
    if (!cell_.Load(loader_, error) || !grid_.Load(loader_, error)) {
      // loader_ stays null unless both loads succeed, so a failed load is tried again on the next
      // call.
      loader_ = nullptr;
      return Fail(error);
    }
  }
  const int samples = panel_.Samples();
  if (cell_.Width() != cellSize || cell_.Samples() != samples) {
    // Cached stills were drawn at the old cell size and sample count, and they must match the cell
    // for CopySamplesTo, so they are dropped with it.
    stills_.clear();
    if (!cell_.Create(cellSize, cellSize, samples, panel_.cDepthBits(), error)) return Fail(error);
  }
  if (grid_.Width() != columns * cellSize || grid_.Height() != rows * cellSize) {
    if (!grid_.Create(columns * cellSize, rows * cellSize, 0, 0, error)) return Fail(error);
  }
  return true;
}

const OffscreenFramebuffer* StripPainter::StillFace(const StillFaceKey& key, int clockSize) {
  // A linear search. The cache gains one framebuffer for each distinct key and is cleared only
  // when the cell is recreated.
  for (const Still& still : stills_) {
    if (still.key == key) return still.framebuffer.get();
  }
  auto framebuffer = std::make_unique<OffscreenFramebuffer>();
  std::string error;
  if (!framebuffer->Load(loader_, error) ||
      !framebuffer->Create(cell_.Width(), cell_.Height(), cell_.Samples(), panel_.cDepthBits(), error)) {
    Fail(error);
    return nullptr;
  }
  glViewport(0, 0, cell_.Width(), cell_.Height());
  DrawClockFaceStill(key, lists_, clockSize, clockSize);
  stills_.push_back({key, std::move(framebuffer)});
  return stills_.back().framebuffer.get();
}

const QImage& StripPainter::Paint(std::span<const ClockPicture> clocks, const StripLayout& layout,
                                  const LabelColours& colours) {
  const int count = static_cast<int>(clocks.size());
  const int size = layout.DeviceClockSize();
  const QSize stripSize = layout.DeviceSize(std::max(count, 0));
  if (strip_.size() != stripSize) {
    strip_ = QImage(stripSize, QImage::Format_ARGB32);
  } else {
    // An image kept from the last call keeps its buffer and is reset to plain ARGB32 without a
    // copy; every pixel is overwritten below.
    strip_.reinterpretAsFormat(QImage::Format_ARGB32);
  }
  strip_.setDevicePixelRatio(layout.devicePixelRatio);
  // No clocks gives an empty image and no GL work.
  if (count == 0) return strip_;

  // A nearly square grid: a row of 256 clocks would be wider than any
  // framebuffer may be.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
  // For 10 clocks: ceil(sqrt(10)) = 4 columns and (10 + 3) / 4 = 3 rows, which leaves two grid
  // slots unused.
  const int rows = (count + columns - 1) / columns;
  panel_.SetDevicePixelRatio(layout.devicePixelRatio);
  if (!panel_.MakeOpenGLPanelCurrent() || !PrepareFramebuffers(size, columns, rows)) {
    // On any GL failure the result is a null image, not the last frame.
    strip_ = QImage();
    return strip_;
  }
  for (int i = 0; i < count; ++i) {
    const ClockFaceState& face = clocks[i].face;
    const OffscreenFramebuffer* still = StillFace(StillFaceKey::Of(face), layout.clockSize);
    if (still == nullptr) {
      strip_ = QImage();
      return strip_;
    }
    // The cached still is copied in first, then the moving part is drawn over it. For i = 5 with 4
    // columns and size 60, the cell lands at (60, 60) in the grid.
    still->CopySamplesTo(cell_);
    glViewport(0, 0, size, size);
    DrawClockFaceMoving(face, lists_, panel_.CurrentFont2D(), layout.clockSize, layout.clockSize);
    cell_.BlitTo(grid_, (i % columns) * size, (i / columns) * size);
  }
  const int rowPixels = columns * size;
  pixels_.resize(static_cast<std::size_t>(rowPixels) * rows * size);
  grid_.ReadBgra(0, 0, rowPixels, rows * size, pixels_.data(), rowPixels);
  cell_.BindForDrawing();

  // labels_ only grows and holds one label per strip position, for clocks without their own cache.
  if (labels_.size() < clocks.size()) labels_.resize(clocks.size());
  for (int i = 0; i < count; ++i) {
    const quint32* cell =
        pixels_.data() + static_cast<std::size_t>((i / columns) * size) * rowPixels + (i % columns) * size;
    QImage square = SquareView(strip_, layout.DeviceOrigin(i), size);
    CopyFlipped(cell, rowPixels, square, size);
    ClockLabel& label = clocks[i].labelCache != nullptr ? *clocks[i].labelCache : labels_[i];
    label.Apply(square, clocks[i].label, layout.clockSize, clocks[i].highlighted, colours);
  }
  // Runs once over the whole strip, after every label has been drawn.
  PremultiplyImage(strip_);
  return strip_;
}

}  // namespace horavel
