/*
 * Checks the flag rules for choosing a pixel format: how a change of flags keeps exactly one of
 * GDI support and double buffering, that a double buffer is requested exactly when GDI support is
 * absent, and how a requested multisample count is rounded down. Each test runs a table of cases,
 * and SCOPED_TRACE names the failing row.
 */
#include "ui/gl/pfd_flags.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

// When the new set holds both modes or neither, the result takes the mode the old set did not
// have. A new set holding exactly one mode is kept as given.
TEST(PFDFlags, SetterKeepsExactlyOneBufferMode) {
  const TPFDFlags gdi{f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_GDI};
  const TPFDFlags dbl{f_PFD_DRAW_TO_WINDOW, f_PFD_DOUBLEBUFFER};
  const TPFDFlags both{f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_GDI, f_PFD_DOUBLEBUFFER};
  const TPFDFlags neither{f_PFD_DRAW_TO_WINDOW};
  struct Case {
    const char* what;
    TPFDFlags oldFlags, newFlags, expected;
  } cases[] = {
      {"adding GDI to a double-buffered set: GDI wins", dbl, both, gdi},
      {"adding double buffering to a GDI set: it wins", gdi, both, dbl},
      {"removing double buffering: GDI is added", dbl, neither, gdi},
      {"removing GDI: double buffering is added", gdi, neither, dbl},
      {"one of them: kept as given", dbl, gdi, gdi},
      {"the default set is left alone", kDefaultPFDFlags, kDefaultPFDFlags, kDefaultPFDFlags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepOneBufferMode(c.oldFlags, c.newFlags).Bits(), c.expected.Bits());
  }
}

// Only the absence of GDI support decides whether a double buffer is requested.
TEST(PFDFlags, DoubleBufferingFollowsGdiAlone) {
  // f_PFD_DOUBLEBUFFER itself adds nothing: only the absence of GDI counts.
  EXPECT_TRUE(RequestsDoubleBuffer(TPFDFlags{f_PFD_DRAW_TO_WINDOW}));
  EXPECT_TRUE(RequestsDoubleBuffer(kDefaultPFDFlags));
  EXPECT_FALSE(RequestsDoubleBuffer(TPFDFlags{f_PFD_SUPPORT_GDI, f_PFD_DOUBLEBUFFER}));
  EXPECT_EQ(kDefaultPFDFlags.Bits(), 0x0509);  // ordinals 0, 3, 8 and 10
}

TEST(PFDFlags, SamplePreferenceIsFourThenTwoThenNone) {
  // Each pair is a request and its result: 3 falls to 2, and 8 or 32 fall to 4. The count is the
  // largest of 4, 2 and 0 that does not exceed the request.
  const int cases[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {8, 4}, {32, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(ChooseSampleCount(c[0]), c[1]);
  }
}

}  // namespace
}  // namespace horavel
