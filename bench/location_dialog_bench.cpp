// The location dialog with the real tables: filling the City list of the
// country with the most places (the United States, about 7200), which the
// user waits for on every change of country (goal: under 50 ms), opening
// that list, one UpdateControls in the open ocean, which scans every place
// for the nearest, opening the dialog again once the Earth texture is made
// until its globe is drawn (goal: under 150 ms; needs a display with
// OpenGL), and finding the place under the pointer on the globe among every
// place (goal: under 2 ms a mouse move).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <filesystem>
#include <memory>

#include "bench/bench_application.h"
#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/gl/globe_geometry.h"
#include "ui/gl/shared_earth_texture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

const std::filesystem::path kData = HORAVEL_SHARED_DATA;

// The tables and a shown dialog, as the Add command has them; none when the
// shared data are missing.
class OpenDialog {
 public:
  OpenDialog() {
    BenchApplication();
    if (LoadCountries(kData / "geonames" / "countryInfo.txt") < 0 ||
        LoadGeonames(kData / "geonames" / "cities5000.txt") < 0 || ReadZoneinfo(kData / "tz" / "2026c") < 0) {
      return;
    }
    grid_ = BuildNearestGeonameGrid(TKvViewFromDlg::kGridWidth, TKvViewFromDlg::kGridHeight);
    dialog = std::make_unique<TKvViewFromDlg>(nullptr, nullptr, nullptr, "Europe/London", 0, KvAngle::Deg0(),
                                              KvAngle::Deg0(), "Europe/London", 0, 0.0, 0.0, grid_);
    dialog->show();
    QApplication::processEvents();
  }
  ~OpenDialog() {
    dialog.reset();
    ClearGeonames();
    ClearCountries();
  }
  void SelectCountry(const char* name) { dialog->Country->setCurrentIndex(dialog->Country->findText(name)); }

  std::unique_ptr<TKvViewFromDlg> dialog;

 private:
  std::vector<std::int32_t> grid_;
};

void BM_FillLargestCountryCityList(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  open.SelectCountry("United States");
  for (auto _ : state) {
    open.dialog->CountryChange();   // fill, select the largest place, take its values
    QApplication::processEvents();  // and let the combo boxes catch up
  }
  state.counters["places"] = open.dialog->City->count();
}
BENCHMARK(BM_FillLargestCountryCityList)->Unit(benchmark::kMillisecond);

void BM_OpenLargestCountryCityList(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  open.SelectCountry("United States");
  open.dialog->CountryChange();
  for (auto _ : state) {
    open.dialog->City->showPopup();
    QApplication::processEvents();
    open.dialog->City->hidePopup();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenLargestCountryCityList)->Unit(benchmark::kMillisecond);

void BM_UpdateControlsInTheOpenOcean(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  for (auto _ : state) {
    open.dialog->Latitude = -40 * 3600.0;  // South Atlantic: no place near, none in the grid
    open.dialog->Longitude = 7.5 * 3600.0;
    open.dialog->UpdateControls();
  }
}
BENCHMARK(BM_UpdateControlsInTheOpenOcean)->Unit(benchmark::kMicrosecond);

void BM_UpdateControlsOffshore(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  for (auto _ : state) {
    open.dialog->Latitude = 35.74 * 3600.0;  // 2 degrees off the Azores: every place is scanned twice
    open.dialog->Longitude = -25.67 * 3600.0;
    open.dialog->UpdateControls();
  }
}
BENCHMARK(BM_UpdateControlsOffshore)->Unit(benchmark::kMicrosecond);

// From constructing the dialog to its globe drawn on screen, with the Earth
// texture of an earlier opening.
void BM_OpenDialogWithTheGlobeDrawn(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  if (QGuiApplication::platformName() != "xcb") {
    state.SkipWithError("needs an X display with OpenGL (DISPLAY)");
    return;
  }
  open.dialog.reset();
  SharedEarthTexture texture(kData / "earth" / "earth.jpg");
  texture.Request();
  QElapsedTimer wait;
  wait.start();
  while (texture.CurrentState() == SharedEarthTexture::State::Loading && wait.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  if (texture.CurrentState() != SharedEarthTexture::State::Ready) {
    state.SkipWithError("the Earth texture was not made");
    return;
  }
  const std::vector<std::int32_t> grid =
      BuildNearestGeonameGrid(TKvViewFromDlg::kGridWidth, TKvViewFromDlg::kGridHeight);
  for (auto _ : state) {
    TKvViewFromDlg dialog(nullptr, &texture, nullptr, "Europe/London", 0, KvAngle::Deg0(), KvAngle::Deg0(),
                          "Europe/London", 0, -0.1278 * 3600, 51.5074 * 3600, grid);
    bool drawn = false;
    auto paint = dialog.KvOpenGLPanel1->OnPaint;
    dialog.KvOpenGLPanel1->OnPaint = [&](TKvOpenGLPanel* panel) {
      paint(panel);
      drawn = dialog.Globe.TextureName != 0;
    };
    dialog.show();
    while (!drawn) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
}
BENCHMARK(BM_OpenDialogWithTheGlobeDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

// The pointer over the sea off Portugal with Europe in view at the start
// zoom: no place within reach, so every place is tried.
void BM_PlaceUnderThePointer(benchmark::State& state) {
  OpenDialog open;
  if (!open.dialog) {
    state.SkipWithError("the shared GeoNames files or tz release are not present");
    return;
  }
  std::vector<std::array<double, 3>> vectors;
  for (const KvGeoname& place : Geonames()) vectors.push_back(place.Xyz);
  GlobeCamera camera;
  camera.ViewLatitude = 45 * 3600.0;
  camera.ViewLongitude = 0;
  camera.Width = 473;
  camera.Height = 245;
  const GlobeHit sea = PanelToGlobe(camera, 200, 140);
  int found = 0;
  for (auto _ : state) {
    found = PlaceAt(camera, 200, 140, GeonamesByPopulation(), vectors);
    benchmark::DoNotOptimize(found);
  }
  state.counters["places"] = static_cast<double>(vectors.size());
  state.counters["found"] = found;
  state.counters["on_globe"] = sea.OnGlobe;
}
BENCHMARK(BM_PlaceUnderThePointer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horavel
