// Drawing the location dialog's globe: one frame of the Earth with its
// texture and every star of the bright-star catalogue at the dialog's
// 477 x 249 pixels, off screen, as often as a drag asks for one. Runs on the
// machine's OpenGL (under X, or EGL without a display).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "engine/places/kvv50.h"
#include "ui/gl/bmptexture.h"
#include "ui/gl/globe_view.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

const std::filesystem::path kData = HORAVEL_SHARED_DATA;
constexpr double kGoalMs = 16;  // a frame of a 60 Hz screen

// Arg: 1 multisampled, as the dialog's panel asks for, 0 not.
void BM_PaintGlobe(benchmark::State& state) {
  BenchApplication();
  KvV50Tbl stars;
  if (stars.Load(kData / "VizieR" / "V50") <= 0) {
    state.SkipWithError("no star catalogue in the shared data");
    return;
  }
  std::string error;
  const auto earth = LoadJpegTexture(kData / "earth" / "earth.jpg", false, error);
  if (earth == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  panel.SetMultiSample(state.range(0) != 0);
  panel.SetSize(477, 249);
  panel.OnInit = [](TKvOpenGLPanel*) { GlobeView::InitDrawingState(); };
  if (!panel.MakeOpenGLPanelCurrent()) {
    state.SkipWithError(panel.ErrorText.toStdString().c_str());
    return;
  }
  GlobeView view;
  view.CentreOn(51.5 * 3600, -0.1 * 3600);
  view.TextureName = GlobeView::UploadEarthTexture(*earth);
  GLfloat pointSizes[2] = {0, 0};
  glGetFloatv(GL_SMOOTH_POINT_SIZE_RANGE, pointSizes);
  panel.OnPaint = [&](TKvOpenGLPanel* p) {
    p->MakeOpenGLPanelCurrent();
    view.Paint(p->BufferWidth(), p->BufferHeight(), p->DevicePixelRatio(), &stars, view.ViewLatitude,
               view.ViewLongitude, true);
  };
  panel.Paint();  // the first frame pays for the drawing state's set-up

  // Each frame a little turned, as in a drag; Paint ends with glFinish.
  std::vector<double> frameMs;
  for (auto _ : state) {
    view.ViewLongitude += 3600;
    const auto start = std::chrono::steady_clock::now();
    panel.Paint();
    frameMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["goal_ms"] = kGoalMs;
  state.counters["stars"] = stars.Count();
  char label[64];
  std::snprintf(label, sizeof label, "smooth point sizes %g to %g%s", pointSizes[0], pointSizes[1],
                view.TextureName != 0 ? "" : "; no texture");
  state.SetLabel(label);
}
BENCHMARK(BM_PaintGlobe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace horavel
