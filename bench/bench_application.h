// The one QApplication of horavel-bench, made by the first benchmark that
// needs it: on the X display of DISPLAY, else Qt's off-screen platform.
#pragma once

#include <QApplication>

namespace horavel {

QApplication& BenchApplication();

}  // namespace horavel
