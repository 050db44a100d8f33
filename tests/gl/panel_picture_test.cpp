// The panel's picture saved as a bitmap file and read back by Qt's own
// reader, saving that fails without harm, and a window over an on-screen
// panel that stays out of its saved and printed pictures.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/gl/printed_page.h"
#include "tests/support/gui_application.h"
#include "ui/gl/file_texture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

// 7 x 5 pixels, each its own colour; the pixel at (6, 0) (the top right) is
// drawn with alpha 100, which a bitmap file does not keep.
QRgb PatternColour(int x, int row) {
  return qRgb(30 * x + 10, 50 * row + 5, 200 - 25 * x);
}

void DrawPattern(TKvOpenGLPanel* panel) {
  ASSERT_TRUE(panel->MakeOpenGLPanelCurrent());
  glViewport(0, 0, 7, 5);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 7, 5, 0, -1, 1);  // rows from the top
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (int row = 0; row < 5; ++row) {
    for (int x = 0; x < 7; ++x) {
      const QRgb colour = PatternColour(x, row);
      glColor4ub(qRed(colour), qGreen(colour), qBlue(colour), x == 6 && row == 0 ? 100 : 255);
      glRecti(x, row, x + 1, row + 1);
    }
  }
}

class PanelPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    panel_.SetSize(7, 5);
    panel_.OnPaint = DrawPattern;
    panel_.OnError = [this](TKvOpenGLPanel* p) { errors_.push_back(p->ErrorText.toStdString()); };
  }
  QString Path(const QString& name) const { return folder_.filePath(name); }
  QStringList FolderEntries() const {
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
  QTemporaryDir folder_;
  std::vector<std::string> errors_;
};

TEST_F(PanelPicture, ASavedPictureReadsBackPixelForPixel) {
  const QString file = Path(QStringLiteral("pattern.bmp"));
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older file, replaced whole");
  old.close();

  ASSERT_TRUE(panel_.SaveOpenGLPanelToFile(file));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("pattern.bmp")});  // nothing left beside it

  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  ASSERT_GE(bytes.size(), 30);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);  // bits a pixel

  const QImage image(file);  // Qt's reader
  ASSERT_EQ(image.size(), QSize(7, 5));
  const auto texture = LoadBMPTexture(file.toStdString(), false);
  ASSERT_NE(texture, nullptr);
  for (int row = 0; row < 5; ++row) {
    for (int x = 0; x < 7; ++x) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(row));
      const QRgb expected = PatternColour(x, row);
      EXPECT_EQ(image.pixel(x, row), expected);
      const unsigned char* rgb = texture->Pixels.data() + (row * 7 + x) * 3;
      EXPECT_EQ(qRgb(rgb[0], rgb[1], rgb[2]), expected);
    }
  }
}

// Ways for the writing to fail that hold for any user, root included (whom
// the permissions of a folder do not stop).
TEST_F(PanelPicture, AFailedSaveIsReportedAndKeepsTheOldFile) {
  const QString oldContent = QStringLiteral("the old picture");
  auto writeOld = [&](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oldContent.toUtf8());
  };
  auto readBack = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  struct Row {
    const char* name;
    std::function<QString()> prepare;  // gives the name to save to
    std::function<void()> undo;
    std::string reason;  // the system's words, or empty for Qt's own
  };
  std::vector<Row> rows = {
      {"the folder is a file",
       [&] {
         writeOld(Path(QStringLiteral("plain")));
         return Path(QStringLiteral("plain/picture.bmp"));
       },
       [] {}, std::strerror(ENOTDIR)},
      {"the name is a folder",
       [&] {
         QDir(folder_.path()).mkdir(QStringLiteral("folder.bmp"));
         return Path(QStringLiteral("folder.bmp"));
       },
       [] {}, ""},
      // The size limit of a process stops the writing as a full disk would.
      {"the disk is full",
       [&] {
         writeOld(Path(QStringLiteral("full.bmp")));
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &limit);
         return Path(QStringLiteral("full.bmp"));
       },
       [] {
         const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
         signal(SIGXFSZ, SIG_DFL);
       },
       std::strerror(EFBIG)},
  };
  if (geteuid() != 0) {
    rows.push_back({"the folder is read-only",
                    [&] {
                      QDir(folder_.path()).mkdir(QStringLiteral("locked"));
                      writeOld(Path(QStringLiteral("locked/picture.bmp")));
                      QFile::setPermissions(Path(QStringLiteral("locked")),
                                            QFile::ReadOwner | QFile::ExeOwner);
                      return Path(QStringLiteral("locked/picture.bmp"));
                    },
                    [&] {
                      QFile::setPermissions(Path(QStringLiteral("locked")),
                                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    },
                    std::strerror(EACCES)});
  }
  panel_.SetSize(100, 100);  // 30 KB of pixels, beyond the size limit
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    errors_.clear();
    const QString target = row.prepare();
    const bool hadOld = QFileInfo(target).isFile();
    const QStringList before = FolderEntries();
    const bool saved = panel_.SaveOpenGLPanelToFile(target);
    row.undo();
    EXPECT_FALSE(saved);
    ASSERT_EQ(errors_.size(), 1u);
    const std::string prefix = "SaveOpenGLPanelToFile:" + target.toStdString() + ": ";
    EXPECT_EQ(errors_[0].rfind(prefix, 0), 0u) << errors_[0];
    if (!row.reason.empty()) {
      EXPECT_EQ(errors_[0], prefix + row.reason);
    }
    if (hadOld) {
      EXPECT_EQ(readBack(target), oldContent.toStdString());
    }
    EXPECT_EQ(FolderEntries(), before);  // no half-written file left
  }
}

// An on-screen panel under another window: the pictures are of the panel's
// own drawing, not of the screen.
TEST(CoveredPanel, AWindowOverThePanelIsInNeitherSavedNorPrintedPicture) {
  if (!test::HasWindowSystem()) GTEST_SKIP() << "needs an X server (run the tests through scripts/run-tests)";
  QWidget host;
  host.resize(80, 60);
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OnScreen, &host);
  panel.Widget()->setGeometry(0, 0, 80, 60);
  int paints = 0;
  panel.OnPaint = [&](TKvOpenGLPanel* p) {
    ++paints;
    ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
    glViewport(0, 0, p->BufferWidth(), p->BufferHeight());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 5000);

  QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
  cover.setAutoFillBackground(true);
  QPalette palette = cover.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 255));
  cover.setPalette(palette);
  cover.setGeometry(QRect(panel.Widget()->mapToGlobal(QPoint(0, 0)), QSize(80, 60)));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  cover.raise();
  // The screen shows the cover over the panel's middle.
  const QPoint middle = panel.Widget()->mapToGlobal(QPoint(40, 30));
  auto shown = [&] {
    return host.screen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixel(0, 0);
  };
  QTRY_VERIFY_WITH_TIMEOUT(test::Near(shown(), qRgb(255, 0, 255), 0), 5000);

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("covered.bmp"));
  ASSERT_TRUE(panel.SaveOpenGLPanelToFile(file)) << panel.ErrorText.toStdString();
  const QImage saved(file);
  ASSERT_EQ(saved.size(), QSize(panel.BufferWidth(), panel.BufferHeight()));
  for (QPoint at : {QPoint(0, 0), QPoint(40, 30), QPoint(saved.width() - 1, saved.height() - 1)}) {
    EXPECT_EQ(saved.pixel(at), qRgb(0, 255, 0));
  }

  panel.SetOpenGLPrintScale(pglNone);
  const QString pdf = folder.filePath(QStringLiteral("covered.pdf"));
  auto printer = test::PdfPrinter(pdf);
  ASSERT_TRUE(panel.PrinTKvOpenGLPanel(*printer)) << panel.ErrorText.toStdString();
  printer.reset();
  const QImage page = test::RenderedPage(pdf);
  ASSERT_FALSE(page.isNull());
  // 80 x 60 printer pixels from (12, 12), the margin of 0.18 inch.
  for (QPoint at : {QPoint(14, 14), QPoint(52, 42), QPoint(90, 70)}) {
    EXPECT_TRUE(test::Near(page.pixel(at), qRgb(0, 255, 0))) << std::hex << page.pixel(at);
  }
}

}  // namespace
}  // namespace horavel
