// Drawing the globe into a PNG file without a window, as the location dialog
// shows it: what `horavel-cli globe` does. With no display at all the globe
// is drawn through EGL.
#pragma once

#include <filesystem>
#include <string>

namespace horavel {

class KvEquObjTbl;
struct BMPTexture;

// The location dialog's globe area, logical pixels.
inline constexpr int kGlobeAreaWidth = 477;
inline constexpr int kGlobeAreaHeight = 249;

// The zoom steps the view can take from its start: Out is negative (the
// zoom-out steps), In positive.
struct GlobeZoomRange {
  int Out = 0;
  int In = 0;
};
GlobeZoomRange GlobeZooms();

struct GlobeRenderRequest {
  double latitude = 0;  // arc-seconds: the view centre and the cross
  double longitude = 0;
  int zoom = 0;  // steps from the start view within GlobeZooms(); negative: out
  bool mark = false;
  int width = kGlobeAreaWidth;
  int height = kGlobeAreaHeight;
  const KvEquObjTbl* stars = nullptr;  // none: no stars
  const BMPTexture* earth = nullptr;   // none: a plain white sphere
};

struct GlobeRenderResult {
  int width = 0, height = 0;
  bool earthShown = false;  // false when there was no picture or OpenGL refused it
};

// Draws the globe (multisampled, as the dialog's panel) and replaces out
// atomically with it as an opaque PNG. False, with error, for a zoom out of
// range, a failure of OpenGL or of writing; out is then left as it was.
bool RenderGlobeToPng(const GlobeRenderRequest& request, const std::filesystem::path& out,
                      GlobeRenderResult& result, std::string& error);

}  // namespace horavel
