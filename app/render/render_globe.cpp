/*
 * Draws the globe off screen into a PNG. The requested zoom is checked against limits counted by
 * stepping a fresh GlobeView. The view is then centred and stepped to that zoom. A multisampled
 * offscreen panel paints it once, and the grabbed framebuffer is made opaque and saved atomically.
 */
#include "app/render/render_globe.h"

#include <QImage>

#include "app/render/png_file.h"
#include "app/render/start_gui.h"
#include "ui/gl/globe_view.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

GlobeZoomRange GlobeZooms() {
  // Counted by stepping, so that the range follows the view's own limits.
  GlobeZoomRange range;
  // Each loop steps a fresh view until it refuses another step. A view that allows three zoom-outs
  // and five zoom-ins gives Out = -3 and In = 5.
  for (GlobeView view; view.ZoomOut();) --range.Out;
  for (GlobeView view; view.ZoomIn();) ++range.In;
  return range;
}

bool RenderGlobeToPng(const GlobeRenderRequest& request, const std::filesystem::path& out,
                      GlobeRenderResult& result, std::string& error) {
  const GlobeZoomRange zooms = GlobeZooms();
  if (request.zoom < zooms.Out || request.zoom > zooms.In) {
    error = "zoom " + std::to_string(request.zoom) + " is out of range (" + std::to_string(zooms.Out) +
            " to " + std::to_string(zooms.In) + ")";
    return false;
  }
  GlobeView view;
  view.CentreOn(request.latitude, request.longitude);
  // At most one of these two loops runs: zoom 2 calls ZoomIn twice, zoom -2 calls ZoomOut twice,
  // and zoom 0 calls neither.
  for (int i = 0; i < request.zoom; ++i) view.ZoomIn();
  for (int i = 0; i > request.zoom; --i) view.ZoomOut();

  // The panel is built only after StartGui has made sure a QApplication exists.
  StartGui();
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  panel.SetMultiSample(true);
  panel.SetSize(request.width, request.height);
  panel.OnInit = [](TKvOpenGLPanel*) { GlobeView::InitDrawingState(); };
  if (!panel.MakeOpenGLPanelCurrent()) {
    error = "cannot draw with OpenGL: " + panel.ErrorText.toStdString();
    return false;
  }
  // The texture is uploaded once the panel's context is current. A name of 0 means no texture, and
  // result.earthShown reports it.
  if (request.earth != nullptr) view.TextureName = GlobeView::UploadEarthTexture(*request.earth);
  // The lambda captures view and request by reference; it runs only within panel.Paint below,
  // while both are still alive.
  panel.OnPaint = [&](TKvOpenGLPanel* p) {
    if (!p->MakeOpenGLPanelCurrent()) return;
    view.Paint(p->BufferWidth(), p->BufferHeight(), p->DevicePixelRatio(), request.stars, request.latitude,
               request.longitude, request.mark);
  };
  panel.Paint();
  // Space is black, not transparent: the picture carries no alpha.
  const QImage picture = panel.GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
  // A null image means the grab failed, and the panel's error text is reported.
  if (picture.isNull()) {
    error = "cannot draw with OpenGL: " + panel.ErrorText.toStdString();
    return false;
  }

  if (!SavePngAtomically(picture, out, error)) return false;
  // Result is filled only after the file is written, so a failed save leaves it unchanged.
  result.width = picture.width();
  result.height = picture.height();
  result.earthShown = view.TextureName != 0;
  return true;
}

}  // namespace horavel
