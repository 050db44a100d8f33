// horavel-cli render: the strip as the window shows it at an instant, written
// as a PNG with alpha. The only subcommand that starts Qt's GUI machinery.
#include <iostream>

#include "app/render/render_strip.h"
#include "app/settings/data_folder.h"
#include "app/settings/settings.h"
#include "app/settings/settings_keys.h"
#include "cli/clock_option.h"
#include "cli/helper_programs.h"
#include "cli/instant_option.h"
#include "cli/sky_options.h"
#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"

namespace horavel::cli {

namespace {

// Each optional int stays empty unless its option is given, and an empty one takes the matching
// setting in Render; the 1|0 options are turned into booleans by comparing with zero.
struct RenderOptions {
  ZoneinfoOptions zoneinfo;
  SeriesOptions series;
  std::string out;
  std::string settingsFile;
  std::string at;
  // Each entry is handed to ParseClock; giving any --clock means no settings file is read at all.
  std::vector<std::string> clocks;  // "NAME|ZONE|LAT|LNG"
  std::optional<int> size, skyband, opacity, horizontal, home, selected, moonPhase, homeMark, labelTime;
};

// The values an option takes, as its help shows them: "75|100|134|200".
template <std::size_t N>
std::string Choices(const std::array<int, N>& values) {
  std::string text;
  // The separator goes only before values after the first, so {75, 100, 134, 200} gives
  // "75|100|134|200".
  for (int value : values) text += (text.empty() ? "" : "|") + std::to_string(value);
  return text;
}

// Returns otherwise when the option was not given; a given index outside 0 to count - 1 is a
// UsageError, so with three clocks "--home 3" fails with "(0 to 2)".
int CheckedIndex(std::optional<int> index, std::size_t count, const char* option, int otherwise) {
  if (!index) return otherwise;
  if (*index < 0 || *index >= static_cast<int>(count)) {
    throw UsageError(std::string(option) + " " + std::to_string(*index) + " is not a clock (0 to " +
                     std::to_string(count - 1) + ")");
  }
  return *index;
}

void Render(const Globals& globals, const RenderOptions& options) {
  // An empty --at means the current instant.
  const KvTime at = options.at.empty() ? KvTime::Now() : ReadUtInstant(options.at);

  StripRenderRequest request;
  Settings settings;
  if (!options.clocks.empty()) {
    for (const std::string& text : options.clocks) request.clocks.push_back(ParseClock(text));
    // Clocks from --clock come with a default Settings, so the home index is set to the first
    // clock.
    settings.home = 0;
  } else {
    // The data folder's settings file is read unless --settings names another.
    const std::filesystem::path file = options.settingsFile.empty()
                                           ? DataPaths{globals.DataFolder()}.Settings()
                                           : std::filesystem::path(options.settingsFile);
    std::error_code ec;
    // A missing file ends the command here with its path, instead of reaching Settings::Load.
    if (!std::filesystem::exists(file, ec)) throw Failure("no settings file " + file.string());
    settings = Settings::Load(file);
    // A settings file without clocks would leave nothing to draw.
    if (settings.clocks.empty()) throw Failure(file.string() + " holds no clocks; give them with --clock");
    request.clocks = settings.clocks;
  }
  // Each given option overrides its setting; with --clock the default-constructed Settings
  // supplies everything not given.
  request.clockSize = options.size.value_or(settings.drawSize);
  request.skyband = options.skyband.value_or(settings.skyband);
  request.opacity = static_cast<std::uint8_t>(options.opacity.value_or(settings.opacity));
  request.horizontal = options.horizontal ? *options.horizontal != 0 : settings.horizontal;
  request.moonPhase = options.moonPhase ? *options.moonPhase != 0 : settings.moonPhase;
  request.homeMark = options.homeMark ? *options.homeMark != 0 : settings.homeMark;
  request.labelTime = options.labelTime ? *options.labelTime != 0 : settings.labelTime;
  // A negative stored home becomes 0, so a home clock index is always within the strip; --selected
  // defaults to -1.
  request.home = CheckedIndex(options.home, request.clocks.size(), "--home", std::max(settings.home, 0));
  request.selected = CheckedIndex(options.selected, request.clocks.size(), "--selected", -1);
  request.at = at;

  // Zoneinfo is loaded before the --clock zone names go through KnownZoneName; zones from a
  // settings file are taken as stored.
  LoadZoneinfo(globals, options.zoneinfo);
  if (!options.clocks.empty()) {
    for (KvPlace& clock : request.clocks) clock.Zone = KnownZoneName(clock.Zone);
  }
  // The series is loaded only when the sky band is drawn.
  if (request.skyband != kSkybandHidden) LoadSeries(globals, options.series);

  StripRenderResult result;
  std::string error;
  // A false return carries its reason in error, which becomes the Failure's text.
  if (!RenderStripToPng(request, options.out, result, error)) throw Failure(error);
  // The reported instant is result.at, the one the renderer gives back.
  if (globals.json) {
    PrintJson({{"file", options.out},
               {"width", result.width},
               {"height", result.height},
               {"clocks", request.clocks.size()},
               {"at", FormatIsoUt(result.at)}});
  } else {
    std::cout << options.out << ": " << result.width << " x " << result.height << " pixels, "
              << request.clocks.size() << " clocks at " << FormatIsoUt(result.at) << '\n';
  }
}

void RegisterRender(CLI::App& app, Globals& globals) {
  // The options live in a shared pointer that the callback keeps, so the fields CLI11 fills while
  // parsing outlive RegisterRender.
  auto options = std::make_shared<RenderOptions>();
  auto* render =
      app.add_subcommand("render", ForwardedDescription("render"));
  render->add_option("--out", options->out, "The PNG file to write (replaced atomically)")
      ->required()
      ->option_text("FILE.png");
  // Kept so that --clock can be declared to exclude --settings.
  auto* settingsOption =
      render->add_option("--settings", options->settingsFile, "Read the clocks from this settings file")
          ->option_text("PATH");
  render->add_option("--at", options->at, "The instant in Universal Time, with Z or an offset (default now)")->option_text("UT");
  render->add_option("--size", options->size, "Clock size in pixels")
      ->check(CLI::IsMember(kClockSizes))
      ->option_text(Choices(kClockSizes));
  render
      ->add_option("--skyband", options->skyband,
                   "Sky band: " + std::to_string(kSkybandHidden) + " none, " +
                       std::to_string(kSkybandClockwise) + " clockwise, " +
                       std::to_string(kSkybandCounterclockwise) + " counterclockwise")
      ->check(CLI::IsMember(kSkybandModes))
      ->option_text(Choices(kSkybandModes));
  render->add_option("--opacity", options->opacity, "Opacity of the faces")
      ->check(CLI::IsMember(kOpacityLevels))
      ->option_text(Choices(kOpacityLevels));
  render->add_option("--horizontal", options->horizontal, "1: a row of clocks, 0: a column")
      ->check(CLI::IsMember({1, 0}))
      ->option_text("1|0");
  render->add_option("--moon-phase", options->moonPhase, "1: the Moon's disc shows its phase, 0: a plain disc")
      ->check(CLI::IsMember({1, 0}))
      ->option_text("1|0");
  render->add_option("--home-mark", options->homeMark, "1: the home clock's label is marked, 0: not")
      ->check(CLI::IsMember({1, 0}))
      ->option_text("1|0");
  render
      ->add_option("--label-time", options->labelTime,
                   "1: a second label line with each clock's weekday and time (Medium and larger), 0: not")
      ->check(CLI::IsMember({1, 0}))
      ->option_text("1|0");
  render->add_option("--home", options->home, "The home clock (index in strip order, from 0)")
      ->option_text("N");
  render
      ->add_option("--selected", options->selected, "Draw this clock as the selected one of a focused strip")
      ->option_text("N");
  render
      ->add_option(
          "--clock", options->clocks,
          "A clock: name (may be empty), zone, latitude and longitude in degrees, north and east positive "
          "(51.5, \"51d30m N\"); repeatable; no settings file is read")
      ->option_text("\"NAME|ZONE|LAT|LNG\"")
      ->excludes(settingsOption);
  AddTzDirOption(render, options->zoneinfo);
  AddSeriesOption(render, options->series);
  // globals is captured by reference and options by shared pointer; Render runs only once the
  // subcommand's arguments are parsed.
  render->callback([&globals, options] { Render(globals, *options); });
}

const CommandRegistrar kRender("render", &RegisterRender);

}  // namespace

}  // namespace horavel::cli
