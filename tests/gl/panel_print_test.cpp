// Printing the panel's picture: where it lands on the page, and a real print
// to a PDF file read back through Ghostscript.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gl/printed_page.h"
#include "tests/support/gui_application.h"
#include "ui/gl/print_layout.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

// No test may reach a real printer: the printing system (CUPS) is pointed at
// a server that does not exist before anything asks it for printers.
[[maybe_unused]] const bool kNoPrintingSystem = [] {
  setenv("CUPS_SERVER", "/nonexistent/horavel-test-cups.sock", 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  return true;
}();

TEST(PrintRectangle, PlacesThePictureAsTheScaleSays) {
  // Margins are 0.18 inch: 54 printer pixels at 300 dots an inch, 108 at
  // 600. The expected sizes are worked by hand from the rules.
  struct Row {
    const char* name;
    TOpenGLPrintScale scale;
    QSize picture, page;
    int dpiX, dpiY, pixelsPerInch;
    QRect expected;
    int storedPixelsPerInch;
  };
  const Row rows[] = {
      // Available 2892 x 1892: the height limits, 1892 / 3000 = 0.6307, and
      // 4000 x 0.6307 = 2522.7 (a whole-number factor would be 0).
      {"fit: larger than the page",
       pglPrintToFit,
       {4000, 3000},
       {3000, 2000},
       300,
       300,
       96,
       {54, 54, 2523, 1892},
       96},
      // The width limits, 2892 / 100 = 28.92 (a whole-number factor would be
      // 189, 18900 pixels wide).
      {"fit: long and low", pglPrintToFit, {100, 10}, {3000, 2000}, 300, 300, 96, {54, 54, 2892, 289}, 96},
      // A4 at 300 dots an inch, upright: 2372 / 400 = 5.93, 300 x 5.93 = 1779.
      {"fit: upright page", pglPrintToFit, {400, 300}, {2480, 3508}, 300, 300, 96, {54, 54, 2372, 1779}, 96},
      {"fit: nothing to print", pglPrintToFit, {0, 0}, {3000, 2000}, 300, 300, 96, {}, 96},
      {"fit: margins larger than the page", pglPrintToFit, {40, 20}, {100, 100}, 300, 300, 96, {}, 96},
      // 192 screen pixels at 96 an inch are 2 inches: 600 printer pixels.
      {"proportional", pglProportional, {192, 96}, {2480, 3508}, 300, 300, 96, {54, 54, 600, 300}, 96},
      {"proportional, 0 an inch taken as 96",
       pglProportional,
       {192, 96},
       {2480, 3508},
       300,
       300,
       0,
       {54, 54, 600, 300},
       96},
      {"proportional, negative taken as 96",
       pglProportional,
       {192, 96},
       {2480, 3508},
       300,
       300,
       -5,
       {54, 54, 600, 300},
       96},
      {"proportional, 192 an inch",
       pglProportional,
       {192, 96},
       {2480, 3508},
       300,
       300,
       192,
       {54, 54, 300, 150},
       192},
      {"proportional, unequal dots",
       pglProportional,
       {192, 96},
       {4960, 14032},
       600,
       1200,
       96,
       {108, 216, 1200, 1200},
       96},
      {"none", pglNone, {192, 96}, {2480, 3508}, 300, 300, 0, {54, 54, 192, 96}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int pixelsPerInch = row.pixelsPerInch;
    EXPECT_EQ(PrintRectangle(row.scale, row.picture, row.page, row.dpiX, row.dpiY, pixelsPerInch),
              row.expected);
    EXPECT_EQ(pixelsPerInch, row.storedPixelsPerInch);
  }
}

class PanelPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    // 40 x 20 pixels: the left half red, the right half blue.
    panel_.SetSize(40, 20);
    panel_.OnPaint = [](TKvOpenGLPanel* p) {
      ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
      glClearColor(0, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 20, 20);
      glClearColor(1, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    };
    panel_.OnError = [this](TKvOpenGLPanel* p) { errors_.push_back(p->ErrorText.toStdString()); };
  }
  QString Pdf(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
  QTemporaryDir folder_;
  std::vector<std::string> errors_;
};

constexpr QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);

TEST_F(PanelPrint, APrintedPageHoldsThePictureWhereTheScaleSays) {
  // To fit, on A4 at 72 dots an inch (595 x 842): margins of 12, 571 wide,
  // the height halved to about 286.
  panel_.SetOpenGLPrintScale(pglPrintToFit);
  auto printer = test::PdfPrinter(Pdf("fit.pdf"));
  ASSERT_TRUE(panel_.PrinTKvOpenGLPanel(*printer));
  printer.reset();  // the file is complete
  QImage page = test::RenderedPage(Pdf("fit.pdf"));
  ASSERT_FALSE(page.isNull());
  struct Probe {
    QPoint at;
    QRgb colour;
  };
  for (const Probe& probe : {Probe{{150, 150}, kRed}, Probe{{450, 150}, kBlue}, Probe{{20, 20}, kRed},
                             Probe{{575, 290}, kBlue}, Probe{{6, 150}, kWhite}, Probe{{590, 150}, kWhite},
                             Probe{{300, 6}, kWhite}, Probe{{300, 305}, kWhite}}) {
    SCOPED_TRACE(std::to_string(probe.at.x()) + ", " + std::to_string(probe.at.y()));
    EXPECT_TRUE(test::Near(page.pixel(probe.at), probe.colour)) << std::hex << page.pixel(probe.at);
  }

  // Proportional at 0 pixels an inch, taken as 96: 40 x 20 screen pixels are
  // 30 x 15 printer pixels at 72 dots an inch.
  panel_.SetOpenGLPrintScale(pglProportional);
  panel_.SetOpenGLPixelsPerInch(0);
  printer = test::PdfPrinter(Pdf("proportional.pdf"));
  ASSERT_TRUE(panel_.PrinTKvOpenGLPanel(*printer));
  printer.reset();
  EXPECT_EQ(panel_.PixelsPerInch(), 96);
  page = test::RenderedPage(Pdf("proportional.pdf"));
  ASSERT_FALSE(page.isNull());
  for (const Probe& probe :
       {Probe{{18, 18}, kRed}, Probe{{36, 18}, kBlue}, Probe{{46, 18}, kWhite}, Probe{{18, 31}, kWhite}}) {
    SCOPED_TRACE(std::to_string(probe.at.x()) + ", " + std::to_string(probe.at.y()));
    EXPECT_TRUE(test::Near(page.pixel(probe.at), probe.colour)) << std::hex << page.pixel(probe.at);
  }
  EXPECT_TRUE(errors_.empty());
}

// A context the driver refuses (a buffer beyond any size it offers).
TEST_F(PanelPrint, APanelWithoutAContextHasNoPictureToPrintOrSave) {
  panel_.SetSize(1000000, 4);
  auto printer = test::PdfPrinter(Pdf("none.pdf"));
  EXPECT_FALSE(panel_.PrinTKvOpenGLPanel(*printer));
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_.back(), "Print: Malloc Error");
  errors_.clear();
  EXPECT_FALSE(panel_.SaveOpenGLPanelToFile(Pdf("none.bmp")));
  EXPECT_EQ(errors_, std::vector<std::string>{"SaveOpenGLPanelToFile:the panel has no picture"});
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(PanelPrint, WithoutAPrinterPrintingSaysSo) {
  EXPECT_FALSE(panel_.PrinTKvOpenGLPanel());
  EXPECT_EQ(errors_, std::vector<std::string>{"Print: no printer is set up"});
}

}  // namespace
}  // namespace horavel
