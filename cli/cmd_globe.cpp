// horavel-cli globe: the location dialog's globe centred on a location,
// written as a PNG. The Earth image and the bright stars come from the data
// folder; without either the globe is drawn without it, with a note.
#include <charconv>
#include <iostream>

#include "app/datasets/data_status.h"
#include "app/render/render_globe.h"
#include "app/settings/data_folder.h"
#include "cli/coordinate_option.h"
#include "cli/helper_programs.h"
#include "engine/places/kvv50.h"
#include "engine/time/kvangle.h"
#include "ui/gl/bmptexture.h"

namespace horavel::cli {

namespace {

// Upper bound for each side of --size.
constexpr int kLargestSide = 4096;  // pixels

// Parsed options for globe. An empty size keeps the request's default size. lat and lng stay text
// until ReadCoordinate parses them, and default to "0".
struct GlobeOptions {
  std::string out;
  std::string size;
  std::string lat = "0", lng = "0";
  int zoom = 0;
  bool mark = false;
};

// "640x480": both sides 1 to kLargestSide pixels.
void ReadSize(const std::string& text, GlobeRenderRequest& request) {
  const char* const end = text.data() + text.size();
  // from_chars reads decimal digits and stops at the first other character, which must be 'x'.
  // "640x480" gives width 640, then height 480 with last == end. "640x480px" fails because text
  // remains, and "-5x3" parses but fails the range check. A value too large for int sets an error.
  const auto [x, widthError] = std::from_chars(text.data(), end, request.width);
  bool good = widthError == std::errc() && x != end && *x == 'x';
  if (good) {
    const auto [last, heightError] = std::from_chars(x + 1, end, request.height);
    good = heightError == std::errc() && last == end;
  }
  if (!good || request.width < 1 || request.height < 1 || request.width > kLargestSide ||
      request.height > kLargestSide) {
    throw UsageError("--size \"" + text + "\" is not WIDTHxHEIGHT in pixels (1 to " +
                     std::to_string(kLargestSide) + " each)");
  }
}

// Notes go to standard error, so standard output carries only the result line or the JSON.
void Note(const std::string& text) {
  std::cerr << "horavel-cli: " << text << '\n';
}

void DrawGlobe(const Globals& globals, const GlobeOptions& options) {
  GlobeRenderRequest request;
  if (!options.size.empty()) ReadSize(options.size, request);
  request.latitude = ReadCoordinate(options.lat, CoordinateAxis::Latitude);
  request.longitude = ReadCoordinate(options.lng, CoordinateAxis::Longitude);
  request.zoom = options.zoom;
  request.mark = options.mark;

  // As the strip program reads them: a file far larger than its manifest
  // says is not read at all.
  const DataPaths paths{globals.DataFolder()};
  // A file is usable when it is a regular file and DataFileSizeReasonable accepts its size against
  // the data folder. Otherwise why is filled with the reason.
  const auto usable = [&](const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    // The error_code form makes a missing or unreadable path give false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
      why = "no " + file.string();
      return false;
    }
    return DataFileSizeReasonable(paths.root, file, why);
  };
  std::string why;
  KvV50Tbl stars;
  // The conditions are checked left to right, so why keeps the reason from the first failing file.
  // If Load returns a negative value, why stays empty and the note falls back to "cannot read"
  // with the folder.
  if (usable(paths.V50Folder() / "CATALOG", why) && usable(paths.V50Folder() / "NOTES", why) &&
      stars.Load(paths.V50Folder()) >= 0) {
    request.stars = &stars;
  } else {
    Note("drawing without stars: " + (why.empty() ? "cannot read " + paths.V50Folder().string() : why));
  }
  // Cleared so that a reason left from the stars check is not reported for the Earth image.
  why.clear();
  std::unique_ptr<BMPTexture> earth;
  if (usable(paths.EarthImage(), why)) earth = LoadJpegTexture(paths.EarthImage(), false, why);
  // earth owns the texture and request holds a raw pointer to it, which stays null when the image
  // was not usable or not loaded.
  request.earth = earth.get();

  GlobeRenderResult result;
  std::string error;
  if (!RenderGlobeToPng(request, options.out, result, error)) throw Failure(error);
  // A globe drawn without the Earth image is still written. The reason given is why when no
  // texture was loaded, and OpenGL's refusal otherwise.
  if (!result.earthShown) {
    Note("drawing a plain globe: " + (earth == nullptr ? why : "OpenGL refused the Earth image"));
  }
  if (globals.json) {
    // The request holds arc-seconds, so the JSON divides by ArcsecondsPerDegree: 185400 / 3600
    // gives 51.5.
    PrintJson({{"file", options.out},
               {"width", result.width},
               {"height", result.height},
               {"lat", request.latitude / KvAngle::ArcsecondsPerDegree},
               {"lng", request.longitude / KvAngle::ArcsecondsPerDegree},
               {"zoom", request.zoom}});
  } else {
    std::cout << options.out << ": " << result.width << " x " << result.height << " pixels, centred on "
              << KvAngle::FromArcseconds(request.latitude).SignedDmsText("SN") << ' '
              << KvAngle::FromArcseconds(request.longitude).SignedDmsText("WE") << ", zoom " << request.zoom
              << '\n';
  }
}

void RegisterGlobe(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<GlobeOptions>();
  // The zoom limits come from GlobeZooms; CLI::Range rejects any value outside Out..In before
  // DrawGlobe runs.
  const GlobeZoomRange zooms = GlobeZooms();
  auto* globe = app.add_subcommand("globe", ForwardedDescription("globe"));
  globe->add_option("--out", options->out, "The PNG file to write (replaced atomically)")
      ->required()
      ->option_text("FILE.png");
  globe
      ->add_option("--size", options->size,
                   "Picture size in pixels (default " + std::to_string(kGlobeAreaWidth) + "x" +
                       std::to_string(kGlobeAreaHeight) + ", the location dialog's globe)")
      ->option_text("WxH");
  globe->add_option("--lat", options->lat, std::string(kLatitudeHelp) + " (default 0)")->option_text("LAT");
  globe->add_option("--lng", options->lng, std::string(kLongitudeHelp) + " (default 0)")->option_text("LNG");
  globe
      ->add_option("--zoom", options->zoom,
                   "Zoom steps from the start view, as the dialog's buttons take them; negative: out")
      ->check(CLI::Range(zooms.Out, zooms.In))
      ->option_text(std::to_string(zooms.Out) + ".." + std::to_string(zooms.In));
  globe->add_flag("--mark", options->mark, "Draw the cross at the location");
  globe->callback([&globals, options] { DrawGlobe(globals, *options); });
}

const CommandRegistrar kGlobe("globe", &RegisterGlobe);

}  // namespace

}  // namespace horavel::cli
