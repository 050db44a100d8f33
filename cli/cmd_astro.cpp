// horavel-cli astro: the time scales, sidereal and solar times and the Sun's
// and the Moon's apparent places at an instant and a place.
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>

#include "cli/instant_option.h"
#include "cli/sky_options.h"
#include "cli/zoneinfo_loading.h"
#include "engine/astro/moon_elp.h"
#include "engine/astro/riseset.h"
#include "engine/astro/sky_day.h"
#include "engine/astro/solar_time.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/time/duration.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

using Json = nlohmann::ordered_json;

struct AstroOptions {
  ZoneinfoOptions zoneinfo;
  SeriesOptions series;
  PlaceOptions place;
  std::string at;
  std::string zone;
};

double Seconds(double units) {
  return std::round(units / KvTime::UnitsPerSecond * 1000.0) / 1000.0;
}

// A body's apparent topocentric place.
struct Place {
  KvAngle ra, dec, alt, az;
  double distanceAu;
};

Place Observe(const KvxyzObj& body, const KvEpoch& epoch, const KvObserver& observer) {
  Place p;
  const KvXyz v = body.ApparentDirection(epoch, observer, p.distanceAu);
  p.ra = RightAscension(v);
  p.dec = Declination(v);
  const KvXyz h = HourAngleToHorizontal(EquatorialToHourAngle(v, observer.Last), observer.Lat);
  p.alt = KvAngle::FromSine(h.z);
  p.az = KvAngle::FromXY(h.y, h.x);
  return p;
}

Json PlaceJson(const Place& p, bool km) {
  Json out{{"ra", p.ra.HmsText()},
           {"ra_deg", Degrees(p.ra.ToArcseconds())},
           {"dec", p.dec.SignedDmsText()},
           {"dec_deg", Degrees(p.dec.ToSignedArcseconds())},
           {"alt_deg", Degrees(p.alt.ToSignedArcseconds())},
           {"az_deg", Degrees(p.az.ToArcseconds())},
           {"distance_au", p.distanceAu}};
  if (km) out["distance_km"] = std::round(p.distanceAu * 149597870.0 * 10.0) / 10.0;
  return out;
}

void PrintPlaceText(const char* name, const Place& p, bool km) {
  char distance[64];
  if (km)
    std::snprintf(distance, sizeof distance, "%.1f km", p.distanceAu * 149597870.0);
  else
    std::snprintf(distance, sizeof distance, "%.8f AU", p.distanceAu);
  std::cout << name << '\n'
            << "  right ascension   " << p.ra.HmsText() << '\n'
            << "  declination       " << p.dec.SignedDmsText() << '\n'
            << "  altitude          " << p.alt.SignedDmsText() << '\n'
            << "  azimuth           " << p.az.DmsText() << '\n'
            << "  distance          " << distance << '\n';
}

// The Sun's transit of the day, Universal Time: with a zone, the clock's
// (the transit of the local date); without, the one nearest local mean noon of
// the local mean date.
KvTime SunTransitUt(const AstroOptions& options, const KvEpoch& epoch, const KvObserver& observer,
                    const KvZoneTime* now) {
  if (now) {
    KvSkyDay sky;
    UpdateSky(sky, options.place.latArcsec, options.place.lngArcsec, options.zone, *now);
    return sky.SunTransitRec.Ut;
  }
  const double lmt = observer.Lmt.Value;
  const double noon = KvTime::UnitsPerDay * std::floor(lmt / KvTime::UnitsPerDay) + KvTime::UnitsPerDay / 2.0;
  KvTime transit(noon - observer.Lng.ToSignedArcseconds() + epoch.DeltaT);
  FindTransit(KvSun(), epoch, observer.Lat, observer.Lng, StandardAltitude(), true, 0, transit);
  return transit - epoch.DeltaT;
}

void ShowAstro(const Globals& globals, AstroOptions& options) {
  ReadPlace(options.place);
  const KvTime ut = ReadUtInstant(options.at);
  KvZoneTime now;
  if (!options.zone.empty()) {
    LoadZoneinfo(globals, options.zoneinfo);
    options.zone = KnownZoneName(options.zone);
    if (!ResolveZoneTime(now, options.zone, ut, options.place.lngArcsec)) {
      throw Failure("cannot resolve " + options.zone + " at " + FormatIsoUt(ut));
    }
  }
  const bool series = LoadSeries(globals, options.series);

  // As the Explore window does: the epoch at UT, the observer at TT.
  KvEpoch epoch;
  SetEpoch(epoch, ut);
  const KvTime tt = ut + epoch.DeltaT;
  KvObserver observer;
  SetObserver(observer, epoch, tt, KvAngle::FromArcseconds(options.place.latArcsec),
              KvAngle::FromArcseconds(options.place.lngArcsec));
  const double jd = ut.Value / KvTime::UnitsPerDay - 0.5 + 2451545.0;
  const Place moon = Observe(KvMoon(), epoch, observer);
  std::optional<Place> sun;
  std::optional<KvTime> apparent;
  if (series) {
    sun = Observe(KvSun(), epoch, observer);
    apparent = LocalApparentTime(
        epoch, observer, SunTransitUt(options, epoch, observer, options.zone.empty() ? nullptr : &now));
  }

  if (globals.json) {
    Json out{{"ut", FormatIsoUt(ut)},
             {"lat", Degrees(options.place.latArcsec)},
             {"lng", Degrees(options.place.lngArcsec)}};
    if (!options.zone.empty()) {
      out["zone"] = options.zone;
      out["wall"] = FormatIsoLocal(now.Wall);
      out["abbr"] = now.Abbreviation;
    }
    out["delta_t"] = Seconds(epoch.DeltaT);
    out["tt"] = FormatIsoLocal(tt);
    out["jd"] = jd;
    out["gmst"] = observer.Gmst.HmsText();
    out["gast"] = observer.Gast.HmsText();
    out["lmst"] = observer.Lmst.HmsText();
    out["last"] = observer.Last.HmsText();
    out["lmt"] = FormatIsoLocal(observer.Lmt);
    out["equation_of_time"] = apparent ? Json(Seconds(*apparent - observer.Lmt)) : Json();
    out["local_apparent_time"] = apparent ? Json(FormatIsoLocal(*apparent)) : Json();
    out["sun"] = sun ? PlaceJson(*sun, false) : Json();
    out["moon"] = PlaceJson(moon, true);
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return;
  }
  const auto row = [](const char* label) -> std::ostream& {
    return std::cout << std::left << std::setw(34) << label;
  };
  row("Universal Time (UT)") << FormatIsoUt(ut) << '\n';
  if (!options.zone.empty())
    row("Local clock time") << FormatIsoLocal(now.Wall) << ' ' << now.Abbreviation << '\n';
  row("Delta T") << FormatDuration(epoch.DeltaT) << '\n';
  row("Terrestrial Time (TT)") << FormatIsoLocal(tt) << " TT\n";
  char jdText[32];
  std::snprintf(jdText, sizeof jdText, "%.6f", jd);
  row("Julian Day (UT)") << jdText << '\n';
  row("Greenwich mean sidereal time") << observer.Gmst.HmsText() << '\n';
  row("Greenwich apparent sidereal time") << observer.Gast.HmsText() << '\n';
  row("Local mean sidereal time") << observer.Lmst.HmsText() << '\n';
  row("Local apparent sidereal time") << observer.Last.HmsText() << '\n';
  row("Local mean time") << FormatIsoLocal(observer.Lmt) << " LMT\n";
  if (apparent) {
    row("Equation of time") << FormatDuration(*apparent - observer.Lmt) << '\n';
    row("Local apparent time") << FormatIsoLocal(*apparent) << " LAT\n";
    PrintPlaceText("Sun", *sun, false);
  } else {
    row("Equation of time") << "not computed (no series)\n";
    row("Local apparent time") << "not computed (no series)\n";
  }
  PrintPlaceText("Moon", moon, true);
}

void RegisterAstro(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<AstroOptions>();
  auto* astro =
      app.add_subcommand("astro", "Time scales, sidereal and solar time, the Sun and the Moon at an instant");
  astro
      ->add_option("--at", options->at,
                   "Instant in Universal Time, e.g. 2024-06-21T12:00:00Z or 2024-06-21T13:00:00+01:00")
      ->required()
      ->option_text("UT");
  AddPlaceOptions(astro, options->place);
  astro
      ->add_option("--zone", options->zone,
                   "Zone or link name in any letter case: the local clock, and the Sun's transit of its date")
      ->option_text("ZONE");
  AddTzDirOption(astro, options->zoneinfo);
  AddSeriesOption(astro, options->series);
  astro->callback([&globals, options] { ShowAstro(globals, *options); });
}

const CommandRegistrar kAstro("astro", &RegisterAstro);

}  // namespace

}  // namespace horavel::cli
