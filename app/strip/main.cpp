// Horavel: a strip of analogue world clocks.
#include <QApplication>
#include <QWidget>

#include "app/strip/unix_signals.h"

int main(int argc, char** argv) {
  // The strip places itself and stays on top, which Wayland does not allow
  // clients to do: run through XWayland unless the user chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Horavel");
  QApplication::setQuitOnLastWindowClosed(false);

  QWidget strip(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
  strip.setWindowTitle("Horavel");
  strip.resize(100, 100);
  strip.show();

  horavel::UnixSignalWatcher signalWatcher([] { QApplication::quit(); });
  return app.exec();
}
