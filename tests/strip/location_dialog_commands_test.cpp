// Adding and editing clocks through the location dialog, with the real
// GeoNames files in the strip's data folder. The dialog is driven from
// inside its modal loop, as the user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "tests/strip/strip_window_support.h"
#include "ui/dialogs/kvviewfromdlg.h"

namespace horavel {
namespace {

using test::kDegree;
using test::Place;

const std::filesystem::path kData = HORAVEL_SHARED_DATA;

// Runs action on the location dialog as soon as it is open; a dialog that
// opens when none is expected is cancelled so that the test cannot hang.
class WhenDialogOpens {
 public:
  explicit WhenDialogOpens(std::function<void(TKvViewFromDlg&)> action) : action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TKvViewFromDlg*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      ++opened;
      dialog->activateWindow();  // typed text reaches the active window's fields
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      action_(*dialog);
    });
    timer_.start(10);
  }
  int opened = 0;

 private:
  std::function<void(TKvViewFromDlg&)> action_;
  QTimer timer_;
};

void Type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, QString::fromUtf8(text));
  QTest::keyClick(edit, Qt::Key_Tab);
}

class LocationCommands : public test::StripWindowTest {
 protected:
  void SetUp() override {
    StripWindowTest::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(kData / "geonames/cities5000.txt") ||
        !std::filesystem::exists(kData / "tz/2026c")) {
      GTEST_SKIP() << "the shared GeoNames files and tz release are not present in " << kData;
    }
    // The data folder holds the real places and zones, as installed.
    std::filesystem::create_directories(Folder() / "geonames");
    std::filesystem::create_directories(Folder() / "tz");
    for (const char* file : {"cities5000.txt", "countryInfo.txt"}) {
      std::filesystem::create_symlink(kData / "geonames" / file, Folder() / "geonames" / file);
    }
    std::filesystem::create_directory_symlink(kData / "tz/2026c", Folder() / "tz/2026c");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    StripWindowTest::TearDown();
  }
};

TEST_F(LocationCommands, AddingTakesTheDialogsLocationAndNamesTheClockWithoutItsState) {
  TMainWindow& w = Start(WithClocks({Place("London", 51.5, 0, "Europe/London")}));
  TClock* london = w.Clocks[0];
  WhenDialogOpens accept([&](TKvViewFromDlg& dialog) {
    EXPECT_EQ(w.LocationDlg, &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Add Clock Location");
    EXPECT_TRUE(dialog.SpecialBtn->isHidden());
    EXPECT_TRUE(dialog.IsHome->isHidden());
    EXPECT_FALSE(Geonames().empty());  // read for the dialog
    // The user's country (United States) and its largest place, 5128581.
    EXPECT_EQ(dialog.City->currentText(), "NY, New York City");
    dialog.OKBtn->click();
  });
  w.AddNewClock();
  ASSERT_EQ(accept.opened, 1);
  ASSERT_EQ(w.ClockCount, 2);
  TClock* added = w.SelectedClock;
  ASSERT_NE(added, london);
  EXPECT_EQ(added->Name, "New York City");
  EXPECT_NEAR(added->Lat, 40.71427 * kDegree, 1e-6);
  EXPECT_NEAR(added->Lng, -74.00597 * kDegree, 1e-6);
  EXPECT_EQ(added->Elev, 10);
  EXPECT_EQ(added->Zone, "America/New_York");
  EXPECT_EQ(added->NowRec.Offset(), -4 * KvTime::UnitsPerHour);  // EDT on 2024-06-01
  EXPECT_EQ(w.HomeClock, london);
  EXPECT_EQ(w.LocationDlg, nullptr);
  EXPECT_TRUE(Geonames().empty());  // released again
  EXPECT_TRUE(Countries().empty());
}

TEST_F(LocationCommands, EditingMovesTheClockWithoutAnnouncingAChange) {
  TMainWindow& w = Start(WithClocks({Place("New York City", 40.71427, -74.00597, "America/New_York")}));
  QSignalSpy balloons(&w, &TMainWindow::BalloonShown);
  WhenDialogOpens edit([&](TKvViewFromDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Edit Clock Location");
    EXPECT_TRUE(dialog.SpecialBtn->isHidden());
    // Beside the strip, never over it, and on its screen.
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(dialog.frameGeometry().intersects(w.frameGeometry()));
    EXPECT_TRUE(w.screen()->availableGeometry().contains(dialog.frameGeometry().topLeft()));
    EXPECT_EQ(dialog.City->currentText(), "NY, New York City");
    // Phoenix, 5308655: 33.44838 -112.07404, elevation 331; no daylight saving.
    Type(dialog.A1Edt, "33 26 54.168 N");
    Type(dialog.A2Edt, "112 4 26.544 W");
    dialog.OKBtn->click();
  });
  w.EditThisClock();
  ASSERT_EQ(edit.opened, 1);
  TClock& clock = *w.Clocks[0];
  EXPECT_EQ(clock.Name, "Phoenix");
  EXPECT_EQ(clock.Zone, "America/Phoenix");
  EXPECT_EQ(clock.Elev, 331);
  EXPECT_EQ(clock.NowRec.Offset(), -7 * KvTime::UnitsPerHour);
  // From EDT to MST is no clock change of that place.
  w.RefreshClocks();
  EXPECT_EQ(balloons.count(), 0);
  EXPECT_TRUE(Geonames().empty());
}

TEST_F(LocationCommands, CancelChangesNothingAndReleasesThePlaces) {
  TMainWindow& w = Start(WithClocks({Place("Paris", 48.85, 2.35, "Europe/Paris")}));
  for (const bool adding : {true, false}) {
    SCOPED_TRACE(adding ? "add" : "edit");
    WhenDialogOpens cancel([&](TKvViewFromDlg& dialog) {
      Type(dialog.A1Edt, "10 0 0 S");
      dialog.CancelBtn->click();
    });
    adding ? w.AddNewClock() : w.EditThisClock();
    ASSERT_EQ(cancel.opened, 1);
    ASSERT_EQ(w.ClockCount, 1);
    EXPECT_EQ(w.Clocks[0]->Name, "Paris");
    EXPECT_EQ(w.Clocks[0]->Lat, 48.85 * kDegree);
    EXPECT_EQ(w.Clocks[0]->Zone, "Europe/Paris");
    EXPECT_TRUE(Geonames().empty());
    EXPECT_TRUE(Countries().empty());
    EXPECT_EQ(w.LocationDlg, nullptr);
  }
}

TEST_F(LocationCommands, TheAddBeyond256ClocksOpensNoDialog) {
  Settings s;
  for (int i = 0; i < 256; ++i) s.clocks.push_back(Place("", 0, i % 360 - 180, "Etc/UTC"));
  s.drawSize = 75;
  TMainWindow& w = Start(s);
  WhenDialogOpens unexpected([](TKvViewFromDlg& dialog) { dialog.reject(); });
  w.AddNewClock();
  QTest::qWait(100);
  EXPECT_EQ(unexpected.opened, 0);
  EXPECT_EQ(w.ClockCount, 256);
  EXPECT_TRUE(Countries().empty());
}

TEST_F(LocationCommands, AFirstRunOpensTheDialogAndCancelEndsTheProgram) {
  window = std::make_unique<TMainWindow>(Folder());
  QSignalSpy closed(window.get(), &TMainWindow::Closed);
  WhenDialogOpens cancel([](TKvViewFromDlg& dialog) { dialog.CancelBtn->click(); });
  window->FormShow();
  EXPECT_EQ(cancel.opened, 1);
  EXPECT_EQ(closed.size(), 1);  // at once, the strip never shown
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->ClockCount, 0);
}

TEST_F(LocationCommands, AFirstRunAcceptedShowsTheStripWithTheWelcomeBalloon) {
  window = std::make_unique<TMainWindow>(Folder());
  QSignalSpy balloons(window.get(), &TMainWindow::BalloonShown);
  WhenDialogOpens accept([](TKvViewFromDlg& dialog) { dialog.OKBtn->click(); });
  window->FormShow();
  EXPECT_EQ(accept.opened, 1);
  ASSERT_EQ(window->ClockCount, 1);
  EXPECT_EQ(window->HomeClock, window->Clocks[0]);
  EXPECT_EQ(window->SelectedClock, window->Clocks[0]);
  // Shown at once, already at the strip's size: never at a window's default size.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), window->StripSize);
  EXPECT_FALSE(window->StripBitmap.isNull());
  ASSERT_EQ(balloons.size(), 1);
  EXPECT_TRUE(balloons.first().at(1).toString().startsWith("Left-click the clock"));
  EXPECT_FALSE(window->FirstShow);
}

}  // namespace
}  // namespace horavel
