#include "app/render/render_strip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <cstdio>
#include <memory>

#include "app/clock/paint_clock.h"
#include "app/files/atomic_file.h"
#include "engine/astro/moon_elp.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

namespace {

// Qt's chatter (debug notes, warnings about the environment) would break the
// command line's rule of one line on standard error for a failure.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "horavel-cli: %s\n", qPrintable(message));
}

// The GUI machinery, started on first use. Without any display Qt's offscreen
// platform still gives fonts and text; the panels then draw through EGL.
void StartGui() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qInstallMessageHandler(&QuietMessages);
  static int argc = 1;
  static char name[] = "horavel-cli";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  static_cast<void>(application);
}

std::string ClockName(const KvPlace& clock, std::size_t index) {
  return "clock " + std::to_string(index) + (clock.Name.empty() ? "" : " (" + clock.Name + ")");
}

}  // namespace

bool RenderStripToPng(const StripRenderRequest& request, const std::filesystem::path& out,
                      StripRenderResult& result, std::string& error) {
  if (request.clocks.empty()) {
    error = "no clocks to render";
    return false;
  }
  StartGui();

  std::vector<std::unique_ptr<TClock>> clocks;
  for (std::size_t i = 0; i < request.clocks.size(); ++i) {
    auto clock = std::make_unique<TClock>(request.clocks[i]);
    if (!ResolveZoneTime(clock->NowRec, clock->Zone, request.at.TruncatedTo(KvTime::UnitsPerSecond),
                         clock->Lng, &clock->NextRec)) {
      error = ClockName(*clock, i) + ": unknown zone " + clock->Zone;
      return false;
    }
    if (request.skyband != kSkybandHidden) clock->UpdateSky();
    clocks.push_back(std::move(clock));
  }

  const KvTime at = request.at.TruncatedTo(KvTime::UnitsPerSecond);
  ClockPaintSettings paint;
  paint.clockSize = request.clockSize;
  paint.opacity = request.opacity;
  // The picture of the present: the arrow blinks with the seconds.
  paint.blink = BlinkFlag(at, true);
  paint.skybandMode = request.skyband;
  paint.moonSouthOfEcliptic = request.skyband != kSkybandHidden && MoonSouthOfEcliptic(at);
  const auto clockAt = [&](int index) {
    return index >= 0 && index < static_cast<int>(clocks.size()) ? clocks[index].get() : nullptr;
  };
  paint.home = clockAt(request.home);
  paint.selected = clockAt(request.selected);
  paint.stripHasFocus = paint.selected != nullptr;
  paint.colours = LabelColours::FromPalette(QGuiApplication::palette());

  std::vector<TClock*> order;
  for (const auto& clock : clocks) order.push_back(clock.get());
  StripPainter painter;
  const QImage& strip = PaintStrip(painter, order, paint, request.horizontal);
  if (strip.isNull()) {
    error = "cannot draw with OpenGL: " + painter.Panel().ErrorText.toStdString();
    return false;
  }

  const std::filesystem::path temporary = TemporarySibling(out);
  if (!strip.save(QString::fromStdString(temporary.string()), "PNG")) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    error = "cannot write " + out.string();
    return false;
  }
  if (!CommitTemporary(temporary, out, error)) return false;
  result.at = at;
  result.width = strip.width();
  result.height = strip.height();
  return true;
}

}  // namespace horavel
