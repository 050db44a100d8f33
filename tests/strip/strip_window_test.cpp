// The strip program in the test process, driven through its window, mouse
// and menus with the time set by the test.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/strip/autostart.h"
#include "app/strip/window_shape.h"
#include "tests/strip/strip_window_support.h"

namespace horavel {
namespace {

using test::Place;
using test::StripWindowTest;

// Reads the whole file as raw bytes with no text conversion, so the settings file's encoding can
// be checked. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using test::SendMouse;

TEST_F(StripWindowTest, FirstShowLaysOutTheClocksFromTheSettings) {
  // Four clocks of the default size, with home at index 1, which is Tokyo. Four cells of 100 give
  // 400x100, and the position 40,50 comes from WithClocks.
  TMainWindow& w = Start(WithClocks(
      {Place("London", 51.5, -0.13, "Europe/London"), Place("Tokyo", 35.7, 139.7, "Asia/Tokyo"),
       Place("New York", 40.7, -74, "America/New_York"), Place("", -33.9, 151.2, "Australia/Sydney")},
      1));
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.FirstShow);
  EXPECT_TRUE(w.SecondsTimer->isActive());
  EXPECT_FALSE(w.TZDownloadTimer->isActive());
  EXPECT_EQ(w.size(), QSize(400, 100));
  EXPECT_EQ(w.pos(), QPoint(40, 50));
  EXPECT_EQ(w.StripBitmap.size(), QSize(400, 100));
  EXPECT_EQ(w.HomeClock, w.Clocks[1]);
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  EXPECT_TRUE(w.windowFlags() & Qt::Tool);
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  // The tray hint: the home clock's date, time, abbreviation and place.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The locale is set before the refresh so that the tray text is rebuilt in its US form. At the
  // test's 12:00 UTC, Tokyo shows 9:00 PM.
  w.RefreshClocks();
  EXPECT_EQ(w.TrayIcon1->toolTip(), "Sat 6/1/24  9:00:00 PM JST  (Tokyo)");

  // Horizontal1Click turns the row into a 100x400 column. The size items then change the cell: 4 x
  // 75 = 300 and 4 x 134 = 536.
  w.Horizontal1Click();
  EXPECT_EQ(w.size(), QSize(100, 400));
  w.SmallClick();
  EXPECT_EQ(w.size(), QSize(75, 300));
  w.Large1Click();
  EXPECT_EQ(w.size(), QSize(134, 536));
  // The default locale is process-wide, so it is set back to C for the tests that follow.
  QLocale::setDefault(QLocale::c());
}

TEST_F(StripWindowTest, TheSecondsTimerFiresJustAfterTheNextWholeSecond) {
  // 0.3 s into a second: the next tick comes 0.7 s later, not a second later.
  test::g_testNow = KvTime::FromDateTime(2024, 6, 1, 12, 0, 0.3);
  WriteSettings(WithClocks({Place("A", 0, 0, "Etc/UTC")}));
  window = std::make_unique<TMainWindow>(Folder());
  window->FormShow();
  // remainingTime is in milliseconds. At 0.3 s into a second the tick is due after about 700 ms;
  // the bounds allow 10 ms over, and under for the time spent starting the window.
  const int remaining = window->SecondsTimer->remainingTime();
  EXPECT_GT(remaining, 500);
  EXPECT_LE(remaining, 710);
}

TEST_F(StripWindowTest, SortOrdersIncludingThePivotAroundHome) {
  TMainWindow& w =
      Start(WithClocks({Place("Tokyo", 35.7, 139, "Asia/Tokyo"), Place("London", 51.5, 0, "Europe/London"),
                        Place("New York", 40.7, -75, "America/New_York")},
                       0, 3));
  // With sort 3 in the settings and Tokyo as home, London lies 139° west of home and stays west,
  // while New York lies 214° west and goes to the east end.
  EXPECT_EQ(Names(), (std::vector<std::string>{"London", "Tokyo", "New York"}));
  w.SortClocksWestToEast();
  EXPECT_EQ(Names(), (std::vector<std::string>{"New York", "London", "Tokyo"}));
  // At 12:00 UTC, time order matches west to east here.
  w.SortClocksByTime();  // 08:00, 13:00, 21:00
  EXPECT_EQ(Names(), (std::vector<std::string>{"New York", "London", "Tokyo"}));
  w.SortAlphabetical1Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"London", "New York", "Tokyo"}));
  // Manual keeps the last order and does not redraw.
  w.SortManual1Click();
  // Manual mode is stored as 0, and the later refresh keeps the alphabetical order.
  EXPECT_EQ(w.SortMode, 0);
  w.RefreshClocks();
  EXPECT_EQ(Names(), (std::vector<std::string>{"London", "New York", "Tokyo"}));
}

TEST_F(StripWindowTest, KeysMoveTheSelectionAndOpenTheMenuAtTheSelectedClock) {
  TMainWindow& w = Start(WithClocks({Place("A", 0, 0, "Etc/UTC"), Place("B", 0, 10, "Etc/UTC"),
                                     Place("C", 0, 20, "Etc/UTC")}));
  w.SelectedClock = w.Clocks[0];
  QTest::keyClick(&w, Qt::Key_Right);
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  QTest::keyClick(&w, Qt::Key_Right);
  QTest::keyClick(&w, Qt::Key_Right);  // stays on the last clock
  EXPECT_EQ(w.SelectedClock, w.Clocks[2]);
  QTest::keyClick(&w, Qt::Key_Left);
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  QTest::keyClick(&w, Qt::Key_Up);  // across a row, Up does nothing
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  QTest::keyClick(&w, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(w.PopupMenu1->isVisible());
  // Shift+F10 opens the menu at the centre of the selected clock, clock 1, whose cell spans x 100
  // to 200. Two pixels of slack are allowed for the menu's placement.
  const QPoint middle = w.mapToGlobal(QPoint(150, 50));
  EXPECT_LE((w.PopupMenu1->pos() - middle).manhattanLength(), 2);
  w.PopupMenu1->hide();
  // Escape gives the keyboard away; the clock stays selected.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_Escape);
  // The window loses activation only later, through the window system, so the test waits up to
  // three seconds for it.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.isActiveWindow(); }, 3000));
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  // The either/or items are radio items.
  EXPECT_NE(w.SortByTime1->actionGroup(), nullptr);
  EXPECT_TRUE(w.SortByTime1->actionGroup()->isExclusive());
  EXPECT_EQ(w.Small->actionGroup(), w.Large1->actionGroup());
}

TEST_F(StripWindowTest, PressSelectsAndADragPastTheEdgeLeavesOneSquareOnTheDesktop) {
  TMainWindow& w = Start(WithClocks({Place("A", 0, 0, "Etc/UTC"), Place("B", 0, 10, "Etc/UTC"),
                                     Place("C", 0, 20, "Etc/UTC"), Place("D", 0, 30, "Etc/UTC")}));
  // A right-button press and release at x=250 fall in the third square, clock 2.
  SendMouse(&w, QEvent::MouseButtonPress, {250, 50}, Qt::RightButton, Qt::RightButton);
  SendMouse(&w, QEvent::MouseButtonRelease, {250, 50}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(w.SelectedClock, w.Clocks[2]);
  // Below the squares (a vertical strip's width) selects nothing.
  w.Horizontal1Click();
  // In the 100x400 column, y=399 is the last pixel row of the fourth cell.
  SendMouse(&w, QEvent::MouseButtonPress, {50, 399}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(w.SelectedClock, w.Clocks[3]);
  w.Horizontal1Click();

  // Drags are judged against the virtual desktop, which spans all screens together.
  const QRect desktop = w.screen()->virtualGeometry();
  SendMouse(&w, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(w.SelectedClock, w.Clocks[0]);
  const QPoint far(desktop.right() + 3000, w.mapToGlobal(QPoint(50, 50)).y());
  // Events take window-local points, so the far global point is made local by subtracting the
  // position of the frameless window.
  SendMouse(&w, QEvent::MouseMove, far - w.pos(), Qt::NoButton, Qt::LeftButton);
  SendMouse(&w, QEvent::MouseButtonRelease, far - w.pos(), Qt::LeftButton, Qt::NoButton);
  // QTRY_COMPARE waits for the move to land. It should leave only the first 100-pixel square of
  // the 400-wide strip at the desktop's right edge.
  QTRY_COMPARE(w.pos().x(), desktop.left() + desktop.width() - 100);
  EXPECT_EQ(w.pos().y(), 50);

  // With the time in the label, a press on a clock's line selects it, and a
  // drag past the foot leaves the whole cell, its line included, in sight.
  w.TimeInLabel1Click();
  // Four cells of 100x114, each with its time line underneath.
  ASSERT_EQ(w.size(), QSize(400, 114));
  SendMouse(&w, QEvent::MouseButtonPress, {250, 110}, Qt::RightButton, Qt::RightButton);
  SendMouse(&w, QEvent::MouseButtonRelease, {250, 110}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(w.SelectedClock, w.Clocks[2]);
  SendMouse(&w, QEvent::MouseButtonPress, {50, 110}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(w.SelectedClock, w.Clocks[0]);
  const QPoint below(w.mapToGlobal(QPoint(50, 110)).x(), desktop.bottom() + 3000);
  SendMouse(&w, QEvent::MouseMove, below - w.pos(), Qt::NoButton, Qt::LeftButton);
  SendMouse(&w, QEvent::MouseButtonRelease, below - w.pos(), Qt::LeftButton, Qt::NoButton);
  // The strip comes back up until its 114-high cell, time line included, ends at the desktop's
  // bottom.
  QTRY_COMPARE(w.pos().y(), desktop.top() + desktop.height() - 114);
}

TEST_F(StripWindowTest, HintsShowTimeAbbreviationAndWithSmallClocksTheDifferenceFromHome) {
  // Kolkata is at UTC+5:30 and London at UTC+1 in summer, so at 12:00 UTC they show 17:30 and
  // 13:00, 4h 30m apart.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  TMainWindow& w = Start(
      WithClocks({Place("London", 51.5, 0, "Europe/London"), Place("Kolkata", 22.6, 88.4, "Asia/Kolkata")}));
  SendMouse(&w, QEvent::MouseMove, {150, 50}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.toolTip(), "Sat 01/06/2024  17:30:00 IST");
  w.SmallClick();
  // With Small clocks the cells are 75 wide, so x=100 falls on Kolkata and x=10 on London. Only
  // the small hint adds the difference from home.
  SendMouse(&w, QEvent::MouseMove, {100, 30}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.toolTip(), "Sat 01/06/2024  17:30:00 IST (+4h 30m)");
  SendMouse(&w, QEvent::MouseMove, {10, 30}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.toolTip(), "Sat 01/06/2024  13:00:00 BST");
  QLocale::setDefault(QLocale::c());
}

TEST_F(StripWindowTest, AChangeIsAnnouncedOnceNamingTheClocksFromTheRight) {
  // The clock starts two seconds before the step at which both European zones here change their
  // offset, while Tokyo's stays the same.
  test::g_testNow = KvTime::FromDateTime(2024, 3, 31, 0, 59, 58);
  TMainWindow& w =
      Start(WithClocks({Place("London", 51.5, 0, "Europe/London"), Place("Tokyo", 35.7, 139.7, "Asia/Tokyo"),
                        Place("Lisbon", 38.7, -9.1, "Europe/Lisbon")}));
  QSignalSpy balloons(&w, &TMainWindow::BalloonShown);
  test::g_testNow = KvTime::FromDateTime(2024, 3, 31, 0, 59, 59);
  // The refresh at 00:59:59 finds no changed offset, so nothing is announced yet.
  w.RefreshClocks();
  EXPECT_EQ(balloons.count(), 0);
  test::g_testNow = KvTime::FromDateTime(2024, 3, 31, 1, 0, 0);
  w.RefreshClocks();
  ASSERT_EQ(balloons.count(), 1);
  EXPECT_EQ(balloons[0][0].toString(), "Horavel");
  // Names are read from the strip's right end, which is why Lisbon, third in the settings, comes
  // before London, first.
  EXPECT_EQ(balloons[0][1].toString(), "Your clocks have been adjusted in: Lisbon, London");
  test::g_testNow = KvTime::FromDateTime(2024, 3, 31, 1, 0, 1);
  w.RefreshClocks();
  // One second later the offsets are unchanged, so the same change is not announced again.
  EXPECT_EQ(balloons.count(), 1);
}

TEST_F(StripWindowTest, MenuCheckMarksFollowTheSettings) {
  // The settings are home 1 and sort 4. The values below are checked through the menu's marks:
  // opacity 64 checks O25, skyband 2 checks CCWMotion1, and draw size 75 checks Small.
  Settings s = WithClocks({Place("A", 0, 0, "Etc/UTC"), Place("B", 0, 10, "Etc/UTC")}, 1, 4);
  s.skyband = 2;
  s.drawSize = 75;
  s.opacity = 64;
  s.stayOnTop = false;
  s.autoStart = true;
  s.horizontal = false;
  TMainWindow& w = Start(s);
  w.PopupMenu1Popup();
  struct Mark {
    QAction* item;
    bool checked;
  } marks[] = {
      {w.Home1, true},
      {w.Horizontal1, false},
      {w.SortByTime1, false},
      {w.SortAlphabetical1, true},
      {w.HideSkyband, false},
      {w.CCWMotion1, true},
      {w.Small, true},
      {w.Medium1, false},
      {w.O25, true},
      {w.Opaque, false},
      {w.StayonTop1, false},
      {w.AutoStart1, true},
      {w.UpdateTimezones, false},
      {w.Details1, false},
      {w.TimeInLabel1, false},
  };
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.item->objectName().toStdString());
    EXPECT_EQ(m.item->isChecked(), m.checked);
  }
  EXPECT_FALSE(w.SortManual1->isVisible());
  EXPECT_EQ(w.StayonTop1->toolTip(), "Keep Clocks Above Other Windows");
  EXPECT_EQ(w.PopupMenu1->defaultAction(), w.Details1);

  // Through the menu itself, as the user picks an item.
  w.PopupMenu1->popup(w.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.PopupMenu1));
  // The click goes to the item's centre in the menu's own coordinates. Two clocks of 75 in a row
  // then make 150x75.
  QTest::mouseClick(w.PopupMenu1, Qt::LeftButton, {}, w.PopupMenu1->actionGeometry(w.Horizontal1).center());
  EXPECT_TRUE(w.Horizontal);
  EXPECT_EQ(w.size(), QSize(150, 75));
  w.PopupMenu1Popup();
  EXPECT_TRUE(w.Horizontal1->isChecked());
  w.StayonTop1Click();
  EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.isVisible());
  w.HideClocks1Click();
  w.HideClocks1Click();
  // The stay-on-top flag is read from the window handle, and read again after a hide and a show,
  // which must keep it.
  EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  w.StayonTop1Click();
  EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(StripWindowTest, HideAndShowFromTheTrayMenu) {
  TMainWindow& w = Start(WithClocks({Place("A", 0, 0, "Etc/UTC")}));
  w.PopupMenu2Popup();
  EXPECT_EQ(w.HideClocks2->text(), "Hide Clocks");
  w.HideClocks2->trigger();
  EXPECT_FALSE(w.isVisible());
  w.PopupMenu2Popup();
  // The tray item's text follows the strip: Hide Clocks while it is shown, Show Clocks while it is
  // hidden.
  EXPECT_EQ(w.HideClocks2->text(), "Show Clocks");
  w.HideClocks1Click();
  EXPECT_TRUE(w.isVisible());
  w.HideClocks1Click();
  w.RestoreStrip();  // what a second start asks for
  EXPECT_TRUE(w.isVisible());
}

TEST_F(StripWindowTest, RemovingClocksMovesSelectionAndHomeAndTheLastEndsTheProgram) {
  TMainWindow& w = Start(WithClocks(
      {Place("A", 0, 0, "Etc/UTC"), Place("B", 0, 10, "Etc/UTC"), Place("C", 0, 20, "Etc/UTC")}, 1));
  QSignalSpy closed(&w, &TMainWindow::Closed);
  w.SelectedClock = w.Clocks[1];  // the middle one, also home
  // Removing the middle clock, which is both selected and home, passes both roles to C, now at
  // index 1.
  w.DeleteThisClock();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(w.SelectedClock, w.Clocks[1]);
  EXPECT_EQ(w.HomeClock, w.Clocks[1]);
  // Removing the last clock in the order selects the new last clock, A.
  w.DeleteThisClock();  // the last one: the new last is selected
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(w.SelectedClock, w.Clocks[0]);
  EXPECT_EQ(closed.count(), 0);
  w.Home1Click();
  EXPECT_EQ(w.HomeClock, w.Clocks[0]);
  w.DeleteThisClock();
  // Removing the only clock closes the program, and the saved settings then list no clocks.
  EXPECT_EQ(closed.count(), 1);
  const Settings saved = Settings::Load(SettingsPath());
  EXPECT_TRUE(saved.clocks.empty());
}

TEST_F(StripWindowTest, SettingsAreSavedOnExitWithWhatTheStripDoesNotOwn) {
  Settings s =
      WithClocks({Place("Oslo", 59.9, 10.75, "Europe/Oslo"), Place("Lima", -12, -77, "America/Lima")}, 1);
  // The strip never changes ftpHost or helpUrl, yet both must come back from the saved file
  // exactly as seeded.
  s.ftpHost = "127.0.0.1";
  s.helpUrl = "http://127.0.0.1:9";
  TMainWindow& w = Start(s);
  w.O50Click();
  w.CWMotion1Click();
  w.TimeInLabel1Click();
  w.move(123, 45);
  QSignalSpy closed(&w, &TMainWindow::Closed);
  w.Exit1Click();
  EXPECT_EQ(closed.count(), 1);
  const std::string bytes = ReadFile(SettingsPath());
  ASSERT_GE(bytes.size(), 2u);
  // The file must start with the bytes FF FE, the UTF-16 little-endian byte order mark.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  Settings saved = Settings::Load(SettingsPath());
  EXPECT_EQ(saved.x, 123);
  EXPECT_EQ(saved.y, 45);
  // O50 stores 128 and CWMotion1 stores skyband 1. Home comes back as the index of Lima.
  EXPECT_EQ(saved.opacity, 128);
  EXPECT_EQ(saved.skyband, 1);
  EXPECT_TRUE(saved.labelTime);
  EXPECT_EQ(saved.ftpHost, "127.0.0.1");
  EXPECT_EQ(saved.helpUrl, "http://127.0.0.1:9");
  ASSERT_EQ(saved.clocks.size(), 2u);
  EXPECT_EQ(saved.clocks[saved.home].Name, "Lima");
}

// A settings file that cannot be read is moved aside (said once in a
// balloon) and the strip starts with the defaults; an empty one holds
// nothing to keep and is saved over.
TEST_F(StripWindowTest, AnUnreadableSettingsFileIsMovedAsideAndAnEmptyOneSavedOver) {
  for (const std::string& content : {std::string("\x01\x02 not a settings file"), std::string()}) {
    SCOPED_TRACE(content.empty() ? "empty" : "unreadable");
    // Any aside file left by an earlier pass is removed first, so the checks below see only this
    // pass's result.
    std::filesystem::remove(SettingsPath().string() + ".unreadable");
    {
      std::ofstream out(SettingsPath(), std::ios::binary);
      out << content;
    }
    window = std::make_unique<TMainWindow>(Folder());
    QSignalSpy balloons(window.get(), &TMainWindow::BalloonShown);
    // Without clocks the first show asks for a location; the user cancels.
    QTimer cancel;
    // With no clocks, FormShow opens the location dialog in a modal loop. This timer rejects
    // whatever modal dialog is open so that FormShow can return.
    QObject::connect(&cancel, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    cancel.start(10);
    window->FormShow();
    window->TrayIcon1->show();
    // The tray icon is shown and any pending notice requested before exit; the balloon count below
    // is taken from this.
    window->ShowPendingNotice();
    window->Exit1Click();
    // The search passes length 8 so that the NUL bytes of the UTF-16 "[TZ]" header are part of the
    // pattern. A plain C-string search would stop at the first NUL.
    EXPECT_NE(ReadFile(SettingsPath()).find("[\0T\0Z\0]", 0, 8), std::string::npos);  // saved
    const std::string aside = SettingsPath().string() + ".unreadable";
    if (content.empty()) {
      EXPECT_FALSE(std::filesystem::exists(aside));
      EXPECT_EQ(balloons.count(), 0);
    } else {
      // The aside file holds the unreadable bytes unchanged, and the balloon names its path.
      EXPECT_EQ(ReadFile(aside), content);
      ASSERT_EQ(balloons.count(), 1);
      EXPECT_TRUE(balloons[0][1].toString().contains(QString::fromStdString(aside)));
    }
    window.reset();
  }
}

TEST_F(StripWindowTest, AutoStartWritesAndRemovesTheEntry) {
  QTemporaryDir config;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME is pointed at a temporary folder so that the autostart entry is written there.
  // The old value is put back at the end.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  TMainWindow& w = Start(WithClocks({Place("A", 0, 0, "Etc/UTC")}));
  w.AutoStart1Click();
  EXPECT_TRUE(w.AutoStart);
  const std::string entry = ReadFile(AutostartEntryPath());
  // The entry's Exec line must hold the running program's path in double quotes.
  EXPECT_NE(entry.find("Exec=\"" + QApplication::applicationFilePath().toStdString() + "\"\n"),
            std::string::npos);
  w.SaveSettings();
  EXPECT_TRUE(Settings::Load(SettingsPath()).autoStart);
  w.AutoStart1Click();
  EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
  w.SaveSettings();
  EXPECT_FALSE(Settings::Load(SettingsPath()).autoStart);
  qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(StripWindowTest, TheLimitOfClocksIsKept) {
  Settings s;
  // 256 clocks at the small size, with longitudes running from -180 up to 75 as i - 180.
  for (int i = 0; i < 256; ++i) s.clocks.push_back(Place("", 0, i % 360 - 180, "Etc/UTC"));
  s.home = 0;
  s.drawSize = 75;
  TMainWindow& w = Start(s);
  EXPECT_EQ(w.ClockCount, 256);
  w.AddNewClock();  // only beeps
  EXPECT_EQ(w.ClockCount, 256);
}

TEST_F(StripWindowTest, WithoutACompositorTheWindowTakesTheClocksShape) {
  if (WindowShape::CompositorRunning()) GTEST_SKIP() << "a compositing manager blends the strip";
  TMainWindow& w = Start(WithClocks({Place("A", 0, 0, "Etc/UTC"), Place("B", 0, 10, "Etc/UTC")}));
  const QRegion shape = w.mask();
  EXPECT_FALSE(shape.isEmpty());
  // With no compositor, the window's mask follows the painted clocks: the square's corner is left
  // out and each face is kept in.
  EXPECT_FALSE(shape.contains(QPoint(1, 1)));    // the square's transparent corner
  EXPECT_TRUE(shape.contains(QPoint(50, 40)));   // the face
  EXPECT_TRUE(shape.contains(QPoint(150, 40)));  // the second face
}

// A picture for a high-density screen gives the shape in logical pixels:
// a disc of radius 40 drawn at twice the density keeps radius 40.
TEST(WindowShapeTest, APictureAtTwiceTheDensityShapesTheWindowInLogicalPixels) {
  test::GuiApplication();
  if (WindowShape::CompositorRunning()) GTEST_SKIP() << "a compositing manager blends the strip";
  QWidget window;
  window.resize(100, 100);
  // A 200x200 picture at ratio 2 is 100x100 logical. The disc of radius 80 around 100,100 becomes
  // radius 40 around 50,50, so its top lies at y=10 and its right edge at x=90, with one pixel of
  // slack.
  QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(100, 100), 80, 80);
  }
  picture.setDevicePixelRatio(2);
  WindowShape shape(&window);
  shape.Update(picture);
  const QRegion mask = window.mask();
  EXPECT_TRUE(mask.contains(QPoint(50, 50)));
  EXPECT_TRUE(mask.contains(QPoint(50, 12)));   // inside the disc's top
  EXPECT_FALSE(mask.contains(QPoint(50, 5)));   // above it
  EXPECT_FALSE(mask.contains(QPoint(8, 8)));    // the corner
  EXPECT_LE(mask.boundingRect().right(), 91);
}

// The bounding shape's rectangles of a window as the X server holds them
// (the SHAPE extension's GetRectangles), or -1 when it cannot tell.
int ShapeRectangleCountOnServer(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr) return -1;
  // The SHAPE extension is looked up by name. xcb_send_request needs two iovecs before the data
  // for its own use, hence parts + 2.
  static xcb_extension_t shape = {"SHAPE", 0};
  const auto id = static_cast<std::uint32_t>(window.winId());
  // The first four bytes are the request header, which xcb fills in. The window id goes at byte 4,
  // and the shape kind, 0, at byte 8.
  std::uint8_t bytes[12] = {};
  std::memcpy(bytes + 4, &id, 4);  // the window, then the bounding kind (0)
  iovec parts[3] = {{}, {}, {bytes, sizeof bytes}};
  const xcb_protocol_request_t protocol{1, &shape, 8, 0};
  const unsigned sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
  xcb_generic_error_t* error = nullptr;
  auto* reply = static_cast<std::uint8_t*>(xcb_wait_for_reply(c, sequence, &error));
  // Any error is freed, and a missing reply reports -1.
  free(error);
  if (reply == nullptr) return -1;
  std::uint32_t count = 0;
  // The reply's rectangle count is the 32-bit value at byte 8.
  std::memcpy(&count, reply + 8, 4);
  free(reply);
  return static_cast<int>(count);
}

// A long strip's shape takes more rectangles than X accepts in one request
// (the letters of many labels): it goes in pieces, the server holds all of
// them, and a later small shape replaces it whole.
TEST(WindowShapeTest, AShapeOfMoreRectanglesThanOneRequestHoldsReachesTheServerWhole) {
  test::GuiApplication();
  if (WindowShape::CompositorRunning()) GTEST_SKIP() << "a compositing manager blends the strip";
  QWidget window;
  window.setAttribute(Qt::WA_TranslucentBackground);
  window.resize(400, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Every other pixel of every row opaque: one rectangle each, 40,000.
  QImage picture(400, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  // Every other pixel is opaque, with the start shifted by one on odd rows. That gives 200 opaque
  // pixels per row, none touching another in its row, and 200 rows make 40,000 rectangles.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = (y % 2); x < picture.width(); x += 2) picture.setPixel(x, y, 0xFFFFFFFF);
  }
  WindowShape shape(&window);
  shape.Update(picture);
  EXPECT_EQ(ShapeRectangleCountOnServer(window), 40000);
  QImage small(400, 200, QImage::Format_ARGB32_Premultiplied);
  small.fill(Qt::transparent);
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 30; ++x) small.setPixel(x, y, 0xFFFFFFFF);
  }
  // The 20x10 block must replace the earlier shape whole, leaving a single rectangle both on the
  // server and as the mask.
  shape.Update(small);
  EXPECT_EQ(ShapeRectangleCountOnServer(window), 1);
  EXPECT_EQ(window.mask(), QRegion(10, 10, 20, 10));
}

}  // namespace
}  // namespace horavel
