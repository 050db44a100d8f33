/*
 * Turns a request into a PNG. Each place becomes a TClock, resolved to its zone's time at the
 * instant cut to whole seconds, with its sky updated when the band is shown. Shared paint settings
 * are then built from the request. StripPainter paints the clocks in request order, and the
 * picture is saved atomically.
 */
#include "app/render/render_strip.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <memory>

#include "app/clock/paint_clock.h"
#include "app/render/png_file.h"
#include "app/render/start_gui.h"
#include "engine/astro/moon_elp.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

namespace {

// Index 2 named Oslo gives "clock 2 (Oslo)"; with an empty name it gives "clock 2".
std::string ClockName(const KvPlace& clock, std::size_t index) {
  return "clock " + std::to_string(index) + (clock.Name.empty() ? "" : " (" + clock.Name + ")");
}

}  // namespace

bool RenderStripToPng(const StripRenderRequest& request, const std::filesystem::path& out,
                      StripRenderResult& result, std::string& error) {
  // An empty list is refused before Qt is started.
  if (request.clocks.empty()) {
    error = "no clocks to render";
    return false;
  }
  StartGui();

  std::vector<std::unique_ptr<TClock>> clocks;
  for (std::size_t i = 0; i < request.clocks.size(); ++i) {
    auto clock = std::make_unique<TClock>(request.clocks[i]);
    // Also fills NextRec. A false return means the zone is unknown, and the render stops at the
    // first such clock, before anything is painted.
    if (!ResolveZoneTime(clock->NowRec, clock->Zone, request.at.TruncatedTo(KvTime::UnitsPerSecond),
                         clock->Lng, &clock->NextRec)) {
      error = ClockName(*clock, i) + ": unknown zone " + clock->Zone;
      return false;
    }
    // Sky data is computed only when the band is drawn.
    if (request.skyband != kSkybandHidden) clock->UpdateSky();
    clocks.push_back(std::move(clock));
  }

  // Uses the same truncation as each clock, so the blink, the shared sky and result.at agree with
  // the clocks' times.
  const KvTime at = request.at.TruncatedTo(KvTime::UnitsPerSecond);
  ClockPaintSettings paint;
  paint.clockSize = request.clockSize;
  paint.opacity = request.opacity;
  // The picture of the present: the arrow blinks with the seconds.
  paint.blink = BlinkFlag(at, true);
  paint.skybandMode = request.skyband;
  SetSharedSky(paint, at, request.moonPhase);
  // Out-of-range indexes, such as the default selected of -1, give null instead of reading past
  // the vector.
  const auto clockAt = [&](int index) {
    return index >= 0 && index < static_cast<int>(clocks.size()) ? clocks[index].get() : nullptr;
  };
  paint.home = clockAt(request.home);
  paint.homeMark = request.homeMark;
  paint.labelTime = request.labelTime;
  paint.selected = clockAt(request.selected);
  // A selected clock is drawn as the selection of a focused strip; with no selection the strip
  // counts as unfocused.
  paint.stripHasFocus = paint.selected != nullptr;
  paint.colours = LabelColours::FromPalette(QGuiApplication::palette());

  // PaintStrip gets raw pointers in strip order; the unique_ptrs in clocks keep the clocks alive
  // until this function returns.
  std::vector<TClock*> order;
  for (const auto& clock : clocks) order.push_back(clock.get());
  StripPainter painter;
  const QImage& strip = PaintStrip(painter, order, paint, request.horizontal);
  if (strip.isNull()) {
    error = "cannot draw with OpenGL: " + painter.Panel().ErrorText.toStdString();
    return false;
  }

  if (!SavePngAtomically(strip, out, error)) return false;
  result.at = at;
  result.width = strip.width();
  result.height = strip.height();
  return true;
}

}  // namespace horavel
