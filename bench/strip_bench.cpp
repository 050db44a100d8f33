// Painting the strip: every clock's face drawn, read back, labelled, composed
// and premultiplied, as one tick of the strip does. Runs on the machine's
// OpenGL (under X, or EGL without a display).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <deque>

#include "bench/bench_application.h"
#include "app/clock/strip_painter.h"

namespace horavel {
namespace {

// CPU time of the whole process (every thread, OpenGL's rasterisers too).
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Medium clocks as a busy strip shows them: sky bands with Sun and Moon, the
// difference to home, an arrow on some, each with its own name.
void BM_PaintStrip(benchmark::State& state) {
  BenchApplication();
  const int count = static_cast<int>(state.range(0));
  std::deque<ClockLabel> labels(static_cast<std::size_t>(count));
  std::vector<ClockPicture> clocks(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ClockFaceState& face = clocks[i].face;
    face.skybandMode = 1;
    face.sunFraction = (i % 10) / 10.0;
    face.moonFraction = (i % 7) / 7.0;
    face.moonIlluminated = 0.35;  // the Moon's phase, shown by default
    face.moonWaxing = i % 2 == 0;
    face.outerSun = i % 2 == 0;
    face.arrowShown = i % 5 == 0;
    face.arrowColour = {255, 0, 0};
    face.differenceText = QString("+%1h ").arg(i % 24).toStdString();
    clocks[i].label = QString("Place number %1").arg(i);
    clocks[i].labelCache = &labels[i];
  }
  const StripLayout layout{100, true, 1.0};
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  StripPainter painter;
  painter.Paint(clocks, layout, colours);  // context, lists, fonts and label masks are made once
  double second = 12 * 3600;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    for (ClockPicture& clock : clocks) clock.face.secondsOfDay = second;
    second += 1;
    const QImage& strip = painter.Paint(clocks, layout, colours);
    if (strip.isNull()) {
      state.SkipWithError(painter.Panel().ErrorText.toStdString().c_str());
      break;
    }
    benchmark::DoNotOptimize(strip.constBits());
  }
  state.counters["clocks"] = count;
  // Process CPU per tick: what the tick costs the machine when it is not
  // shared (the wall-clock figure also carries other processes' load).
  state.counters["process_cpu_ms"] = benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1000.0 /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PaintStrip)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace horavel
