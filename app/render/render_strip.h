// Painting the strip into a PNG file without a window, as the strip window
// would show it at an instant: what `horavel-cli render` does. This is the one
// part of the command-line tool that starts Qt's GUI machinery; with no
// display at all the faces are drawn through EGL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/settings_keys.h"
#include "engine/places/kvplace.h"
#include "engine/time/kvtime.h"

namespace horavel {

struct StripRenderRequest {
  std::vector<KvPlace> clocks;      // in strip order
  int home = 0;                     // index into clocks
  int selected = -1;                // index into clocks, drawn as the selection of a focused strip; -1: none
  int clockSize = kClockMedium;     // one of ClockSizes
  int skyband = kSkybandClockwise;  // one of SkybandModes
  std::uint8_t opacity = kOpaque;
  bool horizontal = true;
  bool moonPhase = true;  // the Moon's disc shows its phase
  bool homeMark = true;   // the home clock's label is marked
  bool labelTime = false;  // the label's second line with the local weekday and time
  KvTime at;  // the shown instant, Universal Time (truncated to the second, as the strip does)
};

struct StripRenderResult {
  int width = 0, height = 0;
  KvTime at;  // the instant shown
};

// Resolves every clock at request.at (the zone tables must hold the zones; the
// Sun's series should be loaded for the sky band), brings the sky up to date
// when the band shows, paints the strip, premultiplies it and replaces out
// atomically with it as a PNG with alpha. False, with error, for an unknown
// zone, a failure of OpenGL or of writing; out is then left as it was.
bool RenderStripToPng(const StripRenderRequest& request, const std::filesystem::path& out,
                      StripRenderResult& result, std::string& error);

}  // namespace horavel
