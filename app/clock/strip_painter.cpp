#include "app/clock/strip_painter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "ui/gl/gl_context.h"

namespace horavel {

int StripLayout::DeviceClockSize() const {
  return std::max(1, static_cast<int>(std::lround(clockSize * devicePixelRatio)));
}

int StripLayout::DeviceTimeLine() const {
  return static_cast<int>(std::lround(timeLine * devicePixelRatio));
}

QSize StripLayout::DeviceSize(int count) const {
  const int size = DeviceClockSize();
  const int height = size + DeviceTimeLine();
  return horizontal ? QSize(count * size, height) : QSize(size, count * height);
}

QPoint StripLayout::DeviceOrigin(int index) const {
  const int size = DeviceClockSize();
  return horizontal ? QPoint(index * size, 0) : QPoint(0, index * (size + DeviceTimeLine()));
}

void PrepareClockPanel(TKvOpenGLPanel& panel, ClockFaceLists& lists) {
  panel.SetMultiSample(true);
  panel.AutoSwapBuffers = false;
  panel.Font2D_Enabled = true;
  panel.SetFont2DType(LogicalFont("Tahoma", -11));
  panel.OnInit = [&lists](TKvOpenGLPanel*) {
    SetClockPanelState();
    lists = ClockFaceLists();
    lists.Compile();
  };
}

namespace {

// The batch: a grid of cells of at most kBatchPixels device pixels a side,
// so that the multisampled buffers stay small whatever the number of clocks.
constexpr int kBatchPixels = 512;

// A view of a rectangle of a larger 32-bit image, sharing its pixels, with
// straight alpha.
QImage SquareView(QImage& image, QPoint origin, int width, int height) {
  uchar* first = image.bits() + origin.y() * image.bytesPerLine() + origin.x() * 4;
  return QImage(first, width, height, image.bytesPerLine(), QImage::Format_ARGB32);
}

// Copies a rectangle of OpenGL's bottom-first rows into top-first rows.
void CopyFlipped(const quint32* source, int sourceRowPixels, QImage& target, int width, int height) {
  for (int row = 0; row < height; ++row) {
    std::memcpy(target.scanLine(row), source + static_cast<std::size_t>(height - 1 - row) * sourceRowPixels,
                static_cast<std::size_t>(width) * 4);
  }
}

}  // namespace

void PaintClockPicture(TKvOpenGLPanel& panel, const ClockFaceLists& lists, const ClockPicture& clock,
                       int clockSize, const LabelColours& colours, QImage& bitmap) {
  const int size = panel.BufferWidth();
  if (bitmap.size() != QSize(size, size) || bitmap.format() != QImage::Format_ARGB32) {
    bitmap = QImage(size, size, QImage::Format_ARGB32);
  }
  bitmap.setDevicePixelRatio(panel.DevicePixelRatio());
  if (!panel.MakeOpenGLPanelCurrent()) {
    bitmap.fill(0);
    return;
  }
  glViewport(0, 0, size, size);
  DrawClockFace(clock.face, lists, panel.CurrentFont2D(), clockSize, clockSize);
  glFinish();
  std::vector<quint32> pixels(static_cast<std::size_t>(size) * size);
  panel.ReadPixels(0, 0, size, size, pixels.data(), size);
  CopyFlipped(pixels.data(), size, bitmap, size, size);
  ClockLabel ownLabel;
  ClockLabel& label = clock.labelCache != nullptr ? *clock.labelCache : ownLabel;
  label.Apply(bitmap, clock.label, clockSize, clock.highlighted, colours);
}

void PrepareStripContext(GlContext& context) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  {
    const GlProcLoader loader = [&context](const char* name) { return context.ProcAddress(name); };
    std::string error;
    OffscreenFramebuffer still, batch;
    // One medium clock's cell: what the driver compiles depends on a
    // buffer's size only as a power of two or not.
    const int size = kClockMedium;
    if (still.Load(loader, error) && batch.Load(loader, error)) {
      const int samples = ChooseSampleCount(batch.MaxSamples());
      if (still.Create(size, size, samples, TKvOpenGLPanel::kDefaultDepthBits, error) &&
          batch.Create(size, size, samples, TKvOpenGLPanel::kDefaultDepthBits, error)) {
        SetClockPanelState();
        ClockFaceLists lists;
        lists.Compile();
        ClockFaceState face;
        face.secondsOfDay = 37230;
        face.skybandMode = kSkybandClockwise;
        face.sunFraction = 0.4;
        face.moonFraction = 0.7;
        face.moonIlluminated = 0.4;
        face.arrowShown = true;
        face.arrowColour = {255, 0, 0};
        glEnable(GL_SCISSOR_TEST);
        glViewport(0, 0, size, size);
        glScissor(0, 0, size, size);
        still.BindForDrawing();
        DrawClockFaceStill(StillFaceKey::Of(face), lists, size, size);
        still.CopySamplesTo(batch, 0, 0, size, size);
        DrawClockFaceOwn(face, lists, nullptr, size, size);
        batch.CopySamplesTo(still, 0, 0, size / 2, size / 2, size / 2, size / 2);
        batch.BindForDrawing();
        DrawClockFaceMoving(face, lists, size, size, MovingPass::kLit);
        glDisable(GL_LIGHTING);
        DrawClockFaceMoving(face, lists, size, size, MovingPass::kUnlit);
        glEnable(GL_LIGHTING);
        glDisable(GL_SCISSOR_TEST);
        const FramebufferRect halves[] = {{0, 0, size, size / 2}, {0, size / 2, size, size - size / 2}};
        batch.ResolveRects(halves);
        std::vector<quint32> pixels(static_cast<std::size_t>(size) * size);
        batch.ReadResolvedBgra(0, 0, size, size, pixels.data(), size);
        lists.Delete();
      }
    }
  }  // the buffers are freed here, the context still current
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

StripPainter::StripPainter(std::size_t stillBytes) : stillBytes_(stillBytes) {
  PrepareClockPanel(panel_, lists_);
  panel_.SetSize(1, 1);  // the faces go to framebuffers of the painter's own
}

bool StripPainter::Fail(const std::string& error) {
  panel_.ErrorText = QStringLiteral("SetPixelFormat:") + QString::fromStdString(error);
  panel_.Error();
  return false;
}

bool StripPainter::PrepareFramebuffers(int cellSize, int count) {
  std::string error;
  if (!loader_) {
    loader_ = panel_.ProcLoader();
    if (!batch_.Load(loader_, error)) {
      loader_ = nullptr;
      return Fail(error);
    }
  }
  const int samples = panel_.Samples();
  // No more cells than the clocks take: the driver fills a new buffer's every
  // sample, which for a full batch took longer than drawing its clocks. A
  // clock's cell is where it would be in a full batch: the first row holds
  // as many cells as a full one, or all the clocks.
  const int most = std::max(1, kBatchPixels / cellSize);
  const int columns = std::min(most, std::max(count, 1));
  const int rows = std::min(most, (std::max(count, 1) + columns - 1) / columns);
  int width = columns * cellSize, height = rows * cellSize;
  const bool sameCells = batch_.Samples() == samples && cellSize_ == cellSize;
  if (!sameCells || batch_.Width() < width || batch_.Height() < height) {
    // Grown, never shrunk, while the cells stay the same.
    if (sameCells) {
      width = std::max(width, batch_.Width());
      height = std::max(height, batch_.Height());
    }
    kinds_.clear();
    cellSize_ = cellSize;
    if (!batch_.Create(width, height, samples, panel_.cDepthBits(), error)) return Fail(error);
  }
  return true;
}

// Cells for as many clocks as the budget holds, in rows about as wide as the
// batch's; made anew (nothing kept) when the cells change or are too few.
int StripPainter::PrepareStillCells(int cellSize, int count) {
  const int samples = batch_.Samples();
  const std::size_t cellBytes = static_cast<std::size_t>(cellSize) * cellSize * std::max(samples, 1) * 8;
  const int affordable = static_cast<int>(std::min<std::size_t>(stillBytes_ / cellBytes, count));
  const bool sameCells = still_.IsCreated() && still_.Samples() == samples && stillColumns_ > 0 &&
                         still_.Width() / stillColumns_ == cellSize;
  if (sameCells && stillCells_ >= affordable) return std::min(stillCells_, count);
  for (Shown& shown : shown_) shown.stillKept = false;
  still_.Destroy();
  stillColumns_ = stillCells_ = 0;
  if (affordable == 0) return 0;
  const int columns = std::min(affordable, std::max(1, kBatchPixels / cellSize));
  const int rows = (affordable + columns - 1) / columns;
  std::string error;
  if (!still_.Load(loader_, error)) return 0;
  // Refused (too tall for the driver, say): every clock draws its own still
  // part on every tick, as without the buffer.
  if (!still_.Create(columns * cellSize, rows * cellSize, samples, panel_.cDepthBits(), error)) return 0;
  stillColumns_ = columns;
  stillCells_ = columns * rows;
  return std::min(stillCells_, count);
}

QPoint StripPainter::StillCellOrigin(int index) const {
  const int size = still_.Width() / stillColumns_;
  return QPoint((index % stillColumns_) * size, (index / stillColumns_) * size);
}

// A batch-sized buffer whose cells hold the still part of one kind, each
// cell drawn when a clock of the kind first takes it: a strip of a few clocks
// uses a few of the batch's cells, and drawing all of them at once made a
// sixth of the program's start. The few latest kinds are kept.
const OffscreenFramebuffer* StripPainter::KindGrid(const StillFaceKey& key, int clockSize, int cellsNeeded) {
  Kind* kind = nullptr;
  for (Kind& kept : kinds_) {
    if (kept.key == key) kind = &kept;
  }
  if (kind == nullptr) {
    constexpr std::size_t kKeptKinds = 4;
    if (kinds_.size() == kKeptKinds) {
      kinds_.erase(std::min_element(kinds_.begin(), kinds_.end(),
                                    [](const Kind& a, const Kind& b) { return a.lastUse < b.lastUse; }));
    }
    auto framebuffer = std::make_unique<OffscreenFramebuffer>();
    std::string error;
    if (!framebuffer->Load(loader_, error) ||
        !framebuffer->Create(batch_.Width(), batch_.Height(), batch_.Samples(), panel_.cDepthBits(), error)) {
      Fail(error);
      return nullptr;
    }
    kinds_.push_back({key, std::move(framebuffer)});
    kind = &kinds_.back();
  }
  kind->lastUse = ++uses_;
  if (kind->cellsDrawn < cellsNeeded) {
    const int columns = batch_.Width() / cellSize_;
    kind->framebuffer->BindForDrawing();
    glEnable(GL_SCISSOR_TEST);
    for (int cell = kind->cellsDrawn; cell < cellsNeeded; ++cell) {
      const int x = (cell % columns) * cellSize_, y = (cell / columns) * cellSize_;
      glViewport(x, y, cellSize_, cellSize_);
      glScissor(x, y, cellSize_, cellSize_);
      DrawClockFaceStill(key, lists_, clockSize, clockSize);
    }
    glDisable(GL_SCISSOR_TEST);
    kind->cellsDrawn = cellsNeeded;
  }
  return kind->framebuffer.get();
}

namespace {

// Whether a clock's picture differs from the one shown only in the places of
// its moving parts.
bool OnlyMovingPartsDiffer(const ClockFaceState& shown, const ClockFaceState& now) {
  // A Sun that rises or sets changes the kind of still part; a Moon that
  // does, or whose phase changes, only leaves, enters or changes within the
  // box of the moving parts.
  return now.skybandMode == shown.skybandMode && now.outerSun == shown.outerSun &&
         now.opacity == shown.opacity && now.arrowShown == shown.arrowShown &&
         now.arrowSide == shown.arrowSide && now.arrowColour == shown.arrowColour &&
         now.differenceText == shown.differenceText && StillFaceKey::Of(now) == StillFaceKey::Of(shown);
}

// Writes the label's second line into the rows under clock index's square,
// on transparency, and premultiplies them.
void PaintTimeLine(QImage& strip, const StripLayout& layout, int index, const ClockPicture& clock,
                   ClockLabel& label, const LabelColours& colours) {
  const int rows = layout.DeviceTimeLine();
  if (rows == 0) return;
  const int size = layout.DeviceClockSize();
  QImage line = SquareView(strip, layout.DeviceOrigin(index) + QPoint(0, size), size, rows);
  line.fill(0);
  label.Apply(line, clock.timeLine, layout.clockSize, clock.highlighted, colours);
  for (int row = 0; row < rows; ++row) {
    PremultiplyPixels(reinterpret_cast<quint32*>(line.scanLine(row)), size);
  }
}

}  // namespace

const QImage& StripPainter::Paint(std::span<const ClockPicture> clocks, const StripLayout& layout,
                                  const LabelColours& colours) {
  const int count = static_cast<int>(clocks.size());
  const int size = layout.DeviceClockSize();
  const QSize stripSize = layout.DeviceSize(std::max(count, 0));
  const bool sameLayout = shownLayout_.clockSize == layout.clockSize &&
                          shownLayout_.horizontal == layout.horizontal &&
                          shownLayout_.devicePixelRatio == layout.devicePixelRatio &&
                          shownLayout_.timeLine == layout.timeLine &&
                          shownColours_.highlight == colours.highlight &&
                          shownColours_.highlightText == colours.highlightText;
  if (strip_.size() != stripSize || strip_.format() != QImage::Format_ARGB32_Premultiplied || !sameLayout) {
    shown_.clear();
    if (strip_.size() != stripSize) strip_ = QImage(stripSize, QImage::Format_ARGB32_Premultiplied);
    strip_.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  shownLayout_ = layout;
  shownColours_ = colours;
  shown_.resize(clocks.size());
  strip_.setDevicePixelRatio(layout.devicePixelRatio);
  if (count == 0) return strip_;

  panel_.SetDevicePixelRatio(layout.devicePixelRatio);
  if (!panel_.MakeOpenGLPanelCurrent() || !PrepareFramebuffers(size, count)) {
    strip_ = QImage();
    shown_.clear();
    return strip_;
  }
  if (layout.clockSize != kindsClockSize_) {
    kinds_.clear();
    kindsClockSize_ = layout.clockSize;
  }
  // Clocks of one kind take neighbouring cells, so that their still parts
  // are copied a row of cells at a time.
  order_.resize(clocks.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::vector<StillFaceKey> keys(clocks.size());
  for (int i = 0; i < count; ++i) keys[i] = StillFaceKey::Of(clocks[i].face);
  std::stable_sort(order_.begin(), order_.end(),
                   [&keys](int a, int b) { return keys[a].Rank() < keys[b].Rank(); });

  const int columns = batch_.Width() / size;
  const int capacity = columns * (batch_.Height() / size);
  const int stillCells = PrepareStillCells(size, count);
  // Each clock's box to repaint, within its square (OpenGL's rows from the
  // bottom): the whole square, or where its moving parts were and went when
  // nothing else changed and that stays clear of the label's band.
  const PixelBox square{0, 0, size, size};
  const int bandRows = static_cast<int>(std::ceil(LabelBandHeight(layout.clockSize) * layout.devicePixelRatio));
  // A clock in another cell of the batch than last time is repainted whole:
  // its colours may come out a step apart there.
  std::vector<PixelBox> boxes(clocks.size(), square);
  std::vector<QPoint> cellOrigins(clocks.size());
  for (int place = 0; place < count; ++place) {
    const int cell = place % capacity;
    cellOrigins[order_[place]] = QPoint((cell % columns) * size, (cell / columns) * size);
  }
  for (int i = 0; i < count; ++i) {
    const Shown& shown = shown_[i];
    // A clock whose still cell lost its samples is repainted whole to fill
    // it again.
    if (!shown.valid || shown.cellOrigin != cellOrigins[i] || shown.label != clocks[i].label ||
        shown.timeLine != clocks[i].timeLine || shown.highlighted != clocks[i].highlighted ||
        !OnlyMovingPartsDiffer(shown.face, clocks[i].face) || (i < stillCells && !shown.stillKept)) {
      continue;
    }
    PixelBox box = MovingPartsBox(shown.face, size);
    box.Add(MovingPartsBox(clocks[i].face, size));
    box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, size), std::min(box.y1, size)};
    if (box.y0 >= bandRows) boxes[i] = box;
  }
  // Whether clock i's still samples come from its still cell this tick.
  auto fromStillCell = [&](int i) { return boxes[i] != square && i < stillCells; };

  if (labels_.size() < clocks.size()) labels_.resize(clocks.size());
  if (timeLines_.size() < clocks.size()) timeLines_.resize(clocks.size(), ClockLabel(true));
  std::vector<FramebufferRect> resolved;
  for (int first = 0; first < count; first += capacity) {
    const int cells = std::min(capacity, count - first);
    auto cellOrigin = [&](int cell) { return cellOrigins[order_[first + cell]]; };
    // Each kind's still parts, for the clocks without their still cell:
    // whole squares a row of cells at a time, boxes one by one.
    for (int run = 0; run < cells;) {
      const StillFaceKey key = keys[order_[first + run]];
      int end = run + 1;
      while (end < cells && keys[order_[first + end]] == key) ++end;
      bool needed = false;
      for (int cell = run; cell < end && !needed; ++cell) needed = !fromStillCell(order_[first + cell]);
      const OffscreenFramebuffer* kind = needed ? KindGrid(key, layout.clockSize, end) : nullptr;
      if (needed && kind == nullptr) {
        strip_ = QImage();
        shown_.clear();
        return strip_;
      }
      for (int cell = run; cell < end;) {
        const int i = order_[first + cell];
        const QPoint at = cellOrigin(cell);
        const PixelBox& box = boxes[i];
        if (fromStillCell(i)) {
          ++cell;
        } else if (box == square) {
          int rowEnd = cell + 1;
          while (rowEnd < end && rowEnd % columns != 0 && boxes[order_[first + rowEnd]] == square) ++rowEnd;
          kind->CopySamplesTo(batch_, at.x(), at.y(), (rowEnd - cell) * size, size);
          cell = rowEnd;
        } else {
          kind->CopySamplesTo(batch_, at.x() + box.x0, at.y() + box.y0, box.x1 - box.x0, box.y1 - box.y0);
          ++cell;
        }
      }
      run = end;
    }
    // The clocks' own still parts, kept in their still cells when repainted
    // whole; the others get theirs from there.
    for (int cell = 0; cell < cells; ++cell) {
      const int i = order_[first + cell];
      if (!fromStillCell(i)) continue;
      const QPoint at = cellOrigin(cell), still = StillCellOrigin(i);
      const PixelBox& box = boxes[i];
      still_.CopySamplesTo(batch_, still.x() + box.x0, still.y() + box.y0, box.x1 - box.x0, box.y1 - box.y0,
                           at.x() + box.x0, at.y() + box.y0);
    }
    // Each cell is a viewport of its own, with the scissor at the edges of
    // its box so that clears, wide lines and text stop where a clock's own
    // panel ends and the moving parts where the still part was copied.
    batch_.BindForDrawing();
    glEnable(GL_SCISSOR_TEST);
    auto inBox = [&](int cell) {
      const QPoint at = cellOrigin(cell);
      const PixelBox& box = boxes[order_[first + cell]];
      glViewport(at.x(), at.y(), size, size);
      glScissor(at.x() + box.x0, at.y() + box.y0, box.x1 - box.x0, box.y1 - box.y0);
    };
    bool keptAny = false;
    for (int cell = 0; cell < cells; ++cell) {
      const int i = order_[first + cell];
      if (fromStillCell(i)) continue;
      inBox(cell);
      DrawClockFaceOwn(clocks[i].face, lists_, panel_.CurrentFont2D(), layout.clockSize, layout.clockSize);
      keptAny = keptAny || (boxes[i] == square && i < stillCells);
    }
    if (keptAny) {
      glDisable(GL_SCISSOR_TEST);
      for (int cell = 0; cell < cells; ++cell) {
        const int i = order_[first + cell];
        if (boxes[i] != square || i >= stillCells) continue;
        const QPoint at = cellOrigin(cell), still = StillCellOrigin(i);
        batch_.CopySamplesTo(still_, at.x(), at.y(), size, size, still.x(), still.y());
      }
      batch_.BindForDrawing();
      glEnable(GL_SCISSOR_TEST);
    }
    PixelBox read;
    resolved.clear();
    for (MovingPass pass : {MovingPass::kLit, MovingPass::kUnlit}) {
      if (pass == MovingPass::kUnlit) glDisable(GL_LIGHTING);
      for (int cell = 0; cell < cells; ++cell) {
        inBox(cell);
        DrawClockFaceMoving(clocks[order_[first + cell]].face, lists_, layout.clockSize, layout.clockSize, pass);
      }
    }
    glEnable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    for (int cell = 0; cell < cells; ++cell) {
      const QPoint at = cellOrigin(cell);
      const PixelBox& box = boxes[order_[first + cell]];
      read.Add({at.x() + box.x0, at.y() + box.y0, at.x() + box.x1, at.y() + box.y1});
      resolved.push_back({at.x() + box.x0, at.y() + box.y0, box.x1 - box.x0, box.y1 - box.y0});
    }
    batch_.ResolveRects(resolved);
    // One read of the box around them all.
    const int readWidth = read.x1 - read.x0;
    pixels_.resize(static_cast<std::size_t>(readWidth) * (read.y1 - read.y0));
    batch_.ReadResolvedBgra(read.x0, read.y0, readWidth, read.y1 - read.y0, pixels_.data(), readWidth);
    for (int cell = 0; cell < cells; ++cell) {
      const int i = order_[first + cell];
      const QPoint at = cellOrigin(cell);
      const PixelBox& box = boxes[i];
      // The box's rows from the top of the square down.
      const int top = size - box.y1, width = box.x1 - box.x0, height = box.y1 - box.y0;
      const quint32* source = pixels_.data() + static_cast<std::size_t>(at.y() + box.y0 - read.y0) * readWidth +
                              (at.x() + box.x0 - read.x0);
      QImage part = SquareView(strip_, layout.DeviceOrigin(i) + QPoint(box.x0, top), width, height);
      CopyFlipped(source, readWidth, part, width, height);
      if (box == square) {
        ClockLabel& label = clocks[i].labelCache != nullptr ? *clocks[i].labelCache : labels_[i];
        label.Apply(part, clocks[i].label, layout.clockSize, clocks[i].highlighted, colours);
        PaintTimeLine(strip_, layout, i, clocks[i], timeLines_[i], colours);
      }
      for (int row = 0; row < height; ++row) {
        PremultiplyPixels(reinterpret_cast<quint32*>(part.scanLine(row)), width);
      }
      shown_[i] = {true, clocks[i].face, clocks[i].label, clocks[i].timeLine, clocks[i].highlighted, at,
                   i < stillCells};
    }
  }
  return strip_;
}

}  // namespace horavel
