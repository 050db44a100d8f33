// The Earth texture for the globe: from the first Request to Ready, with the
// longest the user-interface thread is held meanwhile (the upload of the
// finished levels), beside the way it was made before: gluBuild2DMipmaps on
// the same decoded pixels, all on the user-interface thread. Runs on the
// machine's OpenGL (under X, or EGL without a display).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/bench_application.h"
#include "ui/gl/bmptexture.h"
#include "ui/gl/shared_earth_texture.h"
#include "ui/gl/tkvopenglpanel.h"

// After Qt, whose headers bring their own OpenGL declarations.
#include <GL/glu.h>

namespace horavel {
namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path kEarth = std::filesystem::path(HORAVEL_SHARED_DATA) / "earth" / "earth.jpg";

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh SharedEarthTexture each time, as a run's first location dialog has
// it: the holder's context, the worker's decoding and reduction, the upload.
// request_ms is Request itself (the holder's context); upload_ms the longest
// single turn of the event loop while loading, which is the upload.
void BM_SharedEarthTextureRequestToReady(benchmark::State& state) {
  BenchApplication();
  if (!std::filesystem::exists(kEarth)) {
    state.SkipWithError("the shared Earth image is not present");
    return;
  }
  double requestMs = 0, uploadMs = 0;
  for (auto _ : state) {
    SharedEarthTexture earth(kEarth);
    const Clock::time_point start = Clock::now();
    earth.Request();
    requestMs += MillisecondsSince(start);
    Clock::time_point turn = Clock::now();
    double longest = 0;
    while (earth.CurrentState() == SharedEarthTexture::State::Loading) {
      QCoreApplication::processEvents();
      longest = std::max(longest, MillisecondsSince(turn));
      turn = Clock::now();
    }
    state.SetIterationTime(MillisecondsSince(start) / 1000);
    uploadMs += longest;
    if (earth.CurrentState() != SharedEarthTexture::State::Ready) {
      state.SkipWithError(earth.ErrorText().toStdString().c_str());
      return;
    }
  }
  state.counters["request_ms"] = benchmark::Counter(requestMs, benchmark::Counter::kAvgIterations);
  state.counters["upload_ms"] = benchmark::Counter(uploadMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SharedEarthTextureRequestToReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The decoding alone (part of the worker's share above).
void BM_DecodeEarthJpeg(benchmark::State& state) {
  if (!std::filesystem::exists(kEarth)) {
    state.SkipWithError("the shared Earth image is not present");
    return;
  }
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(LoadJpegTexture(kEarth, false, error));
}
BENCHMARK(BM_DecodeEarthJpeg)->Iterations(5)->Unit(benchmark::kMillisecond);

// The old way, on the user-interface thread for every dialog: GLU scales,
// reduces and uploads the decoded picture.
void BM_GluBuild2DMipmaps(benchmark::State& state) {
  BenchApplication();
  std::string error;
  const auto picture = std::filesystem::exists(kEarth) ? LoadJpegTexture(kEarth, false, error) : nullptr;
  if (picture == nullptr) {
    state.SkipWithError("the shared Earth image is not present");
    return;
  }
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  panel.SetSize(1, 1);
  if (!panel.MakeOpenGLPanelCurrent()) {
    state.SkipWithError(panel.ErrorText.toStdString().c_str());
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (auto _ : state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, picture->Width, picture->Height, GL_RGB, GL_UNSIGNED_BYTE,
                      picture->Pixels.data());
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
  }
}
BENCHMARK(BM_GluBuild2DMipmaps)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavel
