/*
 * Turns each clock's state into what its face and label show, then paints one clock on its own
 * panel or every clock through a StripPainter. DescribeClockFace reads the clock's NowRec and its
 * Sun and Moon rise, transit and set records along with the settings; DescribeClockPicture adds
 * the label, the home mark, the time line and the highlight. DescribeClockFace takes the Moon's
 * side and phase from the settings, so SetSharedSky should fill them first on each tick.
 * PaintClock and PaintStrip both build their pictures through DescribeClockPicture.
 */
#include "app/clock/paint_clock.h"

#include "app/clock/label_time.h"
#include "app/settings/settings_keys.h"
#include "engine/astro/moon_elp.h"
#include "engine/astro/moon_phase.h"
#include "engine/time/duration.h"
#include "engine/time/kvangle.h"
#include "engine/time/kvstd.h"
#include "engine/time/utf.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

namespace {

// The disc's window around the transit when no rising or setting was found:
// about 12 h 14 min for the Sun, 12 h 30 min for the Moon.
constexpr double kSunHalfWindow = 660960;
constexpr double kMoonHalfWindow = 675000;
// The change arrow shows only for a change at most 14 days ahead.
constexpr double kArrowDays = 14 * KvTime::UnitsPerDay;

double SecondsOfDay(KvTime wall) {
  return wall.TimeOfDay() / KvTime::UnitsPerSecond;
}

}  // namespace

bool BlinkFlag(KvTime shown, bool nowShown) {
  // Outside the present, the arrow never blinks off.
  if (!nowShown) return true;
  return static_cast<long long>(SecondsOfDay(shown)) % 2 == 0;
}

// Example: rise at r, set at r plus 10 hours, now at r plus 4 hours gives 0.4.
double BodyFraction(KvTime now, bool riseFound, bool up, bool setFound, KvTime rise, KvTime transit,
                    KvTime set, double halfWindow) {
  // These start as an empty range (from after to), so a body with no rise, no set and not up
  // always gives -1.
  KvTime from = KvTime::Max(), to = KvTime::Min();
  if (riseFound) {
    from = rise;
  } else if (up) {
    from = transit - halfWindow;
  }
  if (setFound) {
    to = set;
  } else if (up) {
    to = transit + halfWindow;
  }
  if (now < from || now > to) return -1;
  // A zero-length span gives 0 rather than dividing by zero.
  return to > from ? (now - from) / (to - from) : 0.0;
}

void SetSharedSky(ClockPaintSettings& paint, KvTime shown, bool showPhase) {
  // Reset first, so a hidden band or a failed phase lookup leaves plain discs.
  paint.moonSouthOfEcliptic = false;
  paint.moonIlluminated = -1.0;
  if (paint.skybandMode == kSkybandHidden) return;
  paint.moonSouthOfEcliptic = MoonSouthOfEcliptic(shown);
  if (!showPhase) return;
  if (const auto phase = MoonPhaseAt(shown)) {
    paint.moonIlluminated = phase->illuminated;
    paint.moonWaxing = phase->Waxing();
  }
}

ClockFaceState DescribeClockFace(const TClock& clock, const ClockPaintSettings& settings) {
  ClockFaceState face;
  const KvTime now = clock.NowRec.Ut;
  face.secondsOfDay = SecondsOfDay(clock.NowRec.Wall);
  face.opacity = settings.opacity;
  face.skybandMode = settings.skybandMode;
  if (settings.skybandMode != kSkybandHidden) {
    face.sunFraction =
        BodyFraction(now, clock.SunRiseFound, clock.SunUp, clock.SunSetFound, clock.SunRiseRec.Ut,
                     clock.SunTransitRec.Ut, clock.SunSetRec.Ut, kSunHalfWindow);
    // Each pass runs only while moonFraction is negative, so the second record is used only when
    // the first gives -1.
    for (int i = 0; i < 2 && face.moonFraction < 0; ++i) {
      face.moonFraction = BodyFraction(now, clock.MoonRiseFound[i], clock.MoonUp[i], clock.MoonSetFound[i],
                                       clock.MoonRiseRec[i].Ut, clock.MoonTransitRec[i].Ut,
                                       clock.MoonSetRec[i].Ut, kMoonHalfWindow);
    }
    face.moonIlluminated = settings.moonIlluminated;
    face.moonWaxing = settings.moonWaxing;
    const bool clockwise = settings.skybandMode == kSkybandClockwise;
    // The Sun takes the outer track when the band turns clockwise with the Moon south of the
    // ecliptic, or counterclockwise with it north.
    face.outerSun = clockwise == settings.moonSouthOfEcliptic;
  }

  double untilChange = 0, jump = 0;
  if (settings.blink && NextChangeSpan(clock.NowRec, clock.NextRec, untilChange, jump) &&
      untilChange <= kArrowDays) {
    face.arrowShown = true;
    face.arrowSide = jump > 0 ? 1 : -1;
    // Red within a day, dark red within a week, grey up to the two-week limit.
    if (untilChange <= KvTime::UnitsPerDay) {
      face.arrowColour = {255, 0, 0};
    } else if (untilChange <= 7 * KvTime::UnitsPerDay) {
      face.arrowColour = {127, 0, 0};
    } else {
      face.arrowColour = {63, 63, 63};
    }
  }

  // Small clocks have no room for the difference.
  if (settings.home != nullptr && settings.clockSize >= kClockMedium &&
      !IsNear(clock.NowRec.Wall.Value, settings.home->NowRec.Wall.Value, kSameOffsetTolerance)) {
    // Clocks whose wall times lie within kSameOffsetTolerance of home's show no difference.
    face.differenceText = FormatDuration(clock.NowRec.Wall - settings.home->NowRec.Wall);
  }
  return face;
}

QString ClockLabelText(const TClock& clock) {
  std::string text = clock.Name;
  if (text.empty()) {
    text = KvAngle::FromArcseconds(clock.Lat).DegreesText("SN") + "  " +
           KvAngle::FromArcseconds(clock.Lng).DegreesText("WE");
  }
  return QString::fromStdU16String(FromUtf8(text));
}

QString ClockTimeLine(const TClock& clock, const ClockPaintSettings& settings) {
  if (TimeLineHeight(settings.clockSize, settings.labelTime) == 0) return {};
  const KvTime wall = clock.NowRec.Wall;
  // Without a home clock the wall time is compared with itself, so no day mark appears.
  return LabelTimeLine(wall, settings.home != nullptr ? settings.home->NowRec.Wall : wall);
}

ClockPicture DescribeClockPicture(TClock& clock, const ClockPaintSettings& settings) {
  ClockPicture picture;
  picture.face = DescribeClockFace(clock, settings);
  picture.label = ClockLabelText(clock);
  // The home clock is recognised by address, not by name.
  if (settings.homeMark && &clock == settings.home) picture.label = QChar(kHomeMark) + QStringLiteral(" ") + picture.label;
  picture.timeLine = ClockTimeLine(clock, settings);
  picture.highlighted = settings.stripHasFocus && settings.selected == &clock;
  picture.labelCache = &clock.Label;
  return picture;
}

const QImage& PaintClock(TClock& clock, const ClockPaintSettings& settings) {
  // The panel is resized only when its width no longer matches the setting, keeping its device
  // pixel ratio.
  if (clock.Panel->Width() != settings.clockSize)
    clock.SetSize(settings.clockSize, clock.Panel->DevicePixelRatio());
  PaintClockPicture(*clock.Panel, clock.FaceLists, DescribeClockPicture(clock, settings), settings.clockSize,
                    settings.colours, clock.Bitmap);
  return clock.Bitmap;
}

const QImage& PaintStrip(StripPainter& painter, std::span<TClock* const> clocks,
                         const ClockPaintSettings& settings, bool horizontal, qreal devicePixelRatio) {
  std::vector<ClockPicture> pictures;
  pictures.reserve(clocks.size());
  // Pictures stay in the order of clocks, which is the order the painter lays them out.
  for (TClock* clock : clocks) pictures.push_back(DescribeClockPicture(*clock, settings));
  const StripLayout layout{settings.clockSize, horizontal, devicePixelRatio,
                           TimeLineHeight(settings.clockSize, settings.labelTime)};
  return painter.Paint(pictures, layout, settings.colours);
}

}  // namespace horavel
