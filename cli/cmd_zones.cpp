// horavel-cli zones: every zone name in table order, or (--check) the lines
// of the release that could not be read.
#include <iostream>

#include "cli/zoneinfo_loading.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel::cli {

namespace {

struct ZonesOptions {
  ZoneinfoOptions zoneinfo;
  bool check = false;
};

void ListZones(const Globals& globals, const ZonesOptions& options) {
  // The folder returned by the load is reported in the --check JSON.
  const auto folder = LoadZoneinfo(globals, options.zoneinfo);
  if (options.check) {
    // Read after the load just above, on the same data.
    const auto& problems = ZoneinfoProblems();
    if (globals.json) {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& p : problems) list.push_back({{"file", p.File}, {"line", p.Line}, {"what", p.What}});
      // The zones count is included, so a check that finds no problems still shows how much was
      // read.
      PrintJson({{"folder", folder.string()}, {"zones", Zones().size()}, {"problems", list}});
    } else {
      for (const auto& p : problems) std::cout << p.File << ':' << p.Line << ": " << p.What << '\n';
    }
    // The list is printed first, and then any problem sets exit status 1; for 3 problems the
    // message is "3 line(s) could not be read".
    if (!problems.empty()) throw Failure(std::to_string(problems.size()) + " line(s) could not be read");
    return;
  }
  if (globals.json) {
    // The JSON list comes from ZoneNames, the text list from iterating Zones() below.
    PrintJson(ZoneNames());
    return;
  }
  // One name per line, in the iteration order of Zones().
  for (const auto& [name, zone] : Zones()) std::cout << name << '\n';
}

void RegisterZones(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<ZonesOptions>();
  auto* zones = app.add_subcommand("zones", "List every zone name, one a line, in table order");
  AddTzDirOption(zones, options->zoneinfo);
  zones->add_flag("--check", options->check, "List the lines that could not be read instead (exit 1 if any)");
  zones->callback([&globals, options] { ListZones(globals, *options); });
}

const CommandRegistrar kZones("zones", &RegisterZones);

}  // namespace

}  // namespace horavel::cli
