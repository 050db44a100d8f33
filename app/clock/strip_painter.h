// The strip's picture: each clock's face drawn with OpenGL, its label written
// into the band under the dial, the squares laid out as a row or a column and
// the whole premultiplied, ready for a window with per-pixel alpha.
//
// Two ways to the same pixels:
//  - PaintClockPicture draws one clock on a panel of its own and reads it back
//    (what one clock's bitmap holds);
//  - StripPainter paints the clocks of a tick in batches: the faces are cells
//    of one small multisampled framebuffer, each drawn in a viewport and
//    scissor of its own, as on a panel of the clock's size. Clocks of one
//    kind of still part (band, face and rim) take neighbouring cells and get
//    its samples copied a row of cells at a time from a buffer of the kind,
//    whose cells are each drawn once; then each clock's own still part (its
//    text, marks, arrow and hub) and the moving parts (hands and discs) are
//    drawn and the batch is resolved and read back at once. The strip is
//    kept from tick to tick, and so are the samples of each clock's still
//    parts, in a cell of a buffer of their own: a clock that differs from its
//    last picture only in the places of its hands and discs is repainted only
//    in the box of their old and new places (its still samples copied back,
//    the hands and discs drawn, resolved, read back and premultiplied there),
//    about a third of its square; any other change repaints the clock whole.
//    Per-render synchronisation and the many small triangles dominate the
//    cost of such small pictures: both are paid once a batch, once a kind or
//    once a clock instead of once a clock and tick where they can be.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "app/clock/clock_face.h"
#include "app/clock/clock_label.h"
#include "app/settings/settings_keys.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

// One clock as the strip paints it.
struct ClockPicture {
  ClockFaceState face;
  QString label;
  // The label's second line, under the square, when the layout has room for
  // it (LabelTimeLine's text).
  QString timeLine;
  bool highlighted = false;  // the selected clock while the strip has the focus
  // The clock's label masks, kept between ticks (none: made for this paint).
  ClockLabel* labelCache = nullptr;
};

struct StripLayout {
  int clockSize = kClockMedium;  // logical pixels per clock square: one of ClockSizes
  bool horizontal = true;
  qreal devicePixelRatio = 1.0;
  // Logical pixels of the label's second line that each clock's cell adds
  // under its square (TimeLineHeight); 0: cells are squares.
  int timeLine = 0;

  // Device pixels per clock square.
  int DeviceClockSize() const;
  // Device pixels of the second line under each square.
  int DeviceTimeLine() const;
  // The strip's size in device pixels for count clocks.
  QSize DeviceSize(int count) const;
  // The top-left corner of clock index (its square's) in device pixels.
  QPoint DeviceOrigin(int index) const;
};

// Sets a panel up for clock faces: multisampled, the bitmap font for the
// difference text, and an init handler that sets the face state and compiles
// the lists (the lists object must outlive the panel's context).
void PrepareClockPanel(TKvOpenGLPanel& panel, ClockFaceLists& lists);

// Paints one clock on its own panel (prepared as above and sized to the clock)
// into bitmap: the face read back straight (not premultiplied), then the
// label. The bitmap is made the panel's size in device pixels, Format_ARGB32.
void PaintClockPicture(TKvOpenGLPanel& panel, const ClockFaceLists& lists, const ClockPicture& clock,
                       int clockSize, const LabelColours& colours, QImage& bitmap);

// Runs the OpenGL work of a strip's first picture once, on a made-up clock
// with every part shown but the difference text, whose font needs the
// application object (its still part copied under it, the moving parts
// drawn, the batch resolved and read back), in buffers of its own that it
// frees, and leaves the context's state as it found it.
// The driver compiles then what a painter's first picture on this context
// needs: with Mesa's software rasteriser, a large part of the strip
// program's start.
// For a context made ahead (MakeOffscreenContextAhead), on its worker thread.
void PrepareStripContext(GlContext& context);

class StripPainter {
 public:
  // The buffer of the clocks' still samples takes at most stillBytes (colour
  // and depth): clocks beyond it get their own still part drawn again on
  // every tick.
  static constexpr std::size_t kStillBytes = 64u << 20;
  explicit StripPainter(std::size_t stillBytes = kStillBytes);

  // Paints the clocks in strip order and returns the strip
  // (Format_ARGB32_Premultiplied, device pixels, with its device pixel ratio),
  // valid until the next call. Returns a null image when OpenGL failed; the
  // panel's ErrorText says why.
  const QImage& Paint(std::span<const ClockPicture> clocks, const StripLayout& layout,
                      const LabelColours& colours);

  TKvOpenGLPanel& Panel() { return panel_; }

 private:
  bool PrepareFramebuffers(int cellSize, int count);
  // How many clocks (the first ones in strip order) have a cell of their
  // still samples, made ready for count clocks of cellSize device pixels.
  int PrepareStillCells(int cellSize, int count);
  QPoint StillCellOrigin(int index) const;
  bool Fail(const std::string& error);
  // The kind's buffer with at least its first cellsNeeded cells drawn.
  const OffscreenFramebuffer* KindGrid(const StillFaceKey& key, int clockSize, int cellsNeeded);

  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
  ClockFaceLists lists_;
  OffscreenFramebuffer batch_;
  struct Kind {
    StillFaceKey key;
    std::unique_ptr<OffscreenFramebuffer> framebuffer;
    unsigned long lastUse = 0;
    int cellsDrawn = 0;  // cells 0 .. cellsDrawn - 1 hold the still part
  };
  std::vector<Kind> kinds_;
  unsigned long uses_ = 0;
  int cellSize_ = 0, kindsClockSize_ = 0;
  std::vector<int> order_;  // clock indices in cell order: kind by kind
  // Each clock's still samples (kind's part and its own), by strip index,
  // stillColumns_ cells a row.
  OffscreenFramebuffer still_;
  std::size_t stillBytes_;
  int stillColumns_ = 0, stillCells_ = 0;
  GlProcLoader loader_;
  QImage strip_;
  // What each clock's square of strip_ shows (by strip index), so that the
  // next tick repaints only where its moving parts were and went.
  struct Shown {
    bool valid = false;
    ClockFaceState face;
    QString label;
    QString timeLine;
    bool highlighted = false;
    QPoint cellOrigin;  // in the batch
    bool stillKept = false;  // its still cell holds the samples of face's still parts
  };
  std::vector<Shown> shown_;
  StripLayout shownLayout_;
  LabelColours shownColours_;
  std::vector<quint32> pixels_;
  std::vector<ClockLabel> labels_;  // for clocks without a cache of their own
  std::vector<ClockLabel> timeLines_;  // the second lines' masks, by strip index
};

}  // namespace horavel
