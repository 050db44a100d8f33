// Turning clocks into pictures: what each face shows (its hands, its sky
// band, the change arrow, the difference to home), the label under it, one
// clock's bitmap, and the whole strip as the window shows it.
#pragma once

#include <QImage>
#include <QString>
#include <span>
#include <vector>

#include "app/clock/strip_painter.h"
#include "app/clock/tclock.h"
#include "app/settings/settings_keys.h"
#include "engine/time/kvtime.h"

namespace horavel {

// The appearance of one tick, the same for every clock.
struct ClockPaintSettings {
  int clockSize = kClockMedium;  // one of ClockSizes
  std::uint8_t opacity = kOpaque;
  bool blink = true;                 // the change arrow may show (see BlinkFlag)
  int skybandMode = kSkybandHidden;  // one of SkybandModes
  // The Moon's side of the ecliptic at the tick's instant (MoonSouthOfEcliptic):
  // with the band's direction it decides which track the Sun takes.
  bool moonSouthOfEcliptic = false;
  // The Moon's phase at the tick's instant (MoonPhaseAt) when the faces show
  // it; a lit fraction below 0: plain discs.
  double moonIlluminated = -1.0;
  bool moonWaxing = true;
  const TClock* home = nullptr;
  bool homeMark = false;  // the home clock's label starts with kHomeMark
  bool labelTime = false;  // a second label line with the local weekday and time (Medium and up)
  const TClock* selected = nullptr;
  bool stripHasFocus = false;  // the selected clock's label is highlighted
  LabelColours colours;        // the system palette's highlight colours
};

// The blink flag of a tick showing the instant shown (Universal Time): always
// true, except while the strip follows the present (nowShown), when it is true
// only on the even seconds of shown's day.
bool BlinkFlag(KvTime shown, bool nowShown);

// Where a body stands between its rising (0) and its setting (1) at now, or
// -1 when it is not up. Without a rising (setting) found but with the body
// reaching the altitude at its transit, the rising (setting) is taken half a
// window before (after) the transit: a body that never sets crosses the band
// once in twice that span, centred on its transit.
double BodyFraction(KvTime now, bool riseFound, bool up, bool setFound, KvTime rise, KvTime transit,
                    KvTime set, double halfWindow);

// What every face of a tick at shown shares, computed once: the Moon's side
// of the ecliptic (with a sky band) and its phase (with the band and
// showPhase).
void SetSharedSky(ClockPaintSettings& paint, KvTime shown, bool showPhase);

// What the clock's face shows at its NowRec.
ClockFaceState DescribeClockFace(const TClock& clock, const ClockPaintSettings& settings);

// The mark before the home clock's name: a house (U+2302).
inline constexpr char16_t kHomeMark = u'\u2302';

// The label: the name, or for an unnamed clock its latitude and longitude in
// whole degrees with hemisphere letters, two blanks apart ("52°N  0°E").
QString ClockLabelText(const TClock& clock);

// The label's second line when settings show it (TimeLineHeight): the
// clock's weekday and time, with the days it is ahead of or behind the home
// clock (none without a home clock); otherwise empty.
QString ClockTimeLine(const TClock& clock, const ClockPaintSettings& settings);

// The clock as the strip paints it (its label masks are kept in the clock).
ClockPicture DescribeClockPicture(TClock& clock, const ClockPaintSettings& settings);

// Paints the clock on its own panel and returns its bitmap: the face straight
// from OpenGL (not premultiplied) with the label written in.
const QImage& PaintClock(TClock& clock, const ClockPaintSettings& settings);

// Paints every clock in strip order and returns the strip, composed and
// premultiplied (null when OpenGL failed: the painter's panel says why).
const QImage& PaintStrip(StripPainter& painter, std::span<TClock* const> clocks,
                         const ClockPaintSettings& settings, bool horizontal, qreal devicePixelRatio = 1.0);

}  // namespace horavel
