// The alternate names of a small hand-made file: found by geonameid in a
// table of another order, folded, repeats and the own name left out, odd
// lines reported.
#include "engine/places/alternate_names.h"

#include <gtest/gtest.h>

#include "places_test_data.h"

namespace horavel {
namespace {

TEST(ReadAlternateNames, ByIdFoldedOnceOddLinesReported) {
  const std::string text = PlaceLine("20", "Munich", "48.1", "11.6", "DE", "02", "1260391", "", "524",
                                     "München,Munchen,MÜNCHEN,Munich,Monachium,,  ,Mnichov") +
                           "\n" +  //
                           PlaceLine("10", "Aachen", "50.8", "6.1", "DE", "07", "265208", "", "173", "") +
                           "\n" +                                                                         //
                           "30\tShort\n" +                                                                //
                           PlaceLine("x", "NoId", "1", "1", "DE", "01", "1", "", "", "Nowhere") + "\n" +  //
                           PlaceLine("40", "Unknown", "1", "1", "DE", "01", "1", "", "", "Elsewhere") + "\n";
  std::vector<KvLoadProblem> problems;
  std::vector<KvGeoname> places = ReadGeonames(text, "cities.txt", problems);
  ASSERT_EQ(places.size(), 3u);
  places.pop_back();                    // Unknown: a place the table does not hold
  ASSERT_EQ(places[1].Name, "Munich");  // sorted by name, unlike the file
  problems.clear();

  LineCursor lines(text);
  const KvAlternateNames names = ReadAlternateNames(lines, "cities.txt", places, problems);
  EXPECT_EQ(names.Size(), 2);
  EXPECT_EQ(names.Of(0), "");
  EXPECT_EQ(names.Of(1), "mnichov\nmonachium\nmunchen\n");
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names.Of(-1), "");
  EXPECT_EQ(names.Of(2), "");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Line, 3);
  EXPECT_EQ(problems[1].Line, 4);
  EXPECT_EQ(problems[0].File, "cities.txt");
}

}  // namespace
}  // namespace horavel
