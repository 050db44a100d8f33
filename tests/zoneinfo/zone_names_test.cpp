/*
 * Tests the zone-name lookup in three layers: index lookup in a given list with case rules, ranked
 * near-miss suggestions with a cap, and the same lookup over a real release read once by the
 * ReleaseSuite fixture. Each table row runs under SCOPED_TRACE, so a failure names the text typed
 * (and, for suggestions, why it was expected). The release test is skipped when the fixture finds
 * no release, and it relies on the tables having been read before any row runs.
 */
#include "engine/zoneinfo/zone_names.h"

#include <gtest/gtest.h>

#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "zoneinfo_test_data.h"

namespace horavel {
namespace {

using Names = std::vector<std::string>;

// The expected value is the name's position in names, or -1 when nothing matches. Index 1 for
// "Test/abc" shows the exact spelling is searched for before falling back to the earliest
// case-insensitive hit, which would be index 0.
TEST(ZoneNames, FindIgnoringCaseLetsTheExactNameWin) {
  const Names names = {"Test/ABC", "Test/abc", "Asia/Tokyo"};
  const struct {
    const char* typed;
    int index;
  } cases[] = {
      {"Test/abc", 1},      // exact, though a name before it matches regardless of case
      {"test/ABC", 0},      // the first of two that match regardless of case
      {"asia/TOKYO", 2},    //
      {"Asia/Tokyo ", -1},  // no trimming
      {"Tokyo", -1},        // a whole name, not a component
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FindNameIgnoringCase(c.typed, names), c.index);
  }
}

// Four names end in Paris so the cap of three is exercised, and three end in Eastern or Easter so
// the ranking shows. For "eastern", US/Eastern and Canada/Eastern both hold the component and rank
// before Pacific/Easter, which is one edit from it. US/Eastern comes first though Canada/Eastern
// is earlier in the list.
TEST(ZoneNames, NearestNamesRankAndLimit) {
  const Names names = {"A/Paris",        "America/New_York", "Asia/Tokyo",    "B/Paris",        "C/Paris",
                       "Canada/Eastern", "D/Paris",          "Europe/London", "Pacific/Easter", "US/Eastern"};
  const struct {
    const char* typed;
    Names nearest;
    const char* why;
  } cases[] = {
      {"Tokyo", {"Asia/Tokyo"}, "last component, case as given"},
      {"tokyo", {"Asia/Tokyo"}, "last component regardless of case"},
      {"Europe/Tokyo", {"Asia/Tokyo"}, "last component of a path"},
      {"Asia/Tokoy", {"Asia/Tokyo"}, "two letters swapped: one edit"},
      {"Londn", {"Europe/London"}, "one letter missing from the component"},
      {"america/newyork", {"America/New_York"}, "one edit from the whole name"},
      {"paris", {"A/Paris", "B/Paris", "C/Paris"}, "at most three, in the list's order"},
      {"eastern",
       {"US/Eastern", "Canada/Eastern", "Pacific/Easter"},
       "same component first, nearer whole first"},
      {"Lndn", {}, "two edits from a four-letter component are too many"},
      {"Mars/Olympus", {}, "nothing near"},
      {"", {}, "nothing typed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + ": " + c.why);
    EXPECT_EQ(NearestNames(c.typed, names), c.nearest);
  }
  // The optional third argument lowers the cap: with 1, only the first of the equally ranked Paris
  // names is kept.
  EXPECT_EQ(NearestNames("paris", names, 1), Names{"A/Paris"});
}

// The same over a real release, where links count as names too.
class ZoneNamesOfARelease : public testing_data::ReleaseSuite {};

// FindZoneName gives the release's own spelling of the typed name, and FindZone must then accept
// that spelling. Suggestions are checked only for rows where the lookup yields nullopt.
TEST_F(ZoneNamesOfARelease, LookUpAndSuggestions) {
  const struct {
    const char* typed;
    const char* found;  // nullptr: unknown, then suggested
    Names suggested;
  } cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo", {}},
      {"asia/tokyo", "Asia/Tokyo", {}},
      {"ASIA/CALCUTTA", "Asia/Calcutta", {}},  // a link of the backward file
      {"utc", "UTC", {}},
      {"Tokyo", nullptr, {"Asia/Tokyo"}},
      {"Indianapolis", nullptr, {"America/Indianapolis", "America/Indiana/Indianapolis"}},
      {"Europe/Londn", nullptr, {"Europe/London"}},
      {"Mars/Olympus", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto found = FindZoneName(c.typed);
    if (c.found) {
      EXPECT_EQ(found, std::optional<std::string>(c.found));
      // ASSERT rather than EXPECT, so the test ends at the first found name that has no zone.
      ASSERT_NE(FindZone(*found), nullptr);
    } else {
      EXPECT_EQ(found, std::nullopt);
      EXPECT_EQ(SuggestZoneNames(c.typed), c.suggested);
    }
  }
}

}  // namespace
}  // namespace horavel
