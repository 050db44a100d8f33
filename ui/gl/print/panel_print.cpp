// The panel's picture printed on one page.
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

bool TKvOpenGLPanel::PrinTKvOpenGLPanel() {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull()) {
    ReportError(QStringLiteral("Print: no printer is set up"));
    return false;
  }
  QPrinter printer(defaultPrinter, QPrinter::HighResolution);
  return PrinTKvOpenGLPanel(printer);
}

bool TKvOpenGLPanel::PrinTKvOpenGLPanel(QPrinter& printer) {
  const QImage picture = PaintedPicture();
  if (picture.isNull()) {
    ReportError(QStringLiteral("Print: Malloc Error"));
    return false;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    ReportError(QStringLiteral("Print: the printer cannot start a document"));
    return false;
  }
  // Proportional printing is by the screen's pixels an inch, which count
  // logical pixels; a picture of a high-density screen has more.
  const QSize size =
      printScale_ == pglProportional ? picture.deviceIndependentSize().toSize() : picture.size();
  const QRect target = PrintRectangle(printScale_, size, QSize(printer.width(), printer.height()),
                                      printer.logicalDpiX(), printer.logicalDpiY(), pixelsPerInch_);
  // Stretched as a plain copy of pixels, without smoothing.
  if (!target.isEmpty()) painter.drawImage(target, picture);
  if (!painter.end()) {
    ReportError(QStringLiteral("Print: the printer did not finish the document"));
    return false;
  }
  return true;
}

}  // namespace horavel
