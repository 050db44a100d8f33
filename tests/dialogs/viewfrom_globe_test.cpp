// The location dialog's globe with the real GeoNames places, on the test's
// X server: clicks that snap to places, drags that turn only the view,
// zooming, hints that follow the real pointer, and what the screen shows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/places/unit_vector.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "tests/support/gui_application.h"
#include "tests/dialogs/place_tables_suite.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/gl/shared_earth_texture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

constexpr double kDegree = 3600.0;

// London of cities5000.txt (geonameid 2643743).
int London() {
  const std::vector<KvGeoname>& places = Geonames();
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    if (places[i].GeonameId == 2643743) return i;
  }
  return -1;
}

class LocationGlobe : public test::PlaceTablesSuite {
 protected:
  void SetUp() override {
    if (!test::HasWindowSystem()) GTEST_SKIP() << "needs an X server (run the tests through scripts/run-tests)";
    PlaceTablesSuite::SetUp();
  }

  // A dialog for a clock at the place, shown and painted.
  std::unique_ptr<TKvViewFromDlg> OpenAt(double latitude, double longitude, SharedEarthTexture* texture = nullptr) {
    auto dialog = std::make_unique<TKvViewFromDlg>(nullptr, texture, nullptr, "Europe/London", 0, KvAngle::Deg0(),
                                                   KvAngle::Deg0(), "Europe/London", 0, longitude, latitude, grid_);
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->KvOpenGLPanel1->NativeWindow()));
    QTest::qWait(100);
    return dialog;
  }

  static QWindow* Globe(TKvViewFromDlg& dialog) { return dialog.KvOpenGLPanel1->NativeWindow(); }
  static GlobeCamera Camera(const TKvViewFromDlg& dialog) {
    return dialog.Globe.Camera(dialog.KvOpenGLPanel1->Width(), dialog.KvOpenGLPanel1->Height());
  }
  static QPoint PixelAt(const PanelPosition& p) { return QPoint(int(std::floor(p.X)), int(std::floor(p.Y))); }

  // The colour the X server shows at a pixel of the globe, once it is as
  // expected or after three seconds.
  static QRgb ShownColourOnce(TKvViewFromDlg& dialog, QPoint pixel, const std::function<bool(QRgb)>& expected) {
    QElapsedTimer timer;
    timer.start();
    QRgb shown = 0;
    do {
      QTest::qWait(20);
      const QPoint at = dialog.KvOpenGLPanel1->Widget()->mapToGlobal(pixel);
      shown = dialog.screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) | 0xFF000000u;
    } while (!expected(shown) && timer.elapsed() < 3000);
    return shown;
  }
  static QRgb ShownColour(TKvViewFromDlg& dialog, QPoint pixel, QRgb expected) {
    return ShownColourOnce(dialog, pixel, [expected](QRgb shown) { return shown == expected; });
  }
  // The deep ocean of the Earth picture is a dark blue, such as (2, 5, 20).
  static bool Bluish(QRgb colour) { return qBlue(colour) > qRed(colour) + 10 && qBlue(colour) >= qGreen(colour); }

};

TEST_F(LocationGlobe, AClickNearAPlaceSnapsToItAndMakesItTheCity) {
  const int london = London();
  ASSERT_GE(london, 0);
  const KvGeoname& place = Geonames()[london];
  // Start 2 degrees away, zoomed in, so that London shows away from the centre.
  auto dialog = OpenAt(place.Latitude - 2 * kDegree, place.Longitude + 2 * kDegree);
  for (int i = 0; i < 3; ++i) dialog->ZoomInBtn->click();
  const auto shown = GlobeToPanel(Camera(*dialog), place.Xyz);
  ASSERT_TRUE(shown.has_value());
  const QPoint click = PixelAt(*shown) + QPoint(3, 4);  // 5 pixels off
  QTest::mouseClick(Globe(*dialog), Qt::LeftButton, {}, click);
  EXPECT_NEAR(dialog->Latitude, place.Latitude, 1e-6);
  EXPECT_NEAR(dialog->Longitude, place.Longitude, 1e-6);
  EXPECT_EQ(dialog->City->currentText(), "London");
  EXPECT_EQ(dialog->Zone, "Europe/London");
}

TEST_F(LocationGlobe, AClickInBlackSpaceAndTheRightButtonChangeNothing) {
  auto dialog = OpenAt(10 * kDegree, 20 * kDegree);
  QTest::mouseClick(Globe(*dialog), Qt::LeftButton, {}, QPoint(3, 3));  // a corner, off the globe
  const QPoint centre(dialog->KvOpenGLPanel1->Width() / 2 + 30, dialog->KvOpenGLPanel1->Height() / 2);
  QTest::mouseClick(Globe(*dialog), Qt::RightButton, {}, centre);
  EXPECT_EQ(dialog->Latitude, 10 * kDegree);
  EXPECT_EQ(dialog->Longitude, 20 * kDegree);
  EXPECT_FALSE(dialog->Globe.Dragging);
}

TEST_F(LocationGlobe, ADragTurnsOnlyTheViewAndRecenterBringsTheLocationBack) {
  auto dialog = OpenAt(0, 30 * kDegree);  // ocean and desert: no place snaps near the centre
  QWindow* globe = Globe(*dialog);
  const QPoint from(dialog->KvOpenGLPanel1->Width() / 2 - 20, dialog->KvOpenGLPanel1->Height() / 2);
  QTest::mousePress(globe, Qt::LeftButton, {}, from);
  ASSERT_TRUE(dialog->Globe.Dragging);
  const double latitude = dialog->Latitude, longitude = dialog->Longitude;
  const GlobePoint grabbed{dialog->Globe.GrabLatitude, dialog->Globe.GrabLongitude};
  const QPoint to = from + QPoint(60, -25);
  QTest::mouseMove(globe, to);
  QTest::qWait(50);
  // The grabbed point is under the pointer; the location stays.
  const auto under = GlobeToPanel(Camera(*dialog), UnitVectorOf(grabbed.Latitude, grabbed.Longitude));
  ASSERT_TRUE(under.has_value());
  EXPECT_LT(std::hypot(under->X - (to.x() + 0.5), under->Y - (to.y() + 0.5)), 1.0);
  QTest::mouseRelease(globe, Qt::LeftButton, {}, to);
  EXPECT_FALSE(dialog->Globe.Dragging);
  EXPECT_EQ(dialog->Latitude, latitude);
  EXPECT_EQ(dialog->Longitude, longitude);
  EXPECT_NE(dialog->Globe.ViewLongitude, longitude);

  dialog->RecentreBtn->click();
  EXPECT_EQ(dialog->Globe.ViewLatitude, latitude);
  EXPECT_EQ(dialog->Globe.ViewLongitude, longitude);
  // So does any other change of the location, such as a preset.
  QTest::mousePress(globe, Qt::LeftButton, {}, from);
  QTest::mouseMove(globe, to);
  QTest::mouseRelease(globe, Qt::LeftButton, {}, to);
  ASSERT_NE(dialog->Globe.ViewLongitude, longitude);
  dialog->A90Btn->click();  // 90 degrees east
  EXPECT_EQ(dialog->Globe.ViewLatitude, dialog->Latitude);
  EXPECT_EQ(dialog->Globe.ViewLongitude, 90 * kDegree);
  // Without a texture the globe is white, and the cross marks the centre.
  const QPoint centre(dialog->KvOpenGLPanel1->Width() / 2, dialog->KvOpenGLPanel1->Height() / 2);
  EXPECT_EQ(ShownColour(*dialog, centre, qRgb(128, 0, 0)), qRgb(128, 0, 0));
}

TEST_F(LocationGlobe, ZoomButtonsStopAtTheirLimits) {
  auto dialog = OpenAt(0, 0);
  EXPECT_TRUE(dialog->ZoomInBtn->isEnabled());
  EXPECT_TRUE(dialog->RecentreBtn->isEnabled());
  EXPECT_TRUE(dialog->ZoomOutBtn->isEnabled());
  for (int i = 0; i < 5; ++i) dialog->ZoomInBtn->click();
  EXPECT_FALSE(dialog->ZoomInBtn->isEnabled());
  EXPECT_EQ(dialog->Globe.ZoomLevel, 5);
  for (int i = 0; i < 8; ++i) dialog->ZoomOutBtn->click();
  EXPECT_FALSE(dialog->ZoomOutBtn->isEnabled());
  EXPECT_EQ(dialog->Globe.ZoomLevel, -3);
  EXPECT_TRUE(dialog->ZoomInBtn->isEnabled());
  // The wheel steps the same way.
  QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Globe(*dialog), &wheel);
  EXPECT_EQ(dialog->Globe.ZoomLevel, -2);
}

// The real pointer, moved by the X server's test extension, changes the hint.
TEST_F(LocationGlobe, TheHintNamesThePlaceUnderTheRealPointer) {
  const int london = London();
  ASSERT_GE(london, 0);
  auto dialog = OpenAt(Geonames()[london].Latitude, Geonames()[london].Longitude);
  const auto shown = GlobeToPanel(Camera(*dialog), Geonames()[london].Xyz);
  ASSERT_TRUE(shown.has_value());
  const auto moveTo = [&](QPoint pixel) {
    const QPoint at = dialog->KvOpenGLPanel1->Widget()->mapToGlobal(pixel);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}), 0);
    QTest::qWait(150);
  };
  moveTo(PixelAt(*shown) + QPoint(0, 1));
  EXPECT_EQ(dialog->GlobeHint(), "London");
  ASSERT_FALSE(PixelToGlobe(Camera(*dialog), 2, 2).OnGlobe);
  moveTo(QPoint(2, 2));  // off the globe
  EXPECT_EQ(dialog->GlobeHint(), "Click & Drag");
}

TEST_F(LocationGlobe, TheEarthPictureShowsOnceItIsMade) {
  const std::filesystem::path earth = kData / "earth" / "earth.jpg";
  if (!std::filesystem::exists(earth)) GTEST_SKIP() << "no Earth image in " << kData;
  SharedEarthTexture texture(earth);
  auto dialog = OpenAt(0, -30 * kDegree, &texture);  // the middle of the Atlantic
  QTRY_VERIFY_WITH_TIMEOUT(texture.CurrentState() != SharedEarthTexture::State::Loading, 20000);
  ASSERT_EQ(texture.CurrentState(), SharedEarthTexture::State::Ready) << texture.ErrorText().toStdString();
  // Off the cross, the ocean is blue, not the plain globe's white.
  const QPoint sea(dialog->KvOpenGLPanel1->Width() / 2 + 15, dialog->KvOpenGLPanel1->Height() / 2 + 15);
  EXPECT_TRUE(Bluish(ShownColourOnce(*dialog, sea, Bluish)));
  // A second dialog draws with the same texture.
  dialog.reset();
  auto again = OpenAt(0, -30 * kDegree, &texture);
  EXPECT_TRUE(Bluish(ShownColourOnce(*again, sea, Bluish)));
}

TEST_F(LocationGlobe, AMissingEarthImageLeavesAPlainGlobe) {
  SharedEarthTexture texture(std::filesystem::temp_directory_path() / "no-such-folder" / "earth.jpg");
  auto dialog = OpenAt(0, 0, &texture);
  QTest::qWait(200);
  EXPECT_EQ(texture.TextureName(), 0u);
  const QPoint inside(dialog->KvOpenGLPanel1->Width() / 2 + 20, dialog->KvOpenGLPanel1->Height() / 2 + 20);
  EXPECT_EQ(ShownColour(*dialog, inside, qRgb(255, 255, 255)), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace horavel
