#include "app/render/start_gui.h"

#include <QApplication>
#include <cstdio>

namespace horavel {

namespace {

// Qt's chatter (debug notes, warnings about the environment) would break the
// command line's rule of one line on standard error for a failure.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "horavel-cli: %s\n", qPrintable(message));
}

}  // namespace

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

}  // namespace horavel
