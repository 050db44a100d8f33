// horavel-cli stars: the bright-star table the globe draws, brightest first.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/settings/data_folder.h"
#include "app/datasets/data_status.h"
#include "cli/command.h"
#include "engine/places/constellations.h"
#include "engine/places/kvv50.h"
#include "engine/time/kvangle.h"

namespace horavel::cli {

namespace {

struct StarsOptions {
  // -1 lists every star; --brightest rejects negative numbers.
  int brightest = -1;  // -1: every star
};

// value rounded to the given number of decimals, so that JSON shows them
// without the noise of the conversions.
double Round(double value, int decimals) {
  // Round(1.2345, 2) is 123.45 after scaling, rounds to 123, and gives 1.23.
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::string Fixed(double value, int decimals) {
  char buffer[32];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A failed conversion returns an empty string.
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

// "06h45m08.9s" from degrees.
std::string FormatRightAscension(double degrees) {
  // Degrees / 15 are hours, times 36000 tenths of a second: 101.287° is 243089 tenths, printed
  // 06h45m08.9s; the modulo turns a full 24h into 00h.
  const long tenths = std::lround(degrees / 15.0 * 36000.0) % (24L * 36000);
  char text[24];
  std::snprintf(text, sizeof text, "%02ldh%02ldm%02ld.%lds", tenths / 36000, tenths / 600 % 60,
                tenths / 10 % 60, tenths % 10);
  return text;
}

// "-16°42'58\"" from degrees.
std::string FormatDeclination(double degrees) {
  // Arcseconds of the absolute value, with the sign printed on its own, so -0.5° keeps its minus
  // and prints 00° 30' 00".
  const long seconds = std::lround(std::fabs(degrees) * KvAngle::ArcsecondsPerDegree);
  char text[40];
  std::snprintf(text, sizeof text, "%c%02ld\xC2\xB0%02ld'%02ld\"", degrees < 0 ? '-' : '+', seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

// The Bayer designation when there is one, otherwise the Flamsteed one.
std::string Designation(const KvV50& star) {
  std::string text = BayerDesignation(star);
  return text.empty() ? FlamsteedDesignation(star) : text;
}

void ListStars(const Globals& globals, const StarsOptions& options) {
  const auto folder = DataPaths{globals.DataFolder()}.V50Folder();
  // Both catalogue files must pass the size check before the table is read.
  for (const char* file : {"CATALOG", "NOTES"}) {
    std::string why;
    if (!DataFileSizeReasonable(globals.DataFolder(), folder / file, why)) throw Failure(why);
  }
  KvV50Tbl table;
  // A negative count from Load means the catalogue could not be read.
  if (table.Load(folder) < 0) throw Failure("cannot read the star catalogue in " + folder.string());
  // A --brightest above the table's size lists the whole table.
  const int count = options.brightest < 0 ? table.Count() : std::min(options.brightest, table.Count());
  nlohmann::json out = nlohmann::json::array();
  for (int k = 0; k < count; ++k) {
    // k counts from the table's end, so k = 0 is its last and brightest star.
    const KvV50& star = table.Item(table.Count() - 1 - k);  // the table runs faintest first
    const double ra = RightAscensionDegrees(star.Xyz);
    const double dec = DeclinationDegrees(star.Xyz);
    if (globals.json) {
      const std::string bayer = BayerDesignation(star);
      const std::string flamsteed = FlamsteedDesignation(star);
      // Empty designations and a negative constellation index become JSON null.
      out.push_back({{"hr", star.Hr},
                     {"name", star.Name},
                     {"bayer", bayer.empty() ? nlohmann::json() : nlohmann::json(bayer)},
                     {"flamsteed", flamsteed.empty() ? nlohmann::json() : nlohmann::json(flamsteed)},
                     {"constellation", star.Constellation < 0
                                           ? nlohmann::json()
                                           : nlohmann::json(Constellations[star.Constellation].Abbreviation)},
                     {"hd", star.Hd},
                     {"magnitude", Round(star.Magnitude, 2)},
                     {"ra", Round(ra, 6)},
                     {"dec", Round(dec, 6)},
                     {"pm_ra", Round(star.PmRa, 0)},
                     {"pm_dec", Round(star.PmDec, 0)}});
    } else {
      std::cout << star.Hr << '\t' << star.Name << '\t' << Designation(star) << '\t'
                << Fixed(star.Magnitude, 2) << '\t' << FormatRightAscension(ra) << '\t'
                << FormatDeclination(dec) << '\n';
    }
  }
  // The JSON is printed once, as a single array, after every star is collected.
  if (globals.json) PrintJson(out);
}

void RegisterStars(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<StarsOptions>();
  auto* stars = app.add_subcommand(
      "stars",
      "The bright stars, brightest first: HR, name, designation, magnitude, RA (J2000), Dec (J2000)");
  stars->add_option("--brightest", options->brightest, "Only the N brightest")
      ->option_text("N")
      ->check(CLI::NonNegativeNumber);
  stars->callback([&globals, options] { ListStars(globals, *options); });
}

const CommandRegistrar kStars("stars", &RegisterStars);

}  // namespace

}  // namespace horavel::cli
