/*
 * Builds one QApplication on the first call and keeps it. An instance made elsewhere is reused,
 * and QT_QPA_PLATFORM is chosen only when it is unset.
 */
#include "bench/bench_application.h"

namespace horavel {

QApplication& BenchApplication() {
  static QApplication* application = [] {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    }
    // These are static because QApplication keeps references to argc and argv for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "horavel-bench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace horavel
