// Finding places by name: the ranks on a small hand-made table, then the
// real GeoNames files, where each expected place is named by its geonameid.
#include "engine/places/place_finder.h"

#include <gtest/gtest.h>

#include "engine/places/kvcountry.h"
#include "engine/places/place_label.h"
#include "places_test_data.h"

namespace horavel {
namespace {

// Turns matches into geonameids, looking up each match's index in the same table the matches were
// made from.
std::vector<std::uint32_t> Ids(const std::vector<KvPlaceMatch>& matches,
                               const std::vector<KvGeoname>& places) {
  std::vector<std::uint32_t> ids;
  for (const KvPlaceMatch& match : matches) ids.push_back(places[match.Index].GeonameId);
  return ids;
}

TEST(MatchPlaces, RanksThenPopulation) {
  // Every test place sits at latitude and longitude 1, in admin1 01, with empty elevation and dem.
  // Only the name, country, population, alternates and feature code vary.
  const auto line = [](const char* id, const char* name, const char* country, const char* population,
                       const char* alternates = "", const char* feature = "PPL") {
    return PlaceLine(id, name, "1", "1", country, "01", population, "", "", alternates, feature) + "\n";
  };
  const std::string text = line("1", "Berg", "DE", "10") +                       // exact
                           line("2", "Bergen", "NO", "1000") +                   // prefix
                           line("3", "Bad Berg", "DE", "5000", "Berg am See") +  // word start, and alternate
                           line("4", "Altstadt", "DE", "900000", "Bergstadt,Old Town") +  // alternate
                           line("5", "Bergamo", "IT", "2000") +                           // prefix
                           line("6", "Heidelberg", "DE", "100000", "Heidelbergen") +      // inside words only
                           line("7", "Berg (Kreis 2)", "DE", "50000", "", "PPLX") +       // a section
                           line("8", "Bérg", "AT", "20");                                 // exact
  std::vector<KvLoadProblem> problems;
  const auto places = ReadGeonames(text, "cities.txt", problems);
  // The alternate names are read from the same text as the places. The table of places, already
  // sorted, is passed in so each line's id can be matched to its place.
  LineCursor lines(text);
  const auto alternates = ReadAlternateNames(lines, "cities.txt", places, problems);
  ASSERT_TRUE(problems.empty());

  const struct {
    const char* text;
    const char* country;
    int limit;
    std::vector<std::uint32_t> ids;
  } rows[] = {
      {"berg", "", 20, {8, 1, 5, 2, 3, 4}},
      {"BERG-", "", 20, {8, 1, 5, 2, 3, 4}},
      {"berg", "", 3, {8, 1, 5}},
      {"berg", "DE", 20, {1, 3, 4}},
      {"bad berg", "", 20, {3}},
      {"berg am", "", 20, {3}},
      {"old town", "", 20, {4}},
      {"ld", "", 20, {}},
      {" - ", "", 20, {}},
      {"berg", "", 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " " + row.country);
    const auto matches = MatchPlaces(row.text, places, alternates, row.country, row.limit);
    EXPECT_EQ(Ids(matches, places), row.ids);
  }
  const auto ranks = MatchPlaces("berg", places, alternates);
  // Bad Berg keeps the WordStart rank even though its alternate "Berg am See" also matches. Only
  // its best rank counts.
  ASSERT_EQ(ranks.size(), 6u);
  EXPECT_EQ(ranks[1].Rank, KvMatchRank::ExactName);
  EXPECT_EQ(ranks[2].Rank, KvMatchRank::NamePrefix);
  EXPECT_EQ(ranks[4].Rank, KvMatchRank::WordStart);
  EXPECT_EQ(ranks[5].Rank, KvMatchRank::AlternateName);
}

class RealPlaceFinder : public testing::Test {
 protected:
  // Loads once for the whole suite. When the data file is missing it returns early, and SetUp then
  // skips each test, so nothing reads empty tables.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(SharedData() / "geonames" / "cities5000.txt")) return;
    const auto cities = SharedData() / "geonames" / "cities5000.txt";
    ASSERT_GT(LoadGeonames(cities), 0);
    ASSERT_GT(LoadCountries(SharedData() / "geonames" / "countryInfo.txt"), 0);
    std::vector<KvLoadProblem> problems;
    ASSERT_GT(LoadAlternateNames(cities, &problems), 0);
    EXPECT_TRUE(problems.empty());
  }
  // Clears all three tables, so later suites start with nothing loaded.
  static void TearDownTestSuite() {
    ClearAlternateNames();
    ClearGeonames();
    ClearCountries();
  }
  void SetUp() override { SKIP_WITHOUT_SHARED_DATA("geonames/cities5000.txt"); }

  // A linear scan for a geonameid. It gives -1 when the id is absent, and that can never equal a
  // match index.
  static int IndexOf(std::uint32_t geonameId) {
    const auto& places = Geonames();
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (places[i].GeonameId == geonameId) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(RealPlaceFinder, BestMatchesAcrossTheWorld) {
  const struct {
    const char* text;
    const char* country;
    std::uint32_t first;  // geonameid
    KvMatchRank rank;
    const char* label;
  } rows[] = {
      {"tok", "", 1850147, KvMatchRank::NamePrefix, "Tokyo, Japan"},
      {"tok", "TR", 738743, KvMatchRank::NamePrefix, "Tokat, Turkey"},
      {"munich", "", 2867714, KvMatchRank::ExactName, "Munich, Germany"},
      {"muenchen", "", 2867714, KvMatchRank::AlternateName, "Munich, Germany"},
      {"peking", "", 1816670, KvMatchRank::AlternateName, "Beijing, China"},
      {"los angeles", "", 5368361, KvMatchRank::ExactName, "Los Angeles, CA, United States"},
      {"zurich", "", 2657896, KvMatchRank::ExactName, "Zürich, Switzerland"},
      {"Zürich", "", 2657896, KvMatchRank::ExactName, "Zürich, Switzerland"},
      {"ZURICH", "", 2657896, KvMatchRank::ExactName, "Zürich, Switzerland"},
      {"sao paulo", "", 3448439, KvMatchRank::ExactName, "São Paulo, Brazil"},
      {"wohlen", "", 2657963, KvMatchRank::ExactName, "Wohlen, AG, Switzerland"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " " + row.country);
    const auto matches = FindPlaces(row.text, row.country);
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(Geonames()[matches[0].Index].GeonameId, row.first);
    EXPECT_EQ(matches[0].Rank, row.rank);
    EXPECT_EQ(matches[0].Label, row.label);
  }
}

TEST_F(RealPlaceFinder, WordStartsNamesakesAndNoSections) {
  const auto contains = [](const std::vector<KvPlaceMatch>& matches, int index) {
    return std::any_of(matches.begin(), matches.end(),
                       [&](const KvPlaceMatch& m) { return m.Index == index; });
  };
  // "angeles" is found as the start of a later word in the name.
  EXPECT_TRUE(contains(FindPlaces("angeles"), IndexOf(5368361)));

  // GeoNames names Munich in English, with "München" among its alternate
  // names: places whose own names begin so (Münchenstein, Münchenbuchsee)
  // or hold it as a word (Grafing bei München) rank before it.
  for (const char* text : {"München", "munchen"}) {
    SCOPED_TRACE(text);
    const auto matches = FindPlaces(text);
    ASSERT_GE(matches.size(), 4u);
    EXPECT_EQ(matches[0].Index, IndexOf(2659551));
    EXPECT_EQ(matches[3].Index, IndexOf(2867714));
    EXPECT_EQ(matches[3].Rank, KvMatchRank::AlternateName);
  }

  // Wohlen in Aargau and Wohlen bei Bern: each labelled with its canton.
  const int aargau = IndexOf(2657963);
  const int bern = IndexOf(2657964);
  const auto wohlen = FindPlaces("wohlen", "CH");
  ASSERT_GE(wohlen.size(), 2u);
  EXPECT_EQ(wohlen[0].Index, aargau);
  EXPECT_EQ(wohlen[1].Index, bern);
  EXPECT_EQ(wohlen[1].Label, "Wohlen, BE, Switzerland");
  EXPECT_TRUE(HasNamesake(aargau));
  EXPECT_TRUE(HasNamesake(bern));
  EXPECT_FALSE(HasNamesake(IndexOf(1850147)));  // Tokyo
  // Portland, Oregon and Portland, Maine: namesakes in different states.
  EXPECT_TRUE(HasNamesake(IndexOf(5746545)));
  // Hamilton's only namesake in Australia is a section (geonameid 2207245).
  EXPECT_FALSE(HasNamesake(IndexOf(2164025)));

  for (const char* text : {"kreis", "zurich", "a"}) {
    SCOPED_TRACE(text);
    // A limit of 1000 lets even the one-letter search "a" return many matches, and no match may be
    // a section.
    const auto matches = FindPlaces(text, "", 1000);
    EXPECT_FALSE(matches.empty());
    for (const KvPlaceMatch& match : matches) EXPECT_FALSE(Geonames()[match.Index].Section) << match.Label;
  }
  // An empty result shows that sections are dropped even when they are the only places that match.
  EXPECT_TRUE(FindPlaces("zurich kreis").empty());  // only sections are named so
}

}  // namespace
}  // namespace horavel
