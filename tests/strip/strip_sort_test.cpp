// The strip's orders on small sets of clocks whose expected order is worked
// out by hand from the places.
#include "app/strip/strip_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/kvtime.h"

namespace horavel {
namespace {

// Positions are in arcseconds, the same unit the strip's clocks use.
constexpr double kDegree = 3600.0;

// SortClocks and the compare functions are templates that compile against this struct. They
// therefore read nothing of a clock beyond Name, Lat, Lng and NowRec.Wall.
struct Clock {
  std::string Name;
  double Lat = 0.0, Lng = 0.0;
  struct {
    KvTime Wall;
  } NowRec;
};

// Sorts copies and returns the names in the new order.
std::string Sorted(std::vector<Clock>& clocks, int mode, int home) {
  // Only the list of pointers is reordered; clocks keeps its order. home must be a valid index
  // into clocks.
  std::vector<Clock*> order;
  for (Clock& c : clocks) order.push_back(&c);
  SortClocks(std::span<Clock*>(order), mode, &clocks[home]);
  std::string names;
  for (const Clock* c : order) names += (names.empty() ? "" : ",") + c->Name;
  return names;
}

// Worked pivot: with home Tokyo at 139°, New York at -75° lies 214° to the west, which is more
// than 180, so it goes to the east end. In the second case, B at 10° is exactly 180° east of home
// at -170°, and that is enough to move it to the west end.
TEST(StripSort, Orders) {
  const KvTime noon = KvTime::FromDate(2024, 6, 1.5);
  struct Case {
    const char* what;
    std::vector<Clock> clocks;
    int mode, home;
    const char* order;
  } cases[] = {
      {"west of home by more than half the globe moves to the east end",
       {{"NewYork", 40.7 * kDegree, -75 * kDegree, {noon}},
        {"London", 51.5 * kDegree, 0, {noon}},
        {"Tokyo", 35.7 * kDegree, 139 * kDegree, {noon}}},
       kSortWestToEastOfHome,
       2,
       "London,Tokyo,NewYork"},
      {"east of home by half the globe or more moves to the west end",
       {{"Home", 0, -170 * kDegree, {noon}}, {"A", 0, -20 * kDegree, {noon}}, {"B", 0, 10 * kDegree, {noon}}},
       kSortWestToEastOfHome,
       0,
       "B,Home,A"},
      {"plain west to east ignores home",
       {{"NewYork", 40.7 * kDegree, -75 * kDegree, {noon}},
        {"Tokyo", 35.7 * kDegree, 139 * kDegree, {noon}},
        {"London", 51.5 * kDegree, 0, {noon}}},
       kSortWestToEast,
       1,
       "NewYork,London,Tokyo"},
      {"same longitude: north first",
       {{"South", -30 * kDegree, 10 * kDegree, {noon}}, {"North", 60 * kDegree, 10 * kDegree, {noon}}},
       kSortWestToEast,
       0,
       "North,South"},
      {"names as bytes: capitals first",
       {{"amsterdam", 52 * kDegree, 5 * kDegree, {noon}}, {"Zurich", 47 * kDegree, 8 * kDegree, {noon}}},
       kSortAlphabetical,
       0,
       "Zurich,amsterdam"},
      {"a name that begins another comes first",
       {{"Sydney2", 0, 0, {noon}}, {"Sydney", 0, 1, {noon}}},
       kSortAlphabetical,
       0,
       "Sydney,Sydney2"},
      {"by local time, then west to east",
       {{"Late", 0, 0, {noon + 900.0}},
        {"EastEqual", 0, 20 * kDegree, {noon}},
        {"WestEqual", 0, 10 * kDegree, {noon}}},
       kSortByTime,
       0,
       "WestEqual,EastEqual,Late"},
      {"manual leaves the order",
       {{"C", 0, 30, {noon}}, {"A", 0, 10, {noon}}, {"B", 0, 20, {noon}}},
       kSortManual,
       0,
       "C,A,B"},
  };
  // Alphabetical order compares bytes, so Zurich sorts before amsterdam. In the time case,
  // WestEqual and EastEqual share a local time, and longitude decides between them.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sorted(c.clocks, c.mode, c.home), c.order);
  }
}

TEST(StripSort, TheSameNameIsOrderedByLocalTime) {
  const KvTime noon = KvTime::FromDate(2024, 6, 1.5);
  // The second clock's NowRec.Wall is 54000 units earlier, so it must come first even though it is
  // listed second.
  std::vector<Clock> clocks = {{"Springfield", 0, 0, {noon + 54000.0}}, {"Springfield", 0, 5, {noon}}};
  std::vector<Clock*> order = {&clocks[0], &clocks[1]};
  SortClocks(std::span<Clock*>(order), kSortAlphabetical, order[0]);
  EXPECT_EQ(order[0], &clocks[1]);
}

TEST(StripSort, ClocksAtTheSamePlaceNeverCompareEqual) {
  Clock a{"Same", 0, 0, {KvTime(0)}}, b{"Same", 0, 0, {KvTime(0)}};
  // Both clocks are equal in every field. Each comparator must still return a nonzero result whose
  // sign flips with the argument order, so a full tie on these fields still gets a strict order.
  for (auto compare : {&CompareByLongitude<Clock>, &CompareByTime<Clock>, &CompareByName<Clock>}) {
    EXPECT_EQ(compare(&a, &b), -compare(&b, &a));
    EXPECT_NE(compare(&a, &b), 0);
  }
}

}  // namespace
}  // namespace horavel
