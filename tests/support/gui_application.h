// One QApplication for a test program that draws. With an X server (the test
// runner starts Xvfb) it uses xcb; without one it falls back to Qt's offscreen
// platform, where only off-screen OpenGL (EGL, no display) is available.
#pragma once

#include <QApplication>
#include <QGuiApplication>

namespace horavel::test {

inline QApplication& GuiApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    }
    static int argc = 1;
    static char name[] = "horavel-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *application;
}

// True when windows can be shown on a real (possibly virtual) screen.
inline bool HasWindowSystem() {
  GuiApplication();
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace horavel::test
