// A strip program in the test process: its own data folder with a seeded
// settings file, and a clock that the test sets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/clock/tclock.h"
#include "app/settings/settings.h"
#include "app/strip/tmainwindow.h"
#include "engine/time/clock_source.h"
#include "tests/support/gui_application.h"

namespace horavel::test {

constexpr double kDegree = 3600.0;

inline KvTime g_testNow;
inline KvTime TestNow() {
  return g_testNow;
}

inline KvPlace Place(const char* name, double latDeg, double lngDeg, const char* zone) {
  return {latDeg * kDegree, lngDeg * kDegree, 0, zone, name};
}

// A mouse event at a point of the widget, as the window system sends it.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

class StripWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiApplication();
    if (!HasWindowSystem()) GTEST_SKIP() << "needs an X server (run the tests through scripts/run-tests)";
    ASSERT_TRUE(dataDir.isValid());
    g_testNow = KvTime::FromDateTime(2024, 6, 1, 12, 0, 0);
    SetClockSource(&TestNow);
  }
  void TearDown() override {
    window.reset();
    SetClockSource(nullptr);
  }

  std::filesystem::path Folder() const { return dataDir.path().toStdString(); }
  std::filesystem::path SettingsPath() const { return Folder() / "tz.ini"; }

  void WriteSettings(const Settings& settings) {
    std::string error;
    ASSERT_TRUE(settings.Save(SettingsPath(), error)) << error;
  }

  Settings WithClocks(std::vector<KvPlace> clocks, int home = 0, int sort = 0) {
    Settings s;
    s.x = 40;
    s.y = 50;
    s.sort = sort;
    s.clocks = std::move(clocks);
    s.home = home;
    return s;
  }

  // Makes the window and shows it as the program does at start.
  TMainWindow& Start(const Settings& settings) {
    WriteSettings(settings);
    window = std::make_unique<TMainWindow>(Folder());
    window->FormShow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->RefreshClocks();
    return *window;
  }

  // The clocks' names in strip order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < window->ClockCount; ++i) names.push_back(window->Clocks[i]->Name);
    return names;
  }

  QTemporaryDir dataDir;
  std::unique_ptr<TMainWindow> window;
};

}  // namespace horavel::test
