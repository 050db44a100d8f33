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
#include "engine/astro/sky_day.h"
#include "engine/astro/sky_quantities.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/time/duration.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

using Json = nlohmann::ordered_json;

// RegisterAstro binds these to the subcommand's options, and ShowAstro reads them. The zone stays
// empty unless --zone is given, and ShowAstro replaces it with its known spelling.
struct AstroOptions {
  ZoneinfoOptions zoneinfo;
  SeriesOptions series;
  PlaceOptions place;
  std::string at;
  std::string zone;
};

// Converts time units to seconds rounded to the millisecond, so a Delta T of 69.1844 s is reported
// as 69.184.
double Seconds(double units) {
  return std::round(units / KvTime::UnitsPerSecond * 1000.0) / 1000.0;
}

// A body's apparent topocentric place.
struct Place {
  KvAngle ra, dec, alt, az;
  // Filled through ApparentDirection's out parameter, in astronomical units.
  double distanceAu;
};

// Right ascension and declination come straight from the apparent direction. Altitude and azimuth
// come from turning that direction by local apparent sidereal time into the hour-angle frame, then
// by latitude into the horizon frame. Altitude is the arcsine of its z component, and azimuth is
// the angle of its y and x components.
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

// Each angle is given both as text and in degrees. With km, the distance is also given in
// kilometres at 149597870 km per AU, rounded to 0.1; for example, 0.00257 AU gives 384466.5.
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

// The text counterpart of PlaceJson: kilometres to one decimal when km is set, otherwise AU to
// eight decimals.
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

// With a zone, the Sun's transit of the clock's local date (Universal Time);
// without, none: SkyQuantities then takes the one nearest local mean noon.
std::optional<KvTime> ClockSunTransit(const AstroOptions& options, const KvZoneTime& now) {
  // Without the Sun's series, UpdateSky cannot find a transit. Without a zone, now was never
  // resolved, so it is not used.
  if (options.zone.empty() || !Vsop87Loaded()) return std::nullopt;
  KvSkyDay sky;
  // A fresh KvSkyDay, so the sky is computed for the zone's local date at now.
  UpdateSky(sky, options.place.latArcsec, options.place.lngArcsec, options.zone, now);
  return sky.SunTransitRec.Ut;
}

void ShowAstro(const Globals& globals, AstroOptions& options) {
  // The place is read first so that both the zone resolution and SkyQuantities see its longitude.
  ReadPlace(options.place);
  const KvTime ut = ReadUtInstant(options.at);
  KvZoneTime now;
  if (!options.zone.empty()) {
    // Only the one named zone is read. Its canonical name is then used for resolution and for both
    // outputs.
    LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
    options.zone = KnownZoneName(options.zone);
    if (!ResolveZoneTime(now, options.zone, ut, options.place.lngArcsec)) {
      throw Failure("cannot resolve " + options.zone + " at " + FormatIsoUt(ut));
    }
  }
  // Decides whether the Sun is observed. The Moon is observed either way.
  const bool series = LoadSeries(globals, options.series);

  // As the Explore window does.
  const KvSkyQuantities q =
      SkyQuantities(ut, KvAngle::FromArcseconds(options.place.latArcsec),
                    KvAngle::FromArcseconds(options.place.lngArcsec), ClockSunTransit(options, now));
  const Place moon = Observe(KvMoon(), q.Epoch, q.Observer);
  std::optional<Place> sun;
  if (series) sun = Observe(KvSun(), q.Epoch, q.Observer);

  if (globals.json) {
    Json out{{"ut", FormatIsoUt(ut)},
             {"lat", Degrees(options.place.latArcsec)},
             {"lng", Degrees(options.place.lngArcsec)}};
    if (!options.zone.empty()) {
      out["zone"] = options.zone;
      out["wall"] = FormatIsoLocal(now.Wall);
      out["abbr"] = now.Abbreviation;
    }
    out["delta_t"] = Seconds(q.DeltaT);
    out["tt"] = FormatIsoLocal(q.Tt);
    out["jd"] = q.JulianDay;
    out["gmst"] = q.Gmst.HmsText();
    out["gast"] = q.Gast.HmsText();
    out["lmst"] = q.Lmst.HmsText();
    out["last"] = q.Last.HmsText();
    out["lmt"] = FormatIsoLocal(q.Lmt);
    // Null when SkyQuantities left these quantities unset.
    out["equation_of_time"] = q.EquationOfTime ? Json(Seconds(*q.EquationOfTime)) : Json();
    out["local_apparent_time"] = q.ApparentTime ? Json(FormatIsoLocal(*q.ApparentTime)) : Json();
    out["sun"] = sun ? PlaceJson(*sun, false) : Json();
    out["moon"] = PlaceJson(moon, true);
    // The replace handler substitutes invalid UTF-8, for example in an abbreviation, instead of
    // throwing.
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return;
  }
  // Labels are left-aligned in 34 columns so the values line up.
  const auto row = [](const char* label) -> std::ostream& {
    return std::cout << std::left << std::setw(34) << label;
  };
  row("Universal Time (UT)") << FormatIsoUt(ut) << '\n';
  if (!options.zone.empty())
    row("Local clock time") << FormatIsoLocal(now.Wall) << ' ' << now.Abbreviation << '\n';
  row("Delta T") << FormatDuration(q.DeltaT) << '\n';
  row("Terrestrial Time (TT)") << FormatIsoLocal(q.Tt) << " TT\n";
  char jdText[32];
  std::snprintf(jdText, sizeof jdText, "%.6f", q.JulianDay);
  row("Julian Day (UT)") << jdText << '\n';
  row("Greenwich mean sidereal time") << q.Gmst.HmsText() << '\n';
  row("Greenwich apparent sidereal time") << q.Gast.HmsText() << '\n';
  row("Local mean sidereal time") << q.Lmst.HmsText() << '\n';
  row("Local apparent sidereal time") << q.Last.HmsText() << '\n';
  row("Local mean time") << FormatIsoLocal(q.Lmt) << " LMT\n";
  // Both solar times and the Sun are printed together, only when the series was loaded and
  // apparent time was computed.
  if (q.ApparentTime && sun) {
    row("Equation of time") << FormatDuration(*q.EquationOfTime) << '\n';
    row("Local apparent time") << FormatIsoLocal(*q.ApparentTime) << " LAT\n";
    PrintPlaceText("Sun", *sun, false);
  } else {
    row("Equation of time") << "not computed (no series)\n";
    row("Local apparent time") << "not computed (no series)\n";
  }
  PrintPlaceText("Moon", moon, true);
}

void RegisterAstro(CLI::App& app, Globals& globals) {
  // Shared with the callback, so the parsed values outlive this function.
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
  // The callback runs only when astro is chosen. The lambda captures globals by reference, so
  // globals must outlive the parse.
  astro->callback([&globals, options] { ShowAstro(globals, *options); });
}

// Constructed at static initialisation with the subcommand's name and its registration function.
const CommandRegistrar kAstro("astro", &RegisterAstro);

}  // namespace

}  // namespace horavel::cli
