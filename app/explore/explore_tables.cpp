/*
 * Builds the Explore window's tables, one per tab, as rows of label, value and an instant.
 * FillExploreRows starts with kExploreMinRows rows and calls one filler per tab. Each filler
 * writes through Set, which grows the vector as needed; the heading goes in row 0 and no filler
 * writes row 1. Values come from the subject's zone records, its sky day and SkyQuantities, and
 * Texts formats instants in the caller's locale. A row's instant is the event's UT, or
 * KvTime::Max() when the row names no event.
 */
#include "app/explore/explore_tables.h"

#include <cstring>
#include <optional>

#include "engine/astro/sky_quantities.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/places/place_text.h"
#include "engine/time/duration.h"
#include "engine/time/kvangle.h"
#include "ui/dialogs/datetime_conversion.h"

namespace horavel {

namespace {

constexpr double kDay = KvTime::UnitsPerDay;
constexpr const char* kNoSunSeries = "(no Sun series)";
constexpr std::array<const char*, 4> kPhaseNames = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
constexpr std::array<const char*, 4> kSeasonNames = {"March Eqx", "June Sol", "September Eqx",
                                                     "December Sol"};

// The date-time forms of the tables, in one locale.
class Texts {
 public:
  explicit Texts(const QLocale& locale) : locale_(locale) {}
  // "ddd ddddd  tt"
  std::string Long(KvTime wall) const { return FormatDayDateTime(wall, locale_).toStdString(); }
  // "ddd ddddd  t"
  std::string Short(KvTime wall) const { return FormatDayDateShortTime(wall, locale_).toStdString(); }
  // "ddd ddddd"
  std::string Day(KvTime wall) const { return FormatDayDate(wall, locale_).toStdString(); }
  // "mmmm yyyy"
  std::string Month(KvTime wall) const { return FormatMonthYear(wall, locale_).toStdString(); }
  // The general number text: up to 15 significant digits, no grouping.
  std::string Number(double value) const {
    QLocale plain = locale_;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // With 'g' and 15 digits and no grouping, a Julian day such as 2460000.5 prints as
    // "2460000.5".
    return plain.toString(value, 'g', 15).toStdString();
  }

 private:
  // A reference is kept, so a Texts must not outlive the locale it was given; FillExploreRows uses
  // it only within the call.
  const QLocale& locale_;
};

// A cell that ends with a record's abbreviation.
std::string WithAbbr(std::string text, const KvZoneTime& record) {
  return text + ' ' + record.Abbreviation;
}

// "was " for an event before the explored instant, "in " otherwise, and how
// far it is.
std::string Relative(const KvZoneTime& event, const KvZoneTime& now) {
  // An event at exactly the explored instant gives a difference of zero and reads "in".
  const double difference = event.Ut - now.Ut;
  return (difference < 0 ? "was " : "in ") + FormatDuration(difference);
}

std::string LongitudeLabel(double lng) {
  return "Longitude (" + KvAngle::FromArcseconds(lng).SignedDmsText("WE") + ")";
}

std::string StaysText(bool up) {
  return up ? "(stays up)" : "(stays down)";
}

void Set(std::vector<ExploreRow>& rows, std::size_t row, std::string left, std::string right,
         KvTime instant = KvTime::Max()) {
  // The vector grows on demand, so a filler such as Moon can write rows beyond kExploreMinRows.
  if (rows.size() <= row) rows.resize(row + 1);
  rows[row] = {std::move(left), std::move(right), instant};
}

// The time scales, sidereal and solar times at the explored instant and the
// clock's place; the apparent time from the Sun's transit of the clock's day.
KvSkyQuantities Explored(const ExploreSubject& clock) {
  // Without a sky day, SkyQuantities gets no Sun transit.
  const std::optional<KvTime> sunTransit =
      clock.Sky ? std::optional<KvTime>(clock.Sky->SunTransitRec.Ut) : std::nullopt;
  return SkyQuantities(clock.NowRec.Ut, KvAngle::FromArcseconds(clock.Place.Lat),
                       KvAngle::FromArcseconds(clock.Place.Lng), sunTransit);
}

void Civil(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  const KvZoneTime& next = clock.NextRec;
  Set(rows, 0, "", clock.Place.Zone);
  Set(rows, 2, "Universal Time (UT)", t.Long(now.Ut) + " UT");
  std::string local;
  // An LMT record has no zone offset to show, so the label names mean solar time instead.
  if (std::strcmp(now.Abbreviation, "LMT") == 0) {
    local = "Local Clock Time (Solar Mean Time)";
  } else {
    // The label shows the standard offset and, in daylight time, adds the extra daylight offset
    // after it.
    local = "Local Clock Time (UT" + FormatDuration(now.Standard - now.Ut);
    if (now.IsDaylight()) local += FormatDuration(now.Wall - now.Standard);
    local += ")";
  }
  Set(rows, 3, local, WithAbbr(t.Long(now.Wall), now));
  // An empty abbreviation in NextRec means the zone has no later change.
  const bool changes = next.Abbreviation[0] != '\0';
  Set(rows, 4, "Next Clock Change", changes ? "" : "(no changes planned)");
  if (!changes) return;
  const double u = next.Ut - now.Ut;
  // This is the wall reading at the change under the current offset: with now at 01:00 and the
  // change in one hour, it gives 02:00. next.Wall minus this is the jump the clocks make, for
  // example +1 h to 03:00.
  const KvTime before = now.Wall + u;  // the clocks' reading just before the change
  Set(rows, 5, "  In " + FormatDuration(u) + ", at", WithAbbr(t.Long(before), now), next.Ut);
  Set(rows, 6, "  Turn Clocks " + FormatDuration(next.Wall - before) + " to",
      WithAbbr(t.Long(next.Wall), next), next.Ut);
}

void Solar(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  const KvSkyQuantities sky = Explored(clock);
  Set(rows, 0, "", WithAbbr(t.Long(now.Wall), now));
  Set(rows, 2, "Universal Time (UT)", t.Long(now.Ut) + " UT");
  Set(rows, 3, LongitudeLabel(clock.Place.Lng), FormatDuration(clock.Place.Lng));
  Set(rows, 4, "Local Mean Time (UT+Longitude)", t.Long(sky.Lmt) + " LMT");
  // Without an apparent time, both the equation of time and the apparent time show the
  // placeholder.
  if (!sky.ApparentTime) {
    Set(rows, 5, "Equation of Time", kNoSunSeries);
    Set(rows, 6, "Local Apparent Time (Solar/Sundial)", kNoSunSeries);
    return;
  }
  Set(rows, 5, "Equation of Time", FormatDuration(*sky.EquationOfTime));
  Set(rows, 6, "Local Apparent Time (Solar/Sundial)", t.Long(*sky.ApparentTime) + " LAT");
}

void Sidereal(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvSkyQuantities sky = Explored(clock);
  Set(rows, 0, "", WithAbbr(t.Long(clock.NowRec.Wall), clock.NowRec));
  Set(rows, 2, "Greenwich Sidereal Time", sky.Gmst.HmsText() + " GST");
  Set(rows, 3, LongitudeLabel(clock.Place.Lng), FormatDuration(clock.Place.Lng));
  Set(rows, 4, "Local Sidereal Time (GST+Longitude)", sky.Lmst.HmsText() + " LST");
}

void Astro(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  const KvSkyQuantities sky = Explored(clock);
  Set(rows, 0, "", WithAbbr(t.Long(now.Wall), now));
  Set(rows, 2, "Universal Time (UT)", t.Long(now.Ut) + " UT");
  Set(rows, 3, "Delta T (\u0394T)", FormatDuration(sky.DeltaT));
  Set(rows, 4, "Terrestrial Time (UT+\u0394T)", t.Long(sky.Tt) + " TT");
  // Row 5 is left empty, so the Julian day sits apart from the time scales.
  Set(rows, 6, "Julian Day Number (UT)", t.Number(sky.JulianDay) + " JDN");
}

void Sun(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  // The Sun, Moon, Phases and Seasons fillers dereference Sky, so those tabs need a sky day.
  const KvSkyDay& sky = *clock.Sky;
  Set(rows, 0, "", t.Day(now.Wall));
  if (!Vsop87Loaded()) {
    Set(rows, 2, "Sunrise", kNoSunSeries);
    Set(rows, 3, "Apparent Solar Noon", kNoSunSeries);
    Set(rows, 4, "Sunset", kNoSunSeries);
    return;
  }
  // When no rise or set is found, the row says whether the Sun stays up or stays down all day,
  // from SunUp.
  const auto riseOrSet = [&](std::size_t row, const char* name, bool found, const KvZoneTime& event) {
    if (found) {
      Set(rows, row, std::string(name) + ", " + Relative(event, now), WithAbbr(t.Short(event.Wall), event),
          event.Ut);
    } else {
      Set(rows, row, name, StaysText(sky.SunUp));
    }
  };
  riseOrSet(2, "Sunrise", sky.SunRiseFound, sky.SunRiseRec);
  // The apparent noon is shown in the polar night too.
  Set(rows, 3, "Apparent Solar Noon, " + Relative(sky.SunTransitRec, now),
      WithAbbr(t.Long(sky.SunTransitRec.Wall), sky.SunTransitRec), sky.SunTransitRec.Ut);
  riseOrSet(4, "Sunset", sky.SunSetFound, sky.SunSetRec);
}

// The day's moonrises, lunar transits and moonsets, transit by transit; a
// rise or a set that belongs to a transit of another day is listed when it
// falls on this day.
void Moon(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  const KvSkyDay& sky = *clock.Sky;
  Set(rows, 0, "", t.Day(now.Wall));
  // The local day is the half-open span from the wall time's midnight to the next midnight, in
  // KvTime units.
  const double dayStart = now.Wall.TruncatedTo(kDay).Value;
  const auto onDay = [&](const KvZoneTime& r) {
    return dayStart <= r.Wall.Value && r.Wall.Value < dayStart + kDay;
  };
  std::size_t row = 2;
  bool nothing = true;
  for (int i = 0; i < 2; ++i) {
    // A second transit less than an hour after the first, or before it, is not listed on its own.
    if (i == 1 && sky.MoonTransitRec[1].Ut - sky.MoonTransitRec[0].Ut < KvTime::UnitsPerHour) continue;
    const KvZoneTime& rise = sky.MoonRiseRec[i];
    const KvZoneTime& transit = sky.MoonTransitRec[i];
    const KvZoneTime& set = sky.MoonSetRec[i];
    const bool transitOn = onDay(transit);
    const bool riseOn = sky.MoonRiseFound[i] && onDay(rise);
    const bool setOn = sky.MoonSetFound[i] && onDay(set);
    // If none of the three falls on this day, the transit adds no rows and no spacer.
    if (!transitOn && !riseOn && !setOn) continue;
    if (riseOn) {
      Set(rows, row++, "Moonrise, " + Relative(rise, now), WithAbbr(t.Short(rise.Wall), rise), rise.Ut);
    } else if (!sky.MoonRiseFound[i] && transitOn) {
      Set(rows, row++, "Moonrise", StaysText(sky.MoonUp[i]));
    }
    if (transitOn) {
      Set(rows, row++, "Transit, " + Relative(transit, now), WithAbbr(t.Long(transit.Wall), transit),
          transit.Ut);
    }
    if (setOn) {
      Set(rows, row++, "Moonset, " + Relative(set, now), WithAbbr(t.Short(set.Wall), set), set.Ut);
    } else if (!sky.MoonSetFound[i] && transitOn) {
      Set(rows, row++, "Moonset", StaysText(sky.MoonUp[i]));
    }
    ++row;  // one empty row between transits
    nothing = false;
  }
  // When nothing falls on the day, row 2 tells whether the Moon is up all day or down all day,
  // from the first transit's state.
  if (nothing) Set(rows, 2, "All day", StaysText(sky.MoonUp[0]));
}

void Phases(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvZoneTime& now = clock.NowRec;
  const KvSkyDay& sky = *clock.Sky;
  Set(rows, 0, "", t.Month(now.Wall));
  if (!Vsop87Loaded()) {
    Set(rows, 2, "", kNoSunSeries);
    return;
  }
  std::size_t row = 2;
  // Months are counted as year * 12 + month so that they compare across years: March 2026 gives
  // 24315.
  const int month = sky.SkyYear * 12 + sky.SkyMonth;
  // The eight records are named in the order of kPhaseNames, starting with New Moon. Skipping
  // earlier records and stopping at a later month relies on the records being in time order.
  for (int i = 0; i < 8; ++i) {
    const KvZoneTime& phase = sky.PhaseRec[i];
    int year = 0, phaseMonth = 0;
    double day = 0;
    phase.Wall.ToDate(year, phaseMonth, day);
    const int phaseIndex = year * 12 + phaseMonth;
    if (phaseIndex < month) continue;
    if (phaseIndex > month) break;
    Set(rows, row++, std::string("  ") + kPhaseNames[i % 4] + ", " + Relative(phase, now),
        WithAbbr(t.Short(phase.Wall), phase), phase.Ut);
  }
}

void Seasons(std::vector<ExploreRow>& rows, const ExploreSubject& clock, const Texts& t) {
  const KvSkyDay& sky = *clock.Sky;
  Set(rows, 0, "", std::to_string(sky.SkyYear));
  for (int i = 0; i < 4; ++i) {
    const KvZoneTime& season = sky.SeasonRec[i];
    // Without the Sun series, all four seasons show the placeholder.
    if (!Vsop87Loaded()) {
      Set(rows, 2 + i, kSeasonNames[i], kNoSunSeries);
      continue;
    }
    Set(rows, 2 + i, std::string(kSeasonNames[i]) + ", " + Relative(season, clock.NowRec),
        WithAbbr(t.Short(season.Wall), season), season.Ut);
  }
}

}  // namespace

std::vector<ExploreRow> FillExploreRows(int tab, const ExploreSubject& clock, const QLocale& locale) {
  // The rows are presized, so even an unknown tab returns kExploreMinRows empty rows.
  std::vector<ExploreRow> rows(kExploreMinRows);
  const Texts texts(locale);
  switch (tab) {
    case kExploreCivil:
      Civil(rows, clock, texts);
      break;
    case kExploreSolar:
      Solar(rows, clock, texts);
      break;
    case kExploreSidereal:
      Sidereal(rows, clock, texts);
      break;
    case kExploreAstro:
      Astro(rows, clock, texts);
      break;
    case kExploreSun:
      Sun(rows, clock, texts);
      break;
    case kExploreMoon:
      Moon(rows, clock, texts);
      break;
    case kExplorePhases:
      Phases(rows, clock, texts);
      break;
    case kExploreSeasons:
      Seasons(rows, clock, texts);
      break;
    default:
      break;
  }
  return rows;
}

std::string ExplorePlaceText(const ExploreSubject& clock) {
  // Latitude and longitude are passed as stored in the place, the same values the tables give to
  // KvAngle::FromArcseconds.
  return PlaceText(clock.Place.Name, clock.Place.Lat, clock.Place.Lng);
}

}  // namespace horavel
