// Texture pixels from pictures and from JPEG files.
#include "ui/gl/bmptexture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/gui_application.h"

namespace horavel {
namespace {

// 3 x 2 pixels, each its own colour; the top row is red, green, blue.
QImage SmallPicture() {
  // Format_ARGB32 lets the bottom-right pixel carry an alpha of 100, so the test can show that
  // alpha is dropped.
  QImage picture(3, 2, QImage::Format_ARGB32);
  // Indexed as colours[y][x], so the first inner list is the top row (y = 0) and the second is the
  // bottom row.
  const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                              {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgba(70, 80, 90, 100)}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, colours[y][x]);
  }
  return picture;
}

TEST(BMPTexture, PictureRowsRunBottomFirstAsRedGreenBlue) {
  test::GuiApplication();
  const auto rgb = LoadPictureTexture(SmallPicture(), false);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->Components, 3);
  EXPECT_EQ(rgb->Format, GL_RGB);
  EXPECT_EQ(rgb->Type, GL_UNSIGNED_BYTE);
  EXPECT_EQ(rgb->Width, 3);
  EXPECT_EQ(rgb->Height, 2);
  // Three bytes a pixel and no row padding, 3 x 2 x 3 = 18 bytes: picture row y = 1 comes first,
  // then row y = 0.
  const std::vector<unsigned char> expectedRgb = {10,  20, 30, 40, 50,  60, 70, 80, 90,  // bottom row
                                                  255, 0,  0,  0,  255, 0,  0,  0,  255};
  EXPECT_EQ(rgb->Pixels, expectedRgb);

  // Alpha is always 255: the picture's own transparency is not carried.
  const auto rgba = LoadPictureTexture(SmallPicture(), true);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->Components, 4);
  EXPECT_EQ(rgba->Format, GL_RGBA);
  ASSERT_EQ(rgba->Pixels.size(), 24u);
  // With four bytes a pixel, bytes 8..11 are pixel 2 of the first stored row: the bottom-right
  // (70, 80, 90) whose alpha was 100.
  EXPECT_EQ(std::vector<unsigned char>(rgba->Pixels.begin() + 8, rgba->Pixels.begin() + 12),
            (std::vector<unsigned char>{70, 80, 90, 255}));
  // An empty picture gives no texture at all rather than a 0 x 0 one.
  EXPECT_EQ(LoadPictureTexture(QImage(), false), nullptr);
}

TEST(BMPTexture, JpegDecodesBottomFirstLikeQtsOwnReader) {
  test::GuiApplication();
  QTemporaryDir folder;
  const QString path = folder.filePath("blocks.jpg");
  // Top half red, bottom half blue, split at row 16, a multiple of 8, so the colours meet on a
  // block edge.
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(qRgb(200, 30, 30));
  for (int y = 16; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(20, 60, 220));
  }
  ASSERT_TRUE(picture.save(path, "JPG", 95));
  // Converting to RGB888 gives three bytes a pixel per scanline, matching the x * 3 + c indexing
  // below.
  const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB888);

  std::string error;
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    const auto texture = LoadJpegTexture(path.toStdString(), alpha, error);
    ASSERT_NE(texture, nullptr) << error;
    ASSERT_EQ(texture->Width, 64);
    ASSERT_EQ(texture->Height, 32);
    const int components = alpha ? 4 : 3;
    int worst = 0;
    for (int y = 0; y < 32; ++y) {
      // The texture is bottom first, so texture row y matches Qt's scanline 31 - y: row 0 is
      // scanline 31.
      const uchar* expected = reference.constScanLine(31 - y);
      // Rows are packed with a stride of 64 x components bytes.
      const unsigned char* row = texture->Pixels.data() + static_cast<std::size_t>(y) * 64 * components;
      for (int x = 0; x < 64; ++x) {
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst, std::abs(row[x * components + c] - expected[x * 3 + c]));
        if (alpha) {
          EXPECT_EQ(row[x * components + 3], 255);
        }
      }
    }
    // Each channel may differ from Qt's decode by at most 3 levels, over both halves and both
    // layouts.
    EXPECT_LE(worst, 3);
  }
}

// A missing file and a folder give the same "cannot open" message; a file that opens but is not
// JPEG gives a message starting with its path.
TEST(BMPTexture, JpegFailuresSayWhy) {
  QTemporaryDir folder;
  const std::filesystem::path missing = folder.filePath("missing.jpg").toStdString();
  const std::filesystem::path garbage = folder.filePath("garbage.jpg").toStdString();
  std::ofstream(garbage) << "not a picture at all";
  std::string error;
  EXPECT_EQ(LoadJpegTexture(missing, false, error), nullptr);
  EXPECT_EQ(error, "cannot open " + missing.string());
  EXPECT_EQ(LoadJpegTexture(folder.path().toStdString(), false, error), nullptr);  // a folder
  EXPECT_EQ(error, "cannot open " + folder.path().toStdString());
  EXPECT_EQ(LoadJpegTexture(garbage, false, error), nullptr);
  // rfind at position 0 returns 0 only when the error starts with "<path>: ".
  EXPECT_EQ(error.rfind(garbage.string() + ": ", 0), 0u) << error;
}

TEST(BMPTexture, TheEarthImageDecodes) {
  const std::filesystem::path earth = std::filesystem::path(HORAVEL_SHARED_DATA) / "earth" / "earth.jpg";
  // Skips rather than fails when the shared data folder lacks the image.
  if (!std::filesystem::exists(earth)) GTEST_SKIP() << "no Earth image in " << HORAVEL_SHARED_DATA;
  std::string error;
  const auto texture = LoadJpegTexture(earth, false, error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->Width, 4096);
  EXPECT_EQ(texture->Height, 2048);
  // The bottom row is Antarctica: bright ice, not dark sea.
  const unsigned char* bottom = texture->Pixels.data() + 2048 * 3;
  // An average above 150 per channel counts as bright.
  EXPECT_GT(bottom[0] + bottom[1] + bottom[2], 3 * 150);
}

}  // namespace
}  // namespace horavel
