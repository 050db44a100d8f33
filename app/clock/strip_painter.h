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
//    whose cells are each drawn once; then the moving parts are drawn and
//    the batch is resolved and read back at once. The strip is kept from
//    tick to tick: a clock that differs from its last picture only in the
//    places of its hands and discs is repainted only in the box of their old
//    and new places (the still part copied, the moving parts drawn, resolved,
//    read back and premultiplied there), about a third of its square; any
//    other change repaints the clock whole. Per-render
//    synchronisation and the many small triangles of the still part
//    dominate the cost of such small pictures, and both are paid once a
//    batch or once a kind instead of once per clock.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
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
  bool highlighted = false;  // the selected clock while the strip has the focus
  // The clock's label masks, kept between ticks (none: made for this paint).
  ClockLabel* labelCache = nullptr;
};

struct StripLayout {
  int clockSize = kClockMedium;  // logical pixels per clock square: one of ClockSizes
  bool horizontal = true;
  qreal devicePixelRatio = 1.0;

  // Device pixels per clock square.
  int DeviceClockSize() const;
  // The strip's size in device pixels for count clocks.
  QSize DeviceSize(int count) const;
  // The top-left corner of clock index in device pixels.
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
  StripPainter();

  // Paints the clocks in strip order and returns the strip
  // (Format_ARGB32_Premultiplied, device pixels, with its device pixel ratio),
  // valid until the next call. Returns a null image when OpenGL failed; the
  // panel's ErrorText says why.
  const QImage& Paint(std::span<const ClockPicture> clocks, const StripLayout& layout,
                      const LabelColours& colours);

  TKvOpenGLPanel& Panel() { return panel_; }

 private:
  bool PrepareFramebuffers(int cellSize, int count);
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
  GlProcLoader loader_;
  QImage strip_;
  // What each clock's square of strip_ shows (by strip index), so that the
  // next tick repaints only where its moving parts were and went.
  struct Shown {
    bool valid = false;
    ClockFaceState face;
    QString label;
    bool highlighted = false;
    QPoint cellOrigin;  // in the batch
  };
  std::vector<Shown> shown_;
  StripLayout shownLayout_;
  LabelColours shownColours_;
  std::vector<quint32> pixels_;
  std::vector<ClockLabel> labels_;  // for clocks without a cache of their own
};

}  // namespace horavel
