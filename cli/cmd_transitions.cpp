// horavel-cli transitions ZONE --from YEAR --to YEAR: the state at the start
// of FROM, then every visible change before TO, one a line:
//   <UT> <offset seconds> <isdst 0|1> <abbreviation>
#include <iostream>

#include "cli/coordinate_option.h"
#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

// Bounds --from and --to to ±99999.
constexpr int kMaxYear = 99999;

struct TransitionsOptions {
  ZoneinfoOptions zoneinfo;
  std::string zone;
  int from = 0;
  int to = 0;
  std::string lng;
};

void ListTransitions(const Globals& globals, const TransitionsOptions& options) {
  // Equal years are allowed, which lists the starting state.
  if (options.to < options.from) throw UsageError("--to must not be before --from");
  // Without --lng the longitude is 0.
  const double longitude = options.lng.empty() ? 0.0 : ReadCoordinate(options.lng, CoordinateAxis::Longitude);
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  const std::string zone = KnownZoneName(options.zone);
  // Both ends are 1 January 00:00 of the Gregorian year given, so --to is excluded.
  const KvTime start = KvTime::FromDate(options.from, 1, 1.0, kCalendarGregorian);
  const KvTime end = KvTime::FromDate(options.to, 1, 1.0, kCalendarGregorian);
  KvZoneTime state, next;
  // next receives the zone's following change after start, which the loop walks.
  if (!ResolveZoneTime(state, zone, start, longitude, &next)) {
    throw Failure("cannot resolve " + zone + " at " + FormatIsoUt(start));
  }
  nlohmann::json list = nlohmann::json::array();
  // Prints a line at once in text; in JSON collects one entry for the array printed at the end.
  const auto emit = [&](const KvZoneTime& t) {
    const int isdst = t.IsDaylight() ? 1 : 0;
    if (globals.json) {
      list.push_back({{"ut", FormatIsoUt(t.Ut)},
                      {"offset", SecondsJson(t.Offset())},
                      {"isdst", isdst},
                      {"abbr", t.Abbreviation}});
    } else {
      std::cout << FormatIsoUt(t.Ut) << ' ' << SecondsText(t.Offset()) << ' ' << isdst << ' '
                << t.Abbreviation << '\n';
    }
  };
  emit(state);
  // A Never time in next means the zone has no further change.
  while (!next.Ut.IsNever() && next.Ut < end) {
    const KvTime at = next.Ut;
    // Each state is resolved at the instant of the change that begins it, which also yields the
    // change after it.
    if (!ResolveZoneTime(state, zone, at, longitude, &next)) break;
    emit(state);
    if (!(next.Ut > at)) break;  // the search always moves forward; never loop
  }
  if (globals.json) PrintJson(list);
}

void RegisterTransitions(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<TransitionsOptions>();
  auto* command =
      app.add_subcommand("transitions", "The state at the start of a year and every visible change after");
  command->add_option("ZONE", options->zone, "Zone or link name in any letter case, e.g. Europe/London")
      ->required();
  // Years of the calendar the tables answer for; far beyond them is a slip.
  command->add_option("--from", options->from, "First year")
      ->required()
      ->option_text("YEAR")
      ->check(CLI::Range(-kMaxYear, kMaxYear));
  command->add_option("--to", options->to, "Year to stop before")
      ->required()
      ->option_text("YEAR")
      ->check(CLI::Range(-kMaxYear, kMaxYear));
  command->add_option("--lng", options->lng, std::string(kLongitudeHelp) + " (sets local mean time)")
      ->option_text("LNG");
  AddTzDirOption(command, options->zoneinfo);
  command->callback([&globals, options] { ListTransitions(globals, *options); });
}

const CommandRegistrar kTransitions("transitions", &RegisterTransitions);

}  // namespace

}  // namespace horavel::cli
