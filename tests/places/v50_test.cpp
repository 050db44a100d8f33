// The bright-star table: the real catalogue, hand-made catalogue lines that
// show the fixed-column rules, and the constellation table against the IAU
// list in the shared reference folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/places/constellations.h"
#include "engine/places/kvv50.h"
#include "places_test_data.h"

namespace horavel {
namespace {

// A catalogue line of 197 blanks with fields set at their columns (from 1).
class CatalogLine {
 public:
  // Columns are counted from 1, as in the catalogue's layout. The line starts as 197 blanks, so
  // any field not set reads as blank.
  CatalogLine() : text_(197, ' ') {}
  CatalogLine& Set(int column, std::string_view value) {
    // This overwrites exactly value.size() characters, from column to column + size - 1. For
    // example, Set(5, " 16") fills columns 5 to 7 and leaves column 8 alone.
    text_.replace(column - 1, value.size(), value);
    return *this;
  }
  // Arcturus as the catalogue gives it, column by column.
  static CatalogLine Arcturus() {
    // HR 5340 is at column 1, Flamsteed number 16 at 5, Bayer letter at 8, constellation at 12 and
    // HD number at 26. The position at 76 reads as RA 14h 15m 39.7s and Dec +19° 10' 57". The
    // magnitude is at 103, and the two proper motions at 149 and 155.
    return CatalogLine()
        .Set(1, "5340")
        .Set(5, " 16")
        .Set(8, "Alp")
        .Set(12, "Boo")
        .Set(26, "124897")
        .Set(76, "141539.7+191057")
        .Set(103, "-0.04")
        .Set(149, "-1.093-1.998");
  }
  // A shorter length cuts the line. For example, Text(160) ends right after the second proper
  // motion, at columns 155 to 160.
  std::string Text(std::size_t length = 197) const { return text_.substr(0, length); }

 private:
  std::string text_;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(V50, RealCatalogue) {
  SKIP_WITHOUT_SHARED_DATA("VizieR/V50/CATALOG");
  KvV50Tbl table;
  // Load reads the catalogue from the folder and returns how many stars it kept. Anything it could
  // not use is collected in Problems().
  const int count = table.Load(SharedData() / "VizieR" / "V50");
  EXPECT_EQ(count, 9110 - 14);  // every entry but the 14 that are not stars
  EXPECT_TRUE(table.Problems().empty());
  // Magnitudes do not rise along the table. A smaller magnitude is brighter, so the brightest star
  // is last, at index count - 1.
  for (int i = 1; i < count; ++i) ASSERT_GE(table.Item(i - 1).Magnitude, table.Item(i).Magnitude);
  const KvV50& brightest = table.Item(count - 1);
  EXPECT_EQ(brightest.Hr, 2491);
  EXPECT_EQ(brightest.Name, "SIRIUS");
  EXPECT_EQ(BayerDesignation(brightest), "Alpha Canis Majoris");

  int named = 0;
  const KvV50* arcturus = nullptr;
  for (const KvV50& star : table.Stars()) {
    named += !star.Name.empty();
    if (star.Hr == 5340) arcturus = &star;
  }
  EXPECT_GT(named, 250);
  ASSERT_NE(arcturus, nullptr);
  EXPECT_EQ(arcturus->Name, "ARCTURUS");
  EXPECT_EQ(BayerDesignation(*arcturus), "Alpha Bo\xC3\xB6tis");
  EXPECT_EQ(FlamsteedDesignation(*arcturus), "16 Bo\xC3\xB6tis");
  // A loaded table does not read again and returns its count. A new table given a missing folder
  // returns -1 and stays empty.
  EXPECT_EQ(table.Load("no/such/folder"), count);  // loaded: reads nothing
  KvV50Tbl empty;
  EXPECT_EQ(empty.Load("no/such/folder"), -1);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(V50, FixedColumns) {
  const auto arcturus = CatalogLine::Arcturus();
  struct Case {
    const char* what;
    std::string line;
    int bayer, suffix, flamsteed, constellation;
    double raHours, decDegrees;
  } cases[] = {
      {"Arcturus, trailing blanks removed", arcturus.Text(160), 0, 0, 16, 8, 14 + 15 / 60.0 + 39.7 / 3600,
       19 + 10 / 60.0 + 57 / 3600.0},
      {"blank Bayer field, Flamsteed number", CatalogLine(arcturus).Set(8, "   ").Text(), -1, 0, 16, 8,
       14 + 15 / 60.0 + 39.7 / 3600, 19 + 10 / 60.0 + 57 / 3600.0},
      {"Mu and a blank", CatalogLine(arcturus).Set(5, "   ").Set(8, "Mu ").Text(), 11, 0, 0, 8,
       14 + 15 / 60.0 + 39.7 / 3600, 19 + 10 / 60.0 + 57 / 3600.0},
      {"Omicron, not Omega", CatalogLine(arcturus).Set(8, "Omi2").Text(), 14, 2, 16, 8,
       14 + 15 / 60.0 + 39.7 / 3600, 19 + 10 / 60.0 + 57 / 3600.0},
      {"south, blanks in the numbers", CatalogLine(arcturus).Set(76, " 1 5 9.7- 3 5 7").Set(12, "Oct").Text(),
       0, 0, 16, 57, 1 + 5 / 60.0 + 9.7 / 3600, -(3 + 5 / 60.0 + 7 / 3600.0)},
      {"unknown constellation and letter", CatalogLine(arcturus).Set(8, "Xyz").Set(12, "Zzz").Text(), -1, 0,
       16, -1, 14 + 15 / 60.0 + 39.7 / 3600, 19 + 10 / 60.0 + 57 / 3600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<KvLoadProblem> problems;
    // No names are given, so only the catalogue line itself is tested. The name stays at its
    // default.
    const auto stars = ReadV50Catalog(c.line + "\n", {}, "CATALOG", problems);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_TRUE(problems.empty());
    const KvV50& star = stars[0];
    EXPECT_EQ(star.Hr, 5340);
    EXPECT_EQ(star.Hd, 124897);
    EXPECT_EQ(star.Bayer, c.bayer);
    EXPECT_EQ(star.BayerSuffix, c.suffix);
    EXPECT_EQ(star.Flamsteed, c.flamsteed);
    EXPECT_EQ(star.Constellation, c.constellation);
    EXPECT_FLOAT_EQ(star.Magnitude, -0.04f);
    // The catalogue's -1.093 is stored as -1093, a factor of 1000.
    EXPECT_FLOAT_EQ(star.PmRa, -1093.0f);
    EXPECT_FLOAT_EQ(star.PmDec, -1998.0f);
    // Hours times 15 give degrees. For example, 14.26 hours is 213.9 degrees, converted to radians
    // before the unit vector is checked.
    const double ra = c.raHours * 15 * std::numbers::pi / 180, dec = c.decDegrees * std::numbers::pi / 180;
    EXPECT_NEAR(star.Xyz[0], std::cos(dec) * std::cos(ra), 1e-12);
    EXPECT_NEAR(star.Xyz[1], std::cos(dec) * std::sin(ra), 1e-12);
    EXPECT_NEAR(star.Xyz[2], std::sin(dec), 1e-12);
  }
}

TEST(V50, SkippedLines) {
  const auto arcturus = CatalogLine::Arcturus();
  const std::string text = CatalogLine(arcturus).Set(1, "  92").Text() + "\n" +    // a nova: not a star
                           CatalogLine(arcturus).Set(103, "x.xx").Text() + "\n" +  // no magnitude
                           CatalogLine(arcturus).Set(1, "12ab").Text() + "\n" +    // no HR number
                           "\n" +                                                  // empty
                           arcturus.Text(40) + "\n" +   // cut before its position: no star at 0h 0 degrees
                           arcturus.Text(106) + "\n" +  // cut inside its magnitude
                           CatalogLine(arcturus).Set(1, "9999").Text() + "\n";  // past the notes' numbers
  std::vector<KvLoadProblem> problems;
  // The names map is keyed by HR number. An entry whose number is past the last note number still
  // names its star.
  const auto stars = ReadV50Catalog(text, {{5340, "Name"}, {9999, "Beyond the notes"}}, "CATALOG", problems);
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0].Hr, 9999);
  EXPECT_EQ(stars[0].Name, "Beyond the notes");
  std::vector<int> lines;
  for (const auto& problem : problems) lines.push_back(problem.Line);
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(problems[3].What, "the line ends before its position and magnitude");
}

TEST(V50, NamesFromNotes) {
  // Only 1N remarks give names. For HR 15 and 424, the text before the first ';' is kept; for HR
  // 321, the text before the first '.'. A later remark for the same HR replaces an earlier one, as
  // with 502. The 2N and 1G remarks, HR 9500, the short line and the other 1N remarks give no
  // entry.
  const auto names = ReadV50Names(
      "   15 1N:   ALPHERATZ; Alpherat; Sirrah.\n"
      "   11 1N:   4 Cet in Psc.\n"
      "  219 1N:   Achird, according to Becvar.\n"
      "  424 1N:   POLARIS; Alruccabah; Cynosura\n"
      "  424 2N:   Not a first remark.\n"
      "  321 1N:   Marfak.  Name shared with HR 343.\n"
      "  500 1N:   Also called Beta.\n"
      "  501 1N:   A star.\n"
      "  502 1N:   Vindemiatrix\n"
      "  502 1N:   Vindemiatrix later\n"
      " 9500 1N:   Too far\n"
      "   21 1G:   Caph; not a name note.\n"
      "short\n");
  const V50Names expected = {
      {15, "ALPHERATZ"}, {321, "Marfak"}, {424, "POLARIS"}, {502, "Vindemiatrix later"}};
  EXPECT_EQ(names, expected);
}

TEST(Constellations, AgainstTheIauList) {
  const auto path = std::filesystem::path(HORAVEL_SHARED_REFERENCE) / "constellations.csv";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not present";
  // Genitives this table has always spelled its own way.
  const std::map<std::string, std::string> ownSpelling = {
      {"Aps", "Apodus"}, {"Cas", "Cassiopei"}, {"Hor", "Horlogii"}, {"Oct", "Octanis"}, {"Sex", "Sextanis"}};
  std::stringstream csv(ReadAll(path));
  std::string line;
  // The first line of the CSV is its header.
  std::getline(csv, line);  // header
  std::size_t row = 0;
  while (std::getline(csv, line)) {
    std::stringstream fields(line);
    std::string abbreviation, name, genitive;
    std::getline(fields, abbreviation, ',');
    std::getline(fields, name, ',');
    std::getline(fields, genitive, ',');
    // Stops before indexing past the table, so a CSV longer than the table fails here rather than
    // reading out of range.
    ASSERT_LT(row, Constellations.size());
    const KvConstellation& c = Constellations[row++];
    SCOPED_TRACE(abbreviation);
    EXPECT_EQ(c.Abbreviation, abbreviation);
    EXPECT_EQ(c.Name, name);
    const auto own = ownSpelling.find(abbreviation);
    EXPECT_EQ(c.Genitive, own == ownSpelling.end() ? genitive : own->second);
    EXPECT_GT(std::strlen(c.Meaning), 2u);
  }
  // The CSV must hold exactly the 88 rows compared above, one for each row of the table, in the
  // same order.
  EXPECT_EQ(row, 88u);
  EXPECT_STREQ(Constellations[8].Name, "Bo\xC3\xB6tes");
  EXPECT_STREQ(Constellations[24].Meaning, "Bernice's Hair");
}

}  // namespace
}  // namespace horavel
