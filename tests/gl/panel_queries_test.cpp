// What the panel tells of its context's extensions and of the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gui_application.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

// The first listed name must be found, and so must that name with its last character cut off, so a
// prefix of a listed name counts as found. An unknown name or an empty name is not found.
TEST(PanelQueries, AnExtensionIsFoundAnywhereInTheContextsListButNoNameIsNot) {
  test::GuiApplication();
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  ASSERT_TRUE(panel.MakeOpenGLPanelCurrent());
  std::string name;  // the first name the context lists
  // Needs the current context made above. The list is separated by spaces, so reading into a
  // string stops at the end of the first name.
  std::istringstream(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) >> name;
  ASSERT_GT(name.size(), 4u);
  struct Row {
    std::string name;
    bool found;
  };
  const std::vector<Row> rows = {
      {name, true},
      {name.substr(0, name.size() - 1), true},  // a prefix of a longer name
      {"GL_HORAVEL_no_such_extension", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(panel.QueryOpenGLExtention(row.name), row.found);
  }
}

TEST(PanelQueries, TheDisplaysDepthIsTheScreensAndStaysAsItIs) {
  test::GuiApplication();
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  const int depth = panel.GetDisplayBPP();
  // With a window system, the depth must match xdpyinfo's report. Without one, only a positive
  // depth is required.
  if (test::HasWindowSystem()) {
    // The X server's own word (the test runner's Xvfb has 24 planes).
    QProcess xdpyinfo;
    xdpyinfo.start(QStringLiteral("xdpyinfo"), {});
    ASSERT_TRUE(xdpyinfo.waitForFinished(10000)) << "xdpyinfo (x11-utils) is missing";
    const auto match = QRegularExpression(QStringLiteral("depth of root window:\\s+(\\d+) planes"))
                           .match(QString::fromLocal8Bit(xdpyinfo.readAllStandardOutput()));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(depth, match.captured(1).toInt());
  } else {
    EXPECT_GT(depth, 0);
  }
  std::vector<std::string> errors;
  panel.OnError = [&](TKvOpenGLPanel* p) { errors.push_back(p->ErrorText.toStdString()); };
  // Asks for a depth other than the current one: 32 if it is 16, otherwise 16. The request must
  // fail with one error starting with "SetDisplayBPP:", and the depth must stay the same.
  EXPECT_FALSE(panel.SetDisplayBPP(depth == 16 ? 32 : 16));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("SetDisplayBPP:", 0), 0u) << errors[0];
  EXPECT_EQ(panel.GetDisplayBPP(), depth);
}

}  // namespace
}  // namespace horavel
