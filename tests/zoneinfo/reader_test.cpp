#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/zoneinfo/release_index.h"
#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "zoneinfo_test_data.h"

namespace horavel {
namespace {

constexpr double kSecond = KvTime::UnitsPerSecond;

class ZoneinfoReader : public ::testing::Test {
 protected:
  void SetUp() override { ClearZoneinfo(); }
  void TearDown() override { ClearZoneinfo(); }

  static const KvZone& Zone(const char* name) {
    const KvZone* zone = FindZone(name);
    EXPECT_NE(zone, nullptr) << name;
    static const KvZone none;
    return zone ? *zone : none;
  }
};

// Lines from northamerica and europe, as written there.
constexpr const char* kNewYork =
    "Rule\tUS\t1967\t2006\t-\tOct\tlastSun\t2:00\t0\tS\n"
    "Rule\tUS\t2007\tmax\t-\tMar\tSun>=8\t2:00\t1:00\tD\n"
    "Rule\tUS\t2007\tmax\t-\tNov\tSun>=1\t2:00\t0\tS\n"
    "Zone America/New_York\t-4:56:02 -\tLMT\t1883 Nov 18 12:03:58\n"
    "\t\t\t-5:00\tUS\tE%sT\t1920\n"
    "\t\t\t-5:00\tUS\tE%sT\n";

TEST_F(ZoneinfoReader, ZoneLinesAndUntils) {
  ReadZoneinfoText(kNewYork, "northamerica");
  ReadZoneinfoText(
      "Zone Europe/London -0:01:15 - LMT 1847 Dec  1\n"
      " 0:00 - GMT 1996 Mar lastSun 1:00u\n"
      " 0:00 - GMT\n",
      "europe");
  EXPECT_TRUE(ZoneinfoProblems().empty());
  const KvZone& newYork = Zone("America/New_York");
  ASSERT_EQ(newYork.Lines.size(), 3u);
  EXPECT_EQ(newYork.Lines[0].GmtOff, -17762 * kSecond);
  EXPECT_EQ(newYork.Lines[0].Until, KvTime::FromDateTime(1883, 11, 18, 12, 3, 58, 0));
  EXPECT_EQ(newYork.Lines[0].UntilType, 'w');
  EXPECT_EQ(newYork.Lines[1].Until, KvTime::FromDate(1920, 1, 1));  // a year alone: Jan 1 00:00
  EXPECT_EQ(newYork.Lines[1].RulesName, "US");
  EXPECT_EQ(newYork.Lines[1].Format, "E%sT");
  EXPECT_TRUE(newYork.Lines[2].Until.IsNever());
  const KvZone& london = Zone("Europe/London");
  ASSERT_EQ(london.Lines.size(), 3u);
  EXPECT_EQ(london.Lines[1].Until, KvTime::FromDateTime(1996, 3, 31, 1, 0, 0, 0));
  EXPECT_EQ(london.Lines[1].UntilType, 'u');
}

// A rule makes its instants when a zone first uses it: finite lines all at
// once, open ones for the years around each query. A rule no zone uses costs
// nothing, however many years its lines span.
TEST_F(ZoneinfoReader, RulesExpandWhenFirstUsed) {
  ReadZoneinfoText(kNewYork, "northamerica");
  std::string unused;
  for (int i = 0; i < 2000; ++i) unused += "Rule Unused 1600 1999 - Mar 1 0 1 S\n";
  ReadZoneinfoText(unused, "asia");
  const KvRule& us = Rules().at("US");
  ASSERT_EQ(us.Lines.size(), 3u);
  EXPECT_TRUE(us.Transitions.empty());
  KvZoneTime state;
  ASSERT_TRUE(ResolveZoneTime(state, "America/New_York", KvTime::FromDate(2024, 7, 1.0), 0.0));
  EXPECT_EQ(state.Abbreviation, std::string("EDT"));
  const auto finite = us.Transitions.lower_bound(KvTime::FromDate(2007, 1, 1.0));
  EXPECT_EQ(std::distance(us.Transitions.begin(), finite), 40);  // 1967..2006, one a year
  EXPECT_EQ(us.Transitions.begin()->first, KvTime::FromDateTime(1967, 10, 29, 2, 0, 0, 0));
  EXPECT_LT(us.Transitions.size(), 60u);  // the open lines only around 2024
  EXPECT_EQ(us.Lines[1]->To, kYearMax);
  EXPECT_EQ(us.Lines[2]->Letters, "S");
  EXPECT_TRUE(Rules().at("Unused").Transitions.empty());
  // A line read into a rule in use takes its instants at once.
  ReadZoneinfoText("Rule US 1950 only - Jan 1 0 0 S\n", "northamerica");
  EXPECT_EQ(std::distance(us.Transitions.begin(), us.Transitions.lower_bound(KvTime::FromDate(2007, 1, 1.0))), 41);
}

// The compact one-file form: one-letter keywords, abbreviated months,
// weekdays and years, flush-left continuation lines (lines from tzdata.zi).
TEST_F(ZoneinfoReader, CompactForm) {
  ReadZoneinfoText(
      "# version 2026f\n"
      "R P 2059 ma - Mar Sa<=30 2 1 S\n"
      "R P 2059 ma - O Sa<=30 2 0 -\n"
      "R G 1916 o - May 21 2s 1 BST\n"
      "Z Europe/London -0:1:15 - LMT 1847 D\n"
      "0 G %s 1968 O 27\n"
      "1 - BST 1971 O 31 2u\n"
      "0 G %s 1996\n"
      "0 G GMT/BST\n"
      "L Europe/London Europe/Belfast\n",
      "tzdata.zi");
  EXPECT_TRUE(ZoneinfoProblems().empty()) << ZoneinfoProblems().front().What;
  const KvZone& london = Zone("Europe/Belfast");
  EXPECT_EQ(london.Name, "Europe/London");
  ASSERT_EQ(london.Lines.size(), 5u);
  EXPECT_EQ(london.Lines[0].Until, KvTime::FromDate(1847, 12, 1));
  EXPECT_EQ(london.Lines[2].GmtOff, 3600 * kSecond);
  EXPECT_EQ(london.Lines[2].Until, KvTime::FromDateTime(1971, 10, 31, 2, 0, 0, 0));
  EXPECT_EQ(london.Lines[2].UntilType, 'u');
  const KvRule& palestine = Rules().at("P");
  ASSERT_EQ(palestine.Lines.size(), 2u);
  EXPECT_EQ(palestine.Lines[0]->To, kYearMax);
  EXPECT_EQ(palestine.Lines[1]->Month, 10);
  EXPECT_EQ(palestine.Lines[0]->OnDay.Kind, KvOnKind::OnOrBefore);
  EXPECT_EQ(Rules().at("G").Lines[0]->AtType, 's');
}

TEST_F(ZoneinfoReader, ByteOrderMarkAndCrLfReadAsPlainText) {
  ReadZoneinfoText("\xEF\xBB\xBFZone Etc/Test 1:00 - TST 2000\r\n 2:00 - TST2\r\n", "etcetera");
  EXPECT_TRUE(ZoneinfoProblems().empty());
  ASSERT_EQ(Zone("Etc/Test").Lines.size(), 2u);
  EXPECT_EQ(Zone("Etc/Test").Lines[1].Format, "TST2");
}

TEST_F(ZoneinfoReader, LinksAndNames) {
  ReadZoneinfoText(
      "Zone Asia/Kolkata 5:30 - IST\n"
      "Zone CET 1:00 - CET\n"  // no '/': not offered
      "Link Asia/Kolkata Asia/Calcutta\n"
      "Link Asia/Calcutta Asia/Old_Calcutta\n"
      "Link Cycle/A Cycle/B\n"
      "Link Cycle/B Cycle/A\n",
      "asia");
  EXPECT_EQ(CanonicalZoneName("Asia/Calcutta"), "Asia/Kolkata");
  EXPECT_EQ(CanonicalZoneName("Asia/Old_Calcutta"), "Asia/Kolkata");
  EXPECT_EQ(CanonicalZoneName("Nowhere/Else"), "Etc/UTC");
  EXPECT_EQ(FindZone("Cycle/A"), nullptr);
  EXPECT_EQ(FindZone("CET"), nullptr);
  EXPECT_EQ(ZoneNames(), std::vector<std::string>{"Asia/Kolkata"});
}

TEST_F(ZoneinfoReader, UnreadableLinesAreSkippedAndReported) {
  ReadZoneinfoText(
      "Rule X 2000 only - Foo 1 0 1 S\n"       // 1: unknown month
      "Rule X 2000 only - Mar Sux>=1 0 1 S\n"  // 2: unknown weekday
      "Rule X 2000 only - Mar 1 0 1\n"         // 3: too few fields
      "Rule X 2000 only - Apr 1 0 1 S\n"       // 4: fine
      "Zone Etc/Bad 1:00 X T%sT 2001 Ma\n"     // 5: ambiguous month
      "1:00 X T%sT 2002\n"                     // 6: still its continuation
      "2:00 - TT\n"                            // 7
      "Zone Etc/Good 1:00 Y T%sT\n"            // 8: unknown rule Y
      "Frob Etc/Good\n"                        // 9: unknown line type
      "Zone Etc/Odd 1:00 - %d%\n",             // 10: a conversion zic lacks
      "fixture");
  std::vector<int> lines;
  for (const auto& problem : ZoneinfoProblems()) {
    EXPECT_EQ(problem.File, "fixture");
    lines.push_back(problem.Line);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 5, 9, 10, 8}));
  EXPECT_EQ(Zone("Etc/Odd").Lines.size(), 1u);  // read, and shown as written
  EXPECT_EQ(Rules().at("X").Lines.size(), 1u);
  EXPECT_EQ(Zone("Etc/Bad").Lines.size(), 2u);  // lines 6 and 7, never read as new lines
  EXPECT_EQ(Zone("Etc/Good").Lines.size(), 1u);
}

TEST_F(ZoneinfoReader, UnsupportedRuleTypeIsReportedAndSkipped) {
  ReadZoneinfoText("Zone Etc/A 1:00 - A\n"
                   "Rule X 2000 2010 odd Apr 1 0 1 S\n"
                   "Rule X 2000 2010 - Oct 1 0 1 S\n"
                   "Zone Etc/B 1:00 - B\n",
                   "fixture");
  EXPECT_NE(FindZone("Etc/A"), nullptr);
  EXPECT_NE(FindZone("Etc/B"), nullptr);  // the rest of the text is read
  EXPECT_EQ(Rules().at("X").Lines.size(), 1u);
  ASSERT_EQ(ZoneinfoProblems().size(), 1u);
  EXPECT_EQ(ZoneinfoProblems()[0].Line, 2);
  EXPECT_EQ(ZoneinfoProblems()[0].What, "Rule TYPE \"odd\" is not supported");
}

TEST_F(ZoneinfoReader, LongLinesAndHugeYearRangesStayBounded) {
  const std::string longName(20000, 'x');
  ReadZoneinfoText(
      "Rule H 1 999999 - Jan 1 0 0 -\n"
      "Rule H min 1900 - Jul 1 0 1 S\n"
      "Rule H 1 2147483646 - Jan 1 0 0 -\n"  // 3: beyond every instant
      "Zone Etc/" +
          longName + " 1:00 H " + longName +
          " 999999\n"
          " 1:00 - FAR\n",
      "fixture");
  ASSERT_EQ(ZoneinfoProblems().size(), 1u);
  EXPECT_EQ(ZoneinfoProblems()[0].Line, 3);
  EXPECT_TRUE(Rules().at("H").Transitions.empty());  // both lines are made on demand
  ASSERT_NE(FindZone("Etc/" + longName), nullptr);
  EXPECT_EQ(FindZone("Etc/" + longName)->Lines.size(), 2u);
}

TEST_F(ZoneinfoReader, ReleaseFolders) {
  const auto root = std::filesystem::path(HORAVEL_BINARY_DIR) / "test-zoneinfo-reader";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "2099a");
  std::filesystem::create_directories(root / "2099z");
  const auto write = [](const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; };
  write(root / "kvp", "Zone Etc/Mine 3:00 - MINE\n");
  write(root / "2099a" / "europe", "Zone Etc/Mine 1:00 - REGION\nZone Etc/Other 2:00 - OTHER\n");
  write(root / "2099a" / "backward", "Link Etc/Other Etc/Legacy\nZone Etc/Ignored 1:00 - X\n");
  write(root / "2099z" / "tzdata.zi", "Z Etc/Compact 4 - C\nL Etc/Compact Etc/C\n");

  EXPECT_EQ(ReadZoneinfo(root / "2099a"), 2);
  EXPECT_EQ(Zone("Etc/Mine").Lines[0].Format, "MINE");  // kvp wins
  EXPECT_EQ(CanonicalZoneName("Etc/Legacy"), "Etc/Other");
  EXPECT_EQ(FindZone("Etc/Ignored"), nullptr);  // backward gives links only
  int missing = 0;
  for (const auto& problem : ZoneinfoProblems()) missing += problem.What == "cannot be opened";
  EXPECT_EQ(missing, 7);  // every region file but europe

  EXPECT_EQ(ReadZoneinfo(root / "2099z"), 2);  // reading clears first
  EXPECT_EQ(CanonicalZoneName("Etc/C"), "Etc/Compact");
  EXPECT_EQ(FindZone("Etc/Other"), nullptr);
  EXPECT_EQ(ReadZoneinfo(root / "absent"), 1);  // only kvp
  std::filesystem::remove(root / "kvp");
  EXPECT_EQ(ReadZoneinfo(root / "absent"), -1);
  std::filesystem::remove_all(root);
}

TEST_F(ZoneinfoReader, PartialReadingFollowsLinksAndLetsKvpWin) {
  const auto root = std::filesystem::path(HORAVEL_BINARY_DIR) / "test-zoneinfo-partial";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "2099a");
  const auto write = [](const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; };
  write(root / "kvp", "Zone Etc/Mine 3:00 - MINE\n");
  write(root / "2099a" / "europe",
        "Rule R 2000 max - Mar lastSun 1:00u 1:00 S\nRule R 2000 max - Oct lastSun 1:00u 0 -\n"
        "Rule Unused 2000 max - Jan 1 0:00 1:00 U\n"
        "Zone Etc/Mine 1:00 - REGION\nZone Etc/Other 2:00 R O%s 2010\n 2:30 - LATER\nZone Etc/Third 1:00 - "
        "T\n");
  write(root / "2099a" / "asia", "Link Etc/Legacy Etc/Chain\n");
  write(root / "2099a" / "backward", "Link Etc/Other Etc/Legacy\n");
  const std::string names[] = {"Etc/Mine", "Etc/Chain"};
  EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names), 2);
  EXPECT_EQ(Zone("Etc/Mine").Lines[0].Format, "MINE");  // kvp wins
  EXPECT_EQ(CanonicalZoneName("Etc/Chain"), "Etc/Other");
  EXPECT_EQ(Zone("Etc/Other").Lines.size(), 2u);  // with its continuation line
  EXPECT_EQ(FindZone("Etc/Third"), nullptr);      // not asked for
  EXPECT_EQ(Rules().count("R"), 1u);
  EXPECT_EQ(Rules().count("Unused"), 0u);
  const std::string unknown[] = {"Etc/Nowhere"};
  EXPECT_EQ(ReadZoneinfoFor(root / "2099a", unknown), 0);
  EXPECT_EQ(ReadZoneinfoFor(root / "absent", unknown), 0);  // kvp alone is a release
  std::filesystem::remove(root / "kvp");
  EXPECT_EQ(ReadZoneinfoFor(root / "absent", unknown), -1);
  std::filesystem::remove_all(root);
}

// Every visible change from 1850 to 2040, as the tables answer for name.
std::vector<std::string> Changes(const std::string& name) {
  std::vector<std::string> changes;
  KvZoneTime now, next;
  KvTime t = KvTime::FromDate(1850, 1, 1.0);
  const KvTime end = KvTime::FromDate(2040, 1, 1.0);
  while (t < end && ResolveZoneTime(now, name, t, 0.0, &next)) {
    changes.push_back(std::to_string(now.Ut.Value) + " " + std::to_string(now.Offset()) + " " +
                      now.Abbreviation);
    if (next.Ut.IsNever()) break;
    t = next.Ut;
  }
  return changes;
}

TEST_F(ZoneinfoReader, PartialReadingAnswersAsTheWholeRelease) {
  const std::string names[] = {
      "Europe/London", "America/New_York", "US/Pacific", "Asia/Calcutta", "Africa/Casablanca",
      "Pacific/Apia",  "Antarctica/Troll", "Etc/GMT-14", "Europe/Dublin", "America/Argentina/Buenos_Aires"};
  for (const auto& folder : {testing_data::ReleaseFolder(), testing_data::CompactReleaseFolder()}) {
    if (folder.empty()) continue;
    SCOPED_TRACE(folder.string());
    ReadZoneinfo(folder);
    std::vector<std::vector<std::string>> whole;
    for (const std::string& name : names) whole.push_back(Changes(name));
    std::string index;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(ReadZoneinfoFor(folder, std::span(&names[i], 1)), 1);
      EXPECT_EQ(Changes(names[i]), whole[i]);
      EXPECT_FALSE(whole[i].empty());  // the name resolves
      // Again, going straight to the lines through the index a first reading kept.
      std::string fresh;
      EXPECT_EQ(ReadZoneinfoFor(folder, std::span(&names[i], 1), index, &fresh), 1);
      if (index.empty()) index = fresh;
      EXPECT_TRUE(fresh.empty() || i == 0) << "the kept index was passed over";
      EXPECT_EQ(Changes(names[i]), whole[i]);
    }
  }
}

// Writes a fixture file as settled: modified an hour ago (and a second more
// for each later step, so that every rewrite shows in its stamp), since an
// index of a file modified in the last two seconds is not kept.
void WriteSettled(const std::filesystem::path& path, const std::string& text, int step = 0) {
  std::ofstream(path) << text;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) + std::chrono::seconds(step));
}

// A zone, its lines (with where they were read) and the rules they name.
std::string Describe(std::string_view name) {
  const KvZone* zone = FindZone(name);
  if (!zone) return "none";
  std::ostringstream out;
  out << zone->Name << '\n';
  for (const KvZoneUntil& line : zone->Lines) {
    out << ZoneinfoSourceFiles()[line.SourceFile] << ':' << line.SourceLine << ' ' << line.GmtOff << ' '
        << line.RulesName << ' ' << line.Format << ' ' << line.Until.Value << line.UntilType << '\n';
    const auto rule = Rules().find(line.RulesName);
    if (rule == Rules().end()) continue;
    for (const auto& at : rule->second.Lines) {
      out << "  " << at->From << ' ' << at->To << ' ' << at->Month << ' ' << at->On << ' ' << at->At
          << at->AtType << ' ' << at->Save << ' ' << at->Letters << '\n';
    }
    out << "  " << rule->second.Transitions.size() << " changes\n";
  }
  return out.str();
}

// Reading only what some names need answers for them as reading everything
// does, in the awkward cases: a zone defined again in a later file, links of
// which the later line holds and that lead across files, rules spread over
// files and runs, a Zone line that falls among another zone's continuation
// lines; and it reports the lines it reads where the whole reading does.
TEST_F(ZoneinfoReader, PartialReadingOfAwkwardFilesAnswersAsTheWholeReading) {
  const auto root = std::filesystem::path(HORAVEL_BINARY_DIR) / "test-zoneinfo-partial-awkward";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "2099a");
  const auto write = [](const std::filesystem::path& path, const char* text) { WriteSettled(path, text); };
  write(root / "2099a" / "europe",
        "# Rules and zones\n"
        "Rule\tEU\t1981\tmax\t-\tMar\tlastSun\t 1:00u\t1:00\tS\n"
        "Zone\tEurope/Between\t1:00\t-\tBTW\n"
        "Rule\tEU\t1981\t1995\t-\tSep\tlastSun\t 1:00u\t0\t-\n"
        "Zone\tEurope/Alpha\t1:00\tEU\tCE%sT\t1990\n"
        "\t\t\t2:00\t-\tEET\t2000 Mar\n"
        "Zone\tEurope/Swallowed 3:00 - SW 2001\n"
        "\t\t\t1:00\tEU\tCE%sT\n"
        "Rule\tAlt\t2000\tonly\t-\tApr\t1\t0\t1\tS\n"
        "Zone\tEurope/Beta\t1:00\tAlt\tB%sT # comment\n"
        "\n"
        "Rule\tEU\t1977\t1980\t-\tApr\tSun>=1\t 1:00u\t1:00\tS\n"
        "Link\tEurope/Alpha\tEurope/Gamma\n");
  write(root / "2099a" / "asia",
        "Rule EU 1970 only - Jan 1 0 0 -\n"
        "Rule EU 1971 only - Foo 1 0 0 -\n"
        "Zone Europe/Alpha 9:00 - DUP\n"
        "Link Europe/Beta Europe/Gamma\n"
        "Link Europe/Gamma Europe/Delta\n"
        "Link Bad/Link\n"
        "  rule Alt 2001 only - Apr 1 0 0 -\n");
  write(root / "2099a" / "backward", "Link Europe/Delta Europe/Epsilon\n");

  const std::vector<std::vector<std::string>> cases = {
      {"Europe/Alpha"},   {"Europe/Beta"},  {"Europe/Gamma"},
      {"Europe/Epsilon"}, {"Nowhere/Zone"}, {"Europe/Alpha", "Europe/Swallowed", "Europe/Epsilon"},
  };
  ASSERT_GT(ReadZoneinfo(root / "2099a"), 0);
  const std::vector<KvLoadProblem> wholeProblems = ZoneinfoProblems();
  std::string index;
  ReadZoneinfoFor(root / "2099a", cases.front(), {}, &index);
  ASSERT_FALSE(index.empty());
  for (const auto& names : cases) {
    SCOPED_TRACE(names.front());
    ReadZoneinfo(root / "2099a");
    std::vector<std::string> whole;
    for (const std::string& name : names) whole.push_back(Describe(name));
    // Through the kept index (the lines read in pieces) as through a scan.
    std::string fresh;
    const int indexed = ReadZoneinfoFor(root / "2099a", names, index, &fresh);
    EXPECT_TRUE(fresh.empty()) << "the kept index was passed over";
    std::vector<std::string> throughIndex;
    for (const std::string& name : names) throughIndex.push_back(Describe(name));
    const std::vector<KvLoadProblem> indexedProblems = ZoneinfoProblems();
    EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names), indexed);
    EXPECT_EQ(throughIndex, whole);
    ASSERT_EQ(ZoneinfoProblems().size(), indexedProblems.size());
    for (std::size_t i = 0; i < indexedProblems.size(); ++i) {
      EXPECT_EQ(ZoneinfoProblems()[i].File, indexedProblems[i].File);
      EXPECT_EQ(ZoneinfoProblems()[i].Line, indexedProblems[i].Line);
      EXPECT_EQ(ZoneinfoProblems()[i].What, indexedProblems[i].What);
    }
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Describe(names[i]), whole[i]) << names[i];
    for (const std::string& zone : ZoneNames()) {
      const auto leadsThere = [&](const std::string& name) {
        return FindZone(name) && FindZone(name)->Name == zone;
      };
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), leadsThere)) << zone << " was read";
    }
    for (const auto& problem : ZoneinfoProblems()) {
      const auto same = [&](const KvLoadProblem& p) {
        return p.File == problem.File && p.Line == problem.Line && p.What == problem.What;
      };
      EXPECT_TRUE(std::any_of(wholeProblems.begin(), wholeProblems.end(), same))
          << problem.File << ":" << problem.Line << ": " << problem.What;
    }
  }
  std::filesystem::remove_all(root);
}

// A kept index is used only while it describes the files as they are: an
// edited file, another folder, a damaged copy or places that do not match
// the text make the reading scan again, answer as a whole reading does, and
// give a fresh index.
TEST_F(ZoneinfoReader, KeptIndexIsTrustedOnlyWhileItMatchesTheFiles) {
  const auto root = std::filesystem::path(HORAVEL_BINARY_DIR) / "test-zoneinfo-index";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "2099a");
  std::filesystem::create_directories(root / "2099b");
  const std::string europe = "# Europe\nRule EU 1981 max - Mar lastSun 1:00u 1:00 S\n"
                             "Rule EU 1996 max - Oct lastSun 1:00u 0 -\n"
                             "Zone Europe/Paris 0:09:21 - LMT 1911 Mar 11\n 1:00 EU CE%sT\n";
  WriteSettled(root / "2099a" / "europe", europe);
  WriteSettled(root / "2099b" / "europe", europe);
  const std::string names[] = {"Europe/Paris"};
  const auto paris = [] { return Describe("Europe/Paris"); };
  ReadZoneinfo(root / "2099a");
  const std::string whole = paris();
  std::string index, fresh;
  ASSERT_EQ(ReadZoneinfoFor(root / "2099a", names, {}, &index), 1);
  ASSERT_FALSE(index.empty());
  ASSERT_EQ(ReadZoneinfoFor(root / "2099a", names, index, &fresh), 1);
  EXPECT_TRUE(fresh.empty());
  EXPECT_EQ(paris(), whole);

  // Places that lie: the zone's place a line too early, checksum and all.
  zoneinfo_detail::ScannedRelease lying;
  lying.folder = std::filesystem::absolute(root / "2099a").string();
  lying.stamps = zoneinfo_detail::StampRelease(root / "2099a");
  lying.files.resize(10);
  lying.files[4].opened = true;  // europe
  lying.files[4].zones.push_back({"Europe/Paris", europe.find("Rule EU 1996"), europe.size(), 2});
  for (std::size_t i = 1; i < 10; ++i) lying.files[i].opened = i == 4;

  std::string flipped = index;
  flipped[flipped.size() / 2] ^= 1;
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"cut short", index.substr(0, index.size() - 5)},
      {"a byte changed", flipped},
      {"garbage", std::string(300, '\xff')},
      {"another format", "horavel zoneinfo index 0 0000000000000000\nend\n"},
      {"places that do not match the text", zoneinfo_detail::FormatReleaseIndex(lying)},
  };
  for (const auto& [what, text] : damaged) {
    SCOPED_TRACE(what);
    EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names, text, &fresh), 1);
    EXPECT_EQ(paris(), whole);
    EXPECT_EQ(fresh, index);  // scanned again
  }

  // Another folder with the same text, then an edited file.
  EXPECT_EQ(ReadZoneinfoFor(root / "2099b", names, index, &fresh), 1);
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, index);
  WriteSettled(root / "2099a" / "europe", europe + "Zone Europe/Paris 2:00 - LATER\n", 1);
  EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names, index, &fresh), 1);
  EXPECT_FALSE(fresh.empty());
  EXPECT_EQ(std::count_if(ZoneinfoProblems().begin(), ZoneinfoProblems().end(),
                          [](const KvLoadProblem& p) { return p.What.find("defined twice") != std::string::npos; }),
            1);
  WriteSettled(root / "kvp", "Zone Europe/Paris 3:00 - MINE\n");  // a kvp file appears
  EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names, fresh, &fresh), 1);
  EXPECT_EQ(Zone("Europe/Paris").Lines[0].Format, "MINE");
  // A file modified just now: no index is kept, since a change within the
  // same tick of its clock would not show.
  std::ofstream(root / "2099a" / "europe", std::ios::app) << "# now\n";
  EXPECT_EQ(ReadZoneinfoFor(root / "2099a", names, {}, &fresh), 1);
  EXPECT_TRUE(fresh.empty());
  std::filesystem::remove_all(root);
}

// A folder or a pipe where a file of the release belongs is a file that
// cannot be opened, and a huge file is not read: reported, the rest read,
// and nothing waits on the pipe.
TEST_F(ZoneinfoReader, FoldersAndPipesAmongTheFilesAreUnreadableFiles) {
  const auto root = std::filesystem::path(HORAVEL_BINARY_DIR) / "test-zoneinfo-not-files";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "2099a" / "asia");
  WriteSettled(root / "2099a" / "europe", "Zone Etc/Kept 1:00 - KEPT\n");
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((root / "2099a" / "backward").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root / "kvp").c_str(), 0600), 0);
#endif
  // A sparse terabyte where a region file belongs: not read, not waited on.
  std::ofstream(root / "2099a" / "africa");
  std::filesystem::resize_file(root / "2099a" / "africa", std::uintmax_t{1} << 40);
  const std::string names[] = {"Etc/Kept"};
  for (const bool partial : {false, true}) {
    SCOPED_TRACE(partial ? "partial" : "whole");
    EXPECT_EQ(partial ? ReadZoneinfoFor(root / "2099a", names) : ReadZoneinfo(root / "2099a"), 1);
    EXPECT_EQ(Zone("Etc/Kept").Lines[0].Format, "KEPT");
    std::vector<std::string> unreadable;
    for (const auto& problem : ZoneinfoProblems()) {
      if (problem.What == "cannot be opened") unreadable.push_back(problem.File);
    }
    EXPECT_NE(std::find(unreadable.begin(), unreadable.end(), "asia"), unreadable.end());
    EXPECT_TRUE(std::any_of(ZoneinfoProblems().begin(), ZoneinfoProblems().end(), [](const KvLoadProblem& p) {
      return p.File == "africa" && p.What == "is larger than 16 MB: not read";
    }));
#ifndef _WIN32
    EXPECT_NE(std::find(unreadable.begin(), unreadable.end(), "backward"), unreadable.end());
#endif
  }
  std::filesystem::remove_all(root);
}

TEST_F(ZoneinfoReader, ReleaseNamesAndTheirOrder) {
  for (const char* name : {"2026c", "1996l", "2025za", "2099zzz"}) EXPECT_TRUE(IsReleaseName(name)) << name;
  for (const char* name : {"", "2026", "2026C", "ZZZ", "20261a", "2026c.1", "2026-c", "tzdata2026c", "99a"})
    EXPECT_FALSE(IsReleaseName(name)) << name;
  const std::vector<std::string> newestFirst = {"2099a", "2026za", "2026z", "2026c", "2026a", "2025zz", "1999a"};
  for (std::size_t i = 0; i < newestFirst.size(); ++i) {
    for (std::size_t j = 0; j < newestFirst.size(); ++j)
      EXPECT_EQ(ReleaseNewer(newestFirst[i], newestFirst[j]), i < j) << newestFirst[i] << " " << newestFirst[j];
  }
}

// Only Zone and continuation lines that cannot be read are counted as
// dropped: a skipped Rule line or an odd FORMAT loses no zone.
TEST_F(ZoneinfoReader, DroppedZoneLinesAreCounted) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"Zone Etc/A 1:00 - A\n", 0},
      {"Rule R 2000 only - Foo 1 0 1 S\nZone Etc/A 1:00 R A%z%q\n", 0},
      {"Zone Etc/A 1:00 - A 2000 Foo\n 2:00 - B\n", 1},
      {"Zone Etc/A x - A\n", 1},
      {"Zone Etc/A 1:00 -\n", 1},
      {"Zone Etc/A 1:00 - A 2000\n 2:00 - B 1999\n 3:00 - C\n", 1},
  };
  for (const auto& [text, dropped] : cases) {
    ClearZoneinfo();
    ReadZoneinfoText(text, "europe");
    EXPECT_EQ(ZoneinfoDroppedZoneLines(), dropped) << text;
  }
  ClearZoneinfo();
  EXPECT_EQ(ZoneinfoDroppedZoneLines(), 0);
}

// A PrivateZoneinfo gives its thread tables of its own, for as long as it lives.
TEST_F(ZoneinfoReader, PrivateTablesLeaveTheTablesInUseAlone) {
  ReadZoneinfoText("Zone Etc/InUse 1:00 - USE\n", "europe");
  {
    PrivateZoneinfo tables;
    EXPECT_EQ(FindZone("Etc/InUse"), nullptr);
    ReadZoneinfoText("Zone Etc/Tried 2:00 - TRY\nZone Etc/InUse 3:00 - OTHER\n", "europe");
    EXPECT_EQ(Zone("Etc/InUse").Lines[0].Format, "OTHER");
    std::thread other([] { EXPECT_EQ(FindZone("Etc/Tried"), nullptr); });  // other threads see the tables in use
    other.join();
  }
  EXPECT_EQ(FindZone("Etc/Tried"), nullptr);
  EXPECT_EQ(Zone("Etc/InUse").Lines[0].Format, "USE");
}

TEST_F(ZoneinfoReader, WholeReleaseReadsWithoutProblems) {
  const auto folder = testing_data::ReleaseFolder();
  if (folder.empty()) GTEST_SKIP() << "no tz release: neither shared data nor /usr/share/zoneinfo/tzdata.zi";
  EXPECT_GT(ReadZoneinfo(folder), 300);
  for (const auto& problem : ZoneinfoProblems())
    ADD_FAILURE() << problem.File << ":" << problem.Line << ": " << problem.What;
  EXPECT_EQ(CanonicalZoneName("Asia/Calcutta"), "Asia/Kolkata");
}

}  // namespace
}  // namespace horavel
