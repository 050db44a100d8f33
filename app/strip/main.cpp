// Horavel: a strip of analogue world clocks.
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "app/settings/data_folder.h"
#include "app/strip/single_instance.h"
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

  const std::filesystem::path dataFolder = horavel::DefaultDataFolder();
  horavel::SingleInstance instance(dataFolder);
  QString problem;
  const auto role = instance.Claim(problem);
  if (!problem.isEmpty()) std::fprintf(stderr, "horavel: %s\n", qPrintable(problem));
  if (role == horavel::SingleInstance::Role::Second) return 0;

  QWidget strip(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
  strip.setWindowTitle("Horavel");
  strip.resize(100, 100);
  strip.show();
  QObject::connect(&instance, &horavel::SingleInstance::RestoreRequested, &strip, [&strip] {
    strip.show();
    strip.raise();
    strip.activateWindow();
  });

  horavel::UnixSignalWatcher signalWatcher([] { QApplication::quit(); });
  return app.exec();
}
