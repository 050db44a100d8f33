// Countries and places: the real GeoNames files against facts computed here
// independently, and small files that show how odd lines are treated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "places_test_data.h"

namespace horavel {
namespace {

// Reads the file in binary mode, so a CR before each LF stays in the line. A missing file gives an
// empty list because the first getline fails.
std::vector<std::string> FileLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits one line on tabs and keeps every empty field, so column indexes match the file's columns.
// For example, "a\t\tb" gives "a", "", "b".
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::stringstream stream(line);
  for (std::string column; std::getline(stream, column, '\t');) columns.push_back(column);
  // getline yields nothing after a final tab. Without this step, "a\t" would give one column
  // instead of two, and a line ending in an empty field would come up one column short.
  if (!line.empty() && line.back() == '\t') columns.emplace_back();
  return columns;
}

// Byte order, written without the library's comparison.
int CompareBytes(const std::string& a, const std::string& b) {
  // memcmp compares bytes as unsigned values, so bytes of 0x80 and above sort after ASCII. When
  // one string is a prefix of the other, the shorter one comes first: "Ab" sorts before "Abc" and
  // gives -1.
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c != 0 ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

// The loaders keep their tables between calls, so each test clears them before and after it runs.
// A test must not rely on a table another test loaded. Without the shared data file, the test is
// skipped.
class RealGeonames : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SHARED_DATA("geonames/cities5000.txt");
    ClearGeonames();
    ClearCountries();
  }
  void TearDown() override {
    ClearGeonames();
    ClearCountries();
  }
};

TEST_F(RealGeonames, CountriesSortedByNameWithTheirCodes) {
  const auto path = SharedData() / "geonames" / "countryInfo.txt";
  std::vector<KvLoadProblem> problems;
  // A code that repeats in the file collapses to one map entry, so the expected count is the
  // number of distinct codes.
  std::map<std::string, std::string> expected;  // code -> name, from the file
  for (const std::string& line : FileLines(path)) {
    // Blank lines and lines starting with '#' are comments in the file and are not countries.
    if (line.empty() || line[0] == '#') continue;
    const auto columns = Columns(line);
    // at(4) throws if a data line has fewer than five columns, which fails the test rather than
    // reading out of range.
    std::string name = columns.at(4);
    while (!name.empty() && name.back() == ' ') name.pop_back();  // some names end in blanks
    expected[columns.at(0)] = name;
  }
  // LoadCountries returns how many countries it kept, and that must be one per distinct code.
  ASSERT_EQ(LoadCountries(path, &problems), static_cast<int>(expected.size()));
  EXPECT_TRUE(problems.empty());
  const auto& countries = Countries();
  for (std::size_t i = 1; i < countries.size(); ++i) {
    // The table is kept in byte order of names, with no locale. Equal neighbours are allowed.
    ASSERT_LE(CompareBytes(countries[i - 1].Name, countries[i].Name), 0) << countries[i].Name;
  }
  for (const auto& [code, name] : expected) {
    const int index = FindCountryByCode(code);
    ASSERT_GE(index, 0) << code;
    EXPECT_EQ(countries[index].Name, name);
  }
  EXPECT_EQ(FindCountryByCode("QQ"), -1);
  // Once the table is loaded, a second load does not open the path and returns the count already
  // held.
  EXPECT_EQ(LoadCountries("no/such/file"), static_cast<int>(expected.size()));  // loaded: reads nothing
}

TEST_F(RealGeonames, EveryPlaceSortedAndFound) {
  const auto path = SharedData() / "geonames" / "cities5000.txt";
  const auto lines = FileLines(path);
  std::vector<KvLoadProblem> problems;
  // Every line of the real file must become a place, with no problem reported.
  ASSERT_EQ(LoadGeonames(path, &problems), static_cast<int>(lines.size()));
  EXPECT_TRUE(problems.empty());
  const auto& places = Geonames();

  // Every line's place is in the table with its own values.
  std::map<std::uint32_t, const KvGeoname*> byId;
  for (const KvGeoname& place : places) byId[place.GeonameId] = &place;
  // The map is keyed by geonameid, so an equal size also shows that no two lines share an id.
  ASSERT_EQ(byId.size(), lines.size());
  // Only every seventh line is compared in full, to keep the test short while still covering the
  // whole file.
  for (std::size_t i = 0; i < lines.size(); i += 7) {
    const auto c = Columns(lines[i]);
    const KvGeoname& place = *byId.at(static_cast<std::uint32_t>(std::stoul(c[0])));
    SCOPED_TRACE(lines[i].substr(0, 60));
    EXPECT_EQ(place.Name, c[1]);
    EXPECT_EQ(place.AsciiName, c[2]);
    EXPECT_EQ(place.CountryCode, c[8]);
    EXPECT_EQ(place.Admin1, c[10]);
    // Coordinates are held in arcseconds. For example, 48.1 degrees becomes 173160.
    EXPECT_DOUBLE_EQ(place.Latitude, std::stod(c[4]) * 3600);
    EXPECT_DOUBLE_EQ(place.Longitude, std::stod(c[5]) * 3600);
    EXPECT_EQ(place.Population, std::stol(c[14]));
    // The elevation column takes priority; the dem column is used only when the elevation column
    // is empty.
    EXPECT_EQ(place.Elevation, std::stol(c[15].empty() ? c[16] : c[15]));
    EXPECT_EQ(place.TimeZone, c[17]);
    // Section is set only for the PPLX feature code.
    EXPECT_EQ(place.Section, c[7] == "PPLX");
    const double lat = std::stod(c[4]) * std::numbers::pi / 180,
                 lng = std::stod(c[5]) * std::numbers::pi / 180;
    // Xyz is the unit vector of the position on the sphere, checked to 1e-15.
    EXPECT_NEAR(place.Xyz[0], std::cos(lat) * std::cos(lng), 1e-15);
    EXPECT_NEAR(place.Xyz[1], std::cos(lat) * std::sin(lng), 1e-15);
    EXPECT_NEAR(place.Xyz[2], std::sin(lat), 1e-15);
  }

  // The dialog's order: country, then state for US places, then name.
  for (std::size_t i = 1; i < places.size(); ++i) {
    const KvGeoname& a = places[i - 1];
    const KvGeoname& b = places[i];
    int c = CompareBytes(a.CountryCode, b.CountryCode);
    // The state code takes part only when both places are in the US. Elsewhere, places in one
    // country sort by name alone.
    if (c == 0 && a.CountryCode == "US") c = CompareBytes(a.Admin1, b.Admin1);
    if (c == 0) c = CompareBytes(a.Name, b.Name);
    ASSERT_LE(c, 0) << i;
  }
  // Holds indexes into Geonames(), in ascending population, so the most populous place is last.
  const auto& byPopulation = GeonamesByPopulation();
  ASSERT_EQ(byPopulation.size(), places.size());
  for (std::size_t i = 1; i < byPopulation.size(); ++i) {
    ASSERT_LE(places[byPopulation[i - 1]].Population, places[byPopulation[i]].Population);
  }
  EXPECT_EQ(places[byPopulation.back()].Name, "Shanghai");

  // Look-ups against a scan of the table.
  std::map<std::string, int> firstOfCountry;
  // emplace does not overwrite an existing key, so each country keeps the lowest index at which it
  // appears.
  for (std::size_t i = 0; i < places.size(); ++i) firstOfCountry.emplace(places[i].CountryCode, i);
  for (const auto& [code, first] : firstOfCountry) EXPECT_EQ(FindFirstGeonameOfCountry(code), first) << code;
  EXPECT_EQ(FindFirstGeonameOfCountry("QQ"), -1);
  // US places sort by state first, so the country's first entry has the smallest state code.
  EXPECT_EQ(places[FindFirstGeonameOfCountry("US")].Admin1, "AK");  // the first state code
  for (std::size_t i = 0; i < places.size(); i += 3) {
    const KvGeoname& p = places[i];
    const int found = FindGeoname(p.CountryCode, p.Admin1, p.Name);
    ASSERT_GE(found, 0) << p.Name;
    // Among places with equal keys, the look-up returns the earliest, so the result can never lie
    // after the place being looked up.
    ASSERT_LE(found, static_cast<int>(i));
    const KvGeoname& q = places[found];
    EXPECT_TRUE(q.CountryCode == p.CountryCode && q.Name == p.Name &&
                (p.CountryCode != "US" || q.Admin1 == p.Admin1))
        << p.Name;
  }
  // The admin1 code matters only in the United States.
  const int koeln = FindGeoname("DE", "", "K\xC3\xB6ln");
  ASSERT_GE(koeln, 0);
  // Outside the US the state argument is ignored, so an unknown state code still finds the place.
  EXPECT_EQ(FindGeoname("DE", "99", "K\xC3\xB6ln"), koeln);
  EXPECT_EQ(places[koeln].TimeZone, "Europe/Berlin");
  const int portland = FindGeoname("US", "OR", "Portland");
  ASSERT_GE(portland, 0);
  EXPECT_EQ(places[portland].TimeZone, "America/Los_Angeles");
  EXPECT_EQ(places[FindGeoname("US", "ME", "Portland")].TimeZone, "America/New_York");
  // A US look-up with an empty state code finds nothing, even when the name exists.
  EXPECT_EQ(FindGeoname("US", "", "Portland"), -1);

  const int count = static_cast<int>(places.size());
  EXPECT_EQ(LoadGeonames("no/such/file"), count);  // loaded: reads nothing
  ClearGeonames();
  EXPECT_TRUE(Geonames().empty() && GeonamesByPopulation().empty());
  // After ClearGeonames the table counts as not loaded, so a missing file now gives -1 instead of
  // the old count.
  EXPECT_EQ(LoadGeonames("no/such/file"), -1);
}

TEST(ReadGeonames, OddLines) {
  // A 20000-byte alternates field shows that a long column does not stop the line from being read.
  const std::string longAlternates(20000, 'x');
  const std::string text = "\xEF\xBB\xBF" +                                                      //
                           PlaceLine("1", "Long", "10.5", "20.25", "AA", "01", "5000", "", "7",  //
                                     longAlternates) +
                           "\r\n" +  //
                           PlaceLine("2", "NoLat", "", "20", "AA", "01", "5000", "3", "4") + "\n" +
                           PlaceLine("3", "BadPop", "1", "2", "AA", "01", "many", "3", "4") + "\n" +
                           PlaceLine("4", "Flat", "-1.5", "-2.5", "AA", "01", "5000", "", "") + "\n" +
                           "5\tShort\tShort\t\t1\t2\n" +
                           PlaceLine("6", "BadLat", "91", "2", "AA", "01", "5000", "3", "4") + "\n" +
                           PlaceLine("7", "BadElev", "1", "2", "AA", "01", "5000", "3m", "4") + "\n" +
                           PlaceLine("8", "Own", "-33.5", "151.25", "AA", "01", "6000", "12", "4") + "\n\n";
  std::vector<KvLoadProblem> problems;
  const auto places = ReadGeonames(text, "cities.txt", problems);
  // Only Long, Flat and Own are kept. The reported lines are 2 (no latitude), 3 (a population that
  // is not a number), 5 (too few columns), 6 (latitude 91), 7 (elevation "3m") and 9 (empty).
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[1].Name, "Long");  // sorted by name
  EXPECT_EQ(places[1].Latitude, 10.5 * 3600);
  EXPECT_EQ(places[1].Longitude, 20.25 * 3600);
  EXPECT_EQ(places[1].Elevation, 7);  // from the dem column
  EXPECT_EQ(places[0].Name, "Flat");
  EXPECT_EQ(places[0].Elevation, 0);  // both columns empty
  EXPECT_EQ(places[2].Name, "Own");
  EXPECT_EQ(places[2].Latitude, -33.5 * 3600);
  // When both columns are present, elevation 12 is used over dem 4.
  EXPECT_EQ(places[2].Elevation, 12);
  std::vector<int> lines;
  for (const auto& problem : problems) lines.push_back(problem.Line);
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 5, 6, 7, 9}));
  EXPECT_EQ(problems[0].File, "cities.txt");
}

// Expected order is 5, 4, 3, 1, 2. The DE places sort by name alone, so Alpha (admin1 09) comes
// before Zeta (01). The US places sort by state first: IL Springfield, then MO Springfield, then
// TX Alton.
TEST(ReadGeonames, UsPlacesSortByStateOthersByNameOnly) {
  std::vector<KvLoadProblem> problems;
  const auto places =
      ReadGeonames(PlaceLine("1", "Springfield", "1", "1", "US", "MO", "1", "", "") + "\n" +
                       PlaceLine("2", "Alton", "1", "1", "US", "TX", "1", "", "") + "\n" +
                       PlaceLine("3", "Springfield", "1", "1", "US", "IL", "1", "", "") + "\n" +
                       PlaceLine("4", "Zeta", "1", "1", "DE", "01", "1", "", "") + "\n" +
                       PlaceLine("5", "Alpha", "1", "1", "DE", "09", "1", "", "") + "\n",
                   "x", problems);
  std::vector<std::uint32_t> ids;
  for (const auto& place : places) ids.push_back(place.GeonameId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{5, 4, 3, 1, 2}));
}

TEST(ReadCountries, NamesTrimmedCodesCut) {
  std::vector<KvLoadProblem> problems;
  const auto countries = ReadCountries(
      "#ISO\tISO3\tnum\tfips\tCountry\n"
      "ZZX\tZZZ\t1\tZZ\tZed Land   \tCap\n"
      "AA\tAAA\t2\tAA\tAlpha\n"
      "BB\tonly three\tcolumns\n",
      "countries.txt", problems);
  ASSERT_EQ(countries.size(), 2u);
  EXPECT_EQ(countries[0].Name, "Alpha");
  EXPECT_EQ(countries[1].Name, "Zed Land");
  EXPECT_EQ(countries[1].IsoCode, "ZZ");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Line, 4);
}

}  // namespace
}  // namespace horavel
