// The shared Earth texture against the real OpenGL of the machine: what a
// panel sharing with it draws is compared with the decoded JPEG itself.
#include "ui/gl/shared_earth_texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/gui_application.h"
#include "ui/gl/bmptexture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

using Mode = TKvOpenGLPanel::Mode;
using State = SharedEarthTexture::State;

const std::filesystem::path kEarth = std::filesystem::path(HORAVEL_SHARED_DATA) / "earth" / "earth.jpg";

// Runs the event loop until done() holds, a minute at most (the decoding is
// slow in debug builds); returns done().
bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 60000) QTest::qWait(10);
  return done();
}

State Settle(const SharedEarthTexture& texture) {
  WaitUntil([&] { return texture.CurrentState() != State::Loading; });
  return texture.CurrentState();
}

// The decoded picture, rows bottom first, as the texture's oracle.
std::unique_ptr<BMPTexture> Decoded(const std::filesystem::path& jpeg) {
  std::string error;
  auto picture = LoadJpegTexture(jpeg, false, error);
  EXPECT_NE(picture, nullptr) << error;
  return picture;
}

// Fills the current viewport with the texture seen at the centre of texel
// (x, y), counted from the bottom left.
// Every corner has the same coordinates, so the texture is magnified and the
// linear filter at a texel centre gives that texel alone.
void DrawTexel(unsigned texture, int width, int height, int x, int y) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor3f(1, 1, 1);
  const double s = (x + 0.5) / width, t = (y + 0.5) / height;
  glBegin(GL_QUADS);
  const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& corner : corners) {
    glTexCoord2d(s, t);
    glVertex2i(corner[0], corner[1]);
  }
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}

QRgb TexelAsDrawn(TKvOpenGLPanel& panel, unsigned texture, int width, int height, int x, int y) {
  EXPECT_TRUE(panel.MakeOpenGLPanelCurrent());
  DrawTexel(texture, width, height, x, y);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  return panel.GrabFramebuffer().pixel(1, 1);
}

// The largest difference of a channel between a drawn colour and a texel.
int Difference(QRgb drawn, const BMPTexture& picture, int x, int y) {
  const unsigned char* texel = picture.Pixels.data() + (static_cast<std::size_t>(y) * picture.Width + x) * 3;
  return std::max({std::abs(qRed(drawn) - texel[0]), std::abs(qGreen(drawn) - texel[1]),
                   std::abs(qBlue(drawn) - texel[2])});
}

// A JPEG of an odd width in a temporary folder: dark red with a blue band
// over the last 9 columns (one block of the encoder, so its colour is flat).
std::filesystem::path OddWidthJpeg(const QTemporaryDir& folder) {
  QImage picture(361, 181, QImage::Format_RGB32);
  picture.fill(qRgb(160, 30, 30));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 352; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(30, 70, 220));
  }
  const QString path = folder.filePath("odd.jpg");
  EXPECT_TRUE(picture.save(path, "JPG", 95));
  return path.toStdString();
}

class SharedEarthTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    probe_ = std::make_unique<TKvOpenGLPanel>(Mode::OffScreen);
    probe_->SetSize(4, 4);
  }
  // A panel that shares with the texture's holder and draws with it.
  std::unique_ptr<TKvOpenGLPanel> probe_;
};

TEST_F(SharedEarthTextureTest, TheEarthDrawsInASharingPanelAsDecodedWithEveryLevel) {
  if (!std::filesystem::exists(kEarth)) GTEST_SKIP() << "no Earth image in " << HORAVEL_SHARED_DATA;
  SharedEarthTexture earth(kEarth);
  QSignalSpy ready(&earth, &SharedEarthTexture::Ready);
  EXPECT_EQ(earth.TextureName(), 0u);
  earth.Request();
  EXPECT_EQ(earth.CurrentState(), State::Loading);
  earth.Request();  // a second request before the first is done
  ASSERT_EQ(Settle(earth), State::Ready) << earth.ErrorText().toStdString();
  earth.Request();  // and one after it
  QTest::qWait(100);
  EXPECT_EQ(ready.count(), 1);  // decoded and uploaded once
  ASSERT_NE(earth.TextureName(), 0u);
  EXPECT_TRUE(earth.ErrorText().isEmpty());

  ASSERT_TRUE(earth.ShareWith(probe_.get()));
  const auto picture = Decoded(kEarth);
  ASSERT_NE(picture, nullptr);
  // Corners, the bright ice of Antarctica (bottom rows), open ocean, land.
  const struct {
    int x, y;
  } texels[] = {{0, 0}, {4095, 2047}, {2048, 10}, {1000, 1000}, {2300, 1500}, {3333, 777}};
  for (const auto& texel : texels) {
    SCOPED_TRACE(testing::Message() << "texel " << texel.x << ", " << texel.y);
    const QRgb drawn = TexelAsDrawn(*probe_, earth.TextureName(), 4096, 2048, texel.x, texel.y);
    EXPECT_LE(Difference(drawn, *picture, texel.x, texel.y), 2) << std::hex << drawn;
  }

  // The chain runs down to 1 x 1 (level 12 of 4096 x 2048), whose texel is
  // the mean of the whole picture.
  ASSERT_TRUE(probe_->MakeOpenGLPanelCurrent());
  glBindTexture(GL_TEXTURE_2D, earth.TextureName());
  GLint width = 0, height = 0, beyond = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &height);
  EXPECT_EQ(width, 2048);
  EXPECT_EQ(height, 1024);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 12, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 12, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 13, GL_TEXTURE_WIDTH, &beyond);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(beyond, 0);
  unsigned char last[4] = {};  // one RGB texel, its row padded to 4 bytes
  glGetTexImage(GL_TEXTURE_2D, 12, GL_RGB, GL_UNSIGNED_BYTE, last);
  glBindTexture(GL_TEXTURE_2D, 0);
  for (int c = 0; c < 3; ++c) {
    double sum = 0;
    for (std::size_t i = c; i < picture->Pixels.size(); i += 3) sum += picture->Pixels[i];
    EXPECT_NEAR(last[c], sum / (4096.0 * 2048.0), 3.0) << "channel " << c;
  }
}

TEST_F(SharedEarthTextureTest, AnOddWidthUploadsPackedRowsAndHalvesDownToOnePixel) {
  QTemporaryDir folder;
  const std::filesystem::path jpeg = OddWidthJpeg(folder);
  SharedEarthTexture texture(jpeg);
  ASSERT_TRUE(texture.ShareWith(probe_.get()));  // before the texture exists
  texture.Request();
  ASSERT_EQ(Settle(texture), State::Ready) << texture.ErrorText().toStdString();
  const auto picture = Decoded(jpeg);
  ASSERT_NE(picture, nullptr);
  // Rows padded to 4 bytes would shift the top rows by up to 180 bytes.
  const struct { int x, y; } texels[] = {{360, 180}, {360, 0}, {356, 90}, {0, 180}, {200, 120}};
  for (const auto& texel : texels) {
    SCOPED_TRACE(testing::Message() << "texel " << texel.x << ", " << texel.y);
    const QRgb drawn = TexelAsDrawn(*probe_, texture.TextureName(), 361, 181, texel.x, texel.y);
    EXPECT_LE(Difference(drawn, *picture, texel.x, texel.y), 2) << std::hex << drawn;
  }
  // 361 x 181, 180 x 90, ..., 5 x 2, 2 x 1, 1 x 1: the height reaches 1
  // first and the width goes on halving.
  ASSERT_TRUE(probe_->MakeOpenGLPanelCurrent());
  glBindTexture(GL_TEXTURE_2D, texture.TextureName());
  const struct {
    int level, width, height;
  } levels[] = {{1, 180, 90}, {6, 5, 2}, {7, 2, 1}, {8, 1, 1}, {9, 0, 0}};
  for (const auto& level : levels) {
    SCOPED_TRACE(testing::Message() << "level " << level.level);
    GLint width = -1, height = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level.level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level.level, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, level.width);
    EXPECT_EQ(height, level.height);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// 3 x 64 pixels, red below blue: from level 1 on the chain is one pixel
// wide and only its height halves, each level still red below blue.
TEST_F(SharedEarthTextureTest, AChainOnePixelWideHalvesOnlyItsHeight) {
  QTemporaryDir folder;
  QImage tall(3, 64, QImage::Format_RGB32);
  tall.fill(qRgb(30, 70, 220));
  for (int y = 32; y < 64; ++y) {
    for (int x = 0; x < 3; ++x) tall.setPixel(x, y, qRgb(160, 30, 30));
  }
  const QString path = folder.filePath("tall.jpg");
  ASSERT_TRUE(tall.save(path, "JPG", 95));
  SharedEarthTexture texture(path.toStdString());
  texture.Request();
  ASSERT_EQ(Settle(texture), State::Ready) << texture.ErrorText().toStdString();
  const auto picture = Decoded(path.toStdString());
  ASSERT_NE(picture, nullptr);
  const QRgb red = qRgb(picture->Pixels[0], picture->Pixels[1], picture->Pixels[2]);
  const std::size_t top = 63 * 3 * 3;
  const QRgb blue = qRgb(picture->Pixels[top], picture->Pixels[top + 1], picture->Pixels[top + 2]);

  ASSERT_TRUE(texture.ShareWith(probe_.get()));
  ASSERT_TRUE(probe_->MakeOpenGLPanelCurrent());
  glBindTexture(GL_TEXTURE_2D, texture.TextureName());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int level = 1, height = 32; level <= 5; ++level, height /= 2) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    ASSERT_EQ(width, 1);
    std::vector<unsigned char> texels(static_cast<std::size_t>(height) * 3);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    for (int y = 0; y < height; ++y) {
      const unsigned char* texel = texels.data() + y * 3;
      const QRgb expected = y < height / 2 ? red : blue;
      EXPECT_LE(std::max({std::abs(texel[0] - qRed(expected)), std::abs(texel[1] - qGreen(expected)),
                          std::abs(texel[2] - qBlue(expected))}),
                2)
          << "row " << y;
    }
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(SharedEarthTextureTest, AnUnreadableImageFailsWithItsReason) {
  QTemporaryDir folder;
  const std::filesystem::path missing = folder.filePath("missing.jpg").toStdString();
  const std::filesystem::path garbage = folder.filePath("garbage.jpg").toStdString();
  std::ofstream(garbage) << "not a picture at all";
  const struct {
    const char* name;
    std::filesystem::path file;
    std::string errorStart;
  } cases[] = {{"missing", missing, "cannot open " + missing.string()},
               {"not a JPEG", garbage, garbage.string() + ": "}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SharedEarthTexture texture(row.file);
    QSignalSpy failed(&texture, &SharedEarthTexture::Failed);
    QSignalSpy ready(&texture, &SharedEarthTexture::Ready);
    texture.Request();
    EXPECT_EQ(Settle(texture), State::Failed);
    EXPECT_EQ(texture.TextureName(), 0u);
    EXPECT_EQ(texture.ErrorText().toStdString().rfind(row.errorStart, 0), 0u)
        << texture.ErrorText().toStdString();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), texture.ErrorText());
    EXPECT_EQ(ready.count(), 0);
  }
}

// The worker's result must reach neither a deleted object nor the next one
// made in the same storage: that one's own picture must come out, whether
// the deleted one's worker was still decoding (a large picture) or its
// failure was already waiting in the queue (a missing file).
TEST_F(SharedEarthTextureTest, DeletedBeforeItsResultArrivesTheResultIsDropped) {
  QTemporaryDir folder;
  const std::filesystem::path large = folder.filePath("large.jpg").toStdString();
  QImage picture(4096, 2048, QImage::Format_RGB32);
  picture.fill(qRgb(10, 120, 40));
  ASSERT_TRUE(picture.save(QString::fromStdString(large.string()), "JPG", 90));
  const std::filesystem::path missing = folder.filePath("missing.jpg").toStdString();
  const std::filesystem::path odd = OddWidthJpeg(folder);
  for (const std::filesystem::path& doomedFile : {large, missing}) {
    SCOPED_TRACE(doomedFile.filename().string());
    std::optional<SharedEarthTexture> slot;
    slot.emplace(doomedFile);
    slot->Request();
    slot.reset();
    SharedEarthTexture& next = slot.emplace(odd);
    QSignalSpy ready(&next, &SharedEarthTexture::Ready);
    next.Request();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QTest::qWait(50);  // both results arrive
    EXPECT_EQ(next.CurrentState(), State::Ready) << next.ErrorText().toStdString();
    EXPECT_EQ(ready.count(), 1);
    ASSERT_TRUE(next.ShareWith(probe_.get()));
    ASSERT_TRUE(probe_->MakeOpenGLPanelCurrent());
    glBindTexture(GL_TEXTURE_2D, next.TextureName());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 361);
  }
}

// The location dialog's globe: an on-screen panel in a shown window, sharing
// before its window exists or once it is shown.
TEST_F(SharedEarthTextureTest, AnOnScreenPanelSharesBeforeOrAfterItsWindowIsMade) {
  if (!test::HasWindowSystem()) GTEST_SKIP() << "needs an X server (run the tests through scripts/run-tests)";
  QTemporaryDir folder;
  const std::filesystem::path jpeg = OddWidthJpeg(folder);
  const auto picture = Decoded(jpeg);
  ASSERT_NE(picture, nullptr);
  SharedEarthTexture texture(jpeg);
  texture.Request();
  ASSERT_EQ(Settle(texture), State::Ready) << texture.ErrorText().toStdString();

  for (const bool shareFirst : {true, false}) {
    SCOPED_TRACE(shareFirst ? "shared before showing" : "shared once shown");
    QWidget host;
    host.resize(40, 40);
    TKvOpenGLPanel panel(Mode::OnScreen, &host);
    panel.Widget()->setGeometry(0, 0, 40, 40);
    int paints = 0;
    QRgb drawn = 0;
    panel.OnPaint = [&](TKvOpenGLPanel* p) {
      ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
      glViewport(0, 0, p->BufferWidth(), p->BufferHeight());
      DrawTexel(texture.TextureName(), 361, 181, 358, 150);
      p->ReadPixels(1, 1, 1, 1, &drawn, 1);  // the back buffer, before the swap
      ++paints;
    };
    if (shareFirst) {
      ASSERT_TRUE(texture.ShareWith(&panel));
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(WaitUntil([&] { return paints > 0; }));
    if (!shareFirst) {
      ASSERT_TRUE(texture.ShareWith(&panel));
      const int before = paints;
      panel.Invalidate();
      ASSERT_TRUE(WaitUntil([&] { return paints > before; }));
    }
    EXPECT_LE(Difference(drawn, *picture, 358, 150), 2) << std::hex << drawn;
  }
}

}  // namespace
}  // namespace horavel
