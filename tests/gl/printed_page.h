// Printing to a PDF file and seeing the page as Ghostscript (a real peer,
// installed by scripts/install-deps) renders it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace horavel::test {

// Dots an inch of the PDF printer, and of the rendered page: one printer
// pixel is one pixel of the picture Ghostscript makes.
inline constexpr int kPrinterDpi = 72;

// An A4 page without margins of its own, its printable area the whole sheet.
inline std::unique_ptr<QPrinter> PdfPrinter(const QString& file) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(file);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageOrientation(QPageLayout::Portrait);
  printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  printer->setResolution(kPrinterDpi);
  return printer;
}

// The first page of the PDF file as Ghostscript draws it at kPrinterDpi.
inline QImage RenderedPage(const QString& pdf) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  EXPECT_FALSE(gs.isEmpty()) << "Ghostscript is missing: run scripts/install-deps";
  if (gs.isEmpty()) return {};
  const QString png = pdf + QStringLiteral(".png");
  QProcess process;
  process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=png16m"),
                     QStringLiteral("-r%1").arg(kPrinterDpi), QStringLiteral("-dFirstPage=1"),
                     QStringLiteral("-dLastPage=1"), QStringLiteral("-sOutputFile=") + png, pdf});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QImage(png);
}

// True when the colours differ by at most tolerance in every channel.
inline bool Near(QRgb a, QRgb b, int tolerance = 12) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace horavel::test
