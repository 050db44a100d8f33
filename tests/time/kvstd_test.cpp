/*
 * Checks the small kvstd helpers against fixed cases: sexagesimal parsing, polynomial evaluation,
 * a power table and case-blind comparison with a length limit.
 */
#include "engine/time/kvstd.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(Kvstd, ParseSexagesimal) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"2:00", 7200},      {"-0:25:21", -1521}, {"1:30:15.5", 5415.5}, {"2:00s", 7200},
               {"2:00u", 7200},     {"0", 0},            {"-", 0},              {"12,5", 45000},
               {"", 0},             {"24:00", 86400},    {"33 51 54 S", 121914}, {"1:2:3:4", 3723},
               {"-1:00", -3600},    {"0:20", 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A comma reads as a decimal point ("12,5" is 45000 s), trailing letters such as "S" leave the
    // sign alone, and fields past the third are dropped ("1:2:3:4" is 3723 s).
    EXPECT_DOUBLE_EQ(ParseSexagesimal(c.text), c.value);
  }
}

TEST(Kvstd, PolynomialAndPowers) {
  const double c[] = {1, 2, 3};
  // The last argument is the highest power: 1 + 2·2 + 3·2² = 17, and degree 0 leaves c[0].
  EXPECT_DOUBLE_EQ(Polynomial(2, c, 2), 1 + 4 + 12);
  EXPECT_DOUBLE_EQ(Polynomial(2, c, 0), 1);
  const auto p = Powers(3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[4], 81);
}

TEST(Kvstd, CompareNoCase) {
  EXPECT_EQ(CompareNoCase("lastSun", "LASTSUN", 7), 0);
  EXPECT_EQ(CompareNoCase("Mar", "March", 3), 0);
  EXPECT_LT(CompareNoCase("Mar", "March", 4), 0);
  EXPECT_EQ(CompareNoCase("abc", "xyz", 0), 0);
  // Characters compare after lower-casing, so the result is 'b' minus 'a'.
  EXPECT_EQ(CompareNoCase("b", "A", 1), 'b' - 'a');
  EXPECT_TRUE(IsNear(1.0, 1.015, 0.015));
  EXPECT_FALSE(IsNear(1.0, 1.0151, 0.015));
}

}  // namespace
}  // namespace horavel
