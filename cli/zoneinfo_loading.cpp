#include "cli/zoneinfo_loading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/datasets/zoneinfo_release.h"
#include "app/files/atomic_file.h"
#include "engine/io/line_source.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/zone_names.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel::cli {

namespace {

// Reads what the names need, with the index of the release that the data
// folder keeps: it spares the scan of the source text, which is most of a
// query's time. The index is a cache: rewritten whenever the release (or the
// folder asked for) is not the one it describes, and not having one, or
// failing to write it, only costs that scan.
int ReadZoneinfoForWithIndex(const Globals& globals, const std::filesystem::path& folder,
                             std::span<const std::string> zoneNames) {
  const std::filesystem::path indexPath = globals.DataFolder() / "cache" / "zoneinfo-index";
  const FileText kept(indexPath);
  // The index of a release is some 25 KB; anything far larger is no index.
  constexpr std::size_t kMaxIndexBytes = 16 << 20;
  const std::string_view keptText = kept.Text().size() <= kMaxIndexBytes ? kept.Text() : std::string_view();
  std::string fresh;
  const int zones = ReadZoneinfoFor(folder, zoneNames, keptText, &fresh);
  if (!fresh.empty()) {
    std::string error;
    WriteFileAtomically(indexPath, fresh, error);
  }
  return zones;
}

}  // namespace

void AddTzDirOption(CLI::App* command, ZoneinfoOptions& options) {
  command->add_option("--tz-dir", options.tzDir, "Read this zoneinfo version folder instead of the newest")
      ->option_text("DIR");
}

std::filesystem::path LoadZoneinfo(const Globals& globals, const ZoneinfoOptions& options,
                                   std::span<const std::string> zoneNames) {
  std::filesystem::path folder;
  if (!options.tzDir.empty()) {
    folder = options.tzDir;
  } else {
    std::string error;
    std::vector<std::string> skipped;
    const auto found = ZoneinfoFolderFor(globals.DataFolder(), &error, &skipped);
    for (const std::string& release : skipped)
      std::cerr << "horavel-cli: skipped the broken zoneinfo release " << release << '\n';
    if (!found) throw Failure(error);
    folder = *found;
  }
  const auto found = [](const std::string& name) { return FindZone(name) != nullptr; };
  int zones = zoneNames.empty() ? -1 : ReadZoneinfoForWithIndex(globals, folder, zoneNames);
  if (zones < 0 || !std::all_of(zoneNames.begin(), zoneNames.end(), found)) zones = ReadZoneinfo(folder);
  if (zones < 0) throw Failure("no zoneinfo source files in " + folder.string());
  return folder;
}

std::string KnownZoneName(const std::string& typed) {
  if (auto name = FindZoneName(typed)) return *name;
  const std::vector<std::string> nearest = SuggestZoneNames(typed);
  std::string message = "unknown zone \"" + typed + "\"";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    message += i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ";
    message += nearest[i];
  }
  throw Failure(nearest.empty() ? message : message + "?");
}

std::string SecondsText(double units) {
  const double seconds = units / KvTime::UnitsPerSecond;
  const double whole = std::round(seconds);
  if (std::fabs(seconds - whole) < 1e-6) return std::to_string(static_cast<long long>(whole));
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

nlohmann::json SecondsJson(double units) {
  const double seconds = units / KvTime::UnitsPerSecond;
  const double whole = std::round(seconds);
  if (std::fabs(seconds - whole) < 1e-6) return static_cast<long long>(whole);
  return std::round(seconds * 1000.0) / 1000.0;
}

std::string ZoneTimeText(const KvZoneTime& time) {
  return "ut=" + FormatIsoUt(time.Ut) + " standard=" + FormatIsoLocal(time.Standard) +
         " wall=" + FormatIsoLocal(time.Wall) + " offset=" + SecondsText(time.Offset()) +
         " save=" + SecondsText(time.Saving()) + " abbr=" + time.Abbreviation;
}

nlohmann::json ZoneTimeJson(const KvZoneTime& time) {
  return {{"ut", FormatIsoUt(time.Ut)},         {"standard", FormatIsoLocal(time.Standard)},
          {"wall", FormatIsoLocal(time.Wall)},  {"offset", SecondsJson(time.Offset())},
          {"save", SecondsJson(time.Saving())}, {"abbr", time.Abbreviation}};
}

}  // namespace horavel::cli
