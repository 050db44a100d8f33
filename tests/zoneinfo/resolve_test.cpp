/*
 * Checks how zone tables answer for instants and wall-clock readings: a real release, loaded
 * through the ReleaseSuite fixture, is resolved at chosen UT instants and compared with expected
 * offsets, daylight flags and abbreviations, and hand-made zones cover cases no real zone shows.
 * Every test works on the shared zoneinfo tables, which ReadZoneinfo and ReadZoneinfoText fill and
 * ClearZoneinfo empties, and on a per-zone answer cache switched by SetZoneCacheEnabled.
 * ZoneFixtures clears before reading and again after each test, and the compact-release test,
 * having no fixture, clears the tables itself when done.
 */
#include "engine/zoneinfo/resolve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/time/iso8601.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "zoneinfo_test_data.h"

namespace horavel {
namespace {

// Converts zdump's whole seconds into KvTime units for the offset comparisons in ExpectRows.
constexpr double kSecond = KvTime::UnitsPerSecond;
constexpr double kHour = KvTime::UnitsPerHour;

// Every string passed here is a literal in valid ISO form, so the parse result is dereferenced
// directly.
KvTime Ut(const char* iso) {
  return ParseIsoTime(iso)->time;
}

// Resolution against a real release. Expected rows are zdump -v lines of the
// release compiled with zic (2026c; the historical rows read the same in
// every release since 2025b).
class ZoneResolution : public testing_data::ReleaseSuite {};

// One expected zdump line; source only labels the row in failure traces.
struct Row {
  const char* zone;
  const char* ut;
  int offset;  // zdump gmtoff
  int isdst;
  const char* abbr;
  const char* source;
};

// Each row is resolved at longitude 0, and its offset must match exactly once the seconds are
// scaled to units.
void ExpectRows(const Row* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::string(row.zone) + " " + row.ut + " (" + row.source + ")");
    KvZoneTime t;
    // An unresolvable zone stops the loop, since the checks below would read an unfilled answer.
    ASSERT_TRUE(ResolveZoneTime(t, row.zone, Ut(row.ut), 0));
    EXPECT_EQ(t.Offset(), row.offset * kSecond);
    // Daylight is judged by the size of the saving, not its sign: Europe/Dublin in January has
    // offset 0 and isdst 1 because its winter saving is negative, and fabs still counts it.
    EXPECT_EQ(std::fabs(t.Saving()) > 0.015, row.isdst == 1);
    EXPECT_STREQ(t.Abbreviation, row.abbr);
  }
}

TEST_F(ZoneResolution, ZdumpLines) {
  const Row rows[] = {
      {"Europe/London", "2024-03-31T00:59:59Z", 0, 0, "GMT", "zdump"},
      {"Europe/London", "2024-03-31T01:00:00Z", 3600, 1, "BST", "zdump"},
      {"America/New_York", "2024-11-03T05:59:59Z", -14400, 1, "EDT", "zdump"},
      {"America/New_York", "2024-11-03T06:00:00Z", -18000, 0, "EST", "zdump"},
      {"Asia/Calcutta", "2024-06-01T00:00:00Z", 19800, 0, "IST", "link in backward"},
      {"Asia/Kathmandu", "1985-12-31T18:30:00Z", 20700, 0, "+0545", "%z"},
      {"America/St_Johns", "2024-01-01T00:00:00Z", -12600, 0, "NST", "zdump"},
      {"America/Sao_Paulo", "2024-01-01T00:00:00Z", -10800, 0, "-03", "%z"},
      {"Europe/Dublin", "2024-01-01T00:00:00Z", 0, 1, "GMT", "negative saving"},
      {"Europe/Dublin", "2024-07-01T00:00:00Z", 3600, 0, "IST", "negative saving"},
      {"Australia/Lord_Howe", "2024-01-01T00:00:00Z", 39600, 1, "+11", "half-hour saving"},
      // Rule changes at zone line changes follow the tz compiler:
      {"Africa/Algiers", "1977-10-20T23:00:00Z", 3600, 0, "CET", "rule at the line's UNTIL"},
      {"America/North_Dakota/Center", "1992-10-25T08:00:00Z", -21600, 0, "CST", "rule at the line's UNTIL"},
      {"Europe/Moscow", "1991-03-30T23:00:00Z", 10800, 1, "EEST", "rule at the line's start"},
      {"Asia/Tbilisi", "1991-03-30T22:00:00Z", 14400, 1, "+04", "rule at the line's start"},
      {"Europe/Berlin", "1945-05-24T00:00:00Z", 10800, 1, "CEMT", "rule at the line's start"},
      {"America/Indiana/Knox", "2006-04-02T07:00:00Z", -18000, 1, "CDT", "rule at the line's start"},
      {"Africa/Cairo", "2023-04-27T22:00:00Z", 10800, 1, "EEST", "line starting years after the rule"},
      {"America/Port-au-Prince", "2017-03-12T07:00:00Z", -14400, 1, "EDT", "line starting years after"},
      {"Europe/Prague", "1946-12-01T02:00:00Z", 0, 1, "GMT", "negative amount in RULES"},
      {"Europe/Prague", "1947-02-23T02:00:00Z", 3600, 0, "CET", "negative amount in RULES"},
  };
  ExpectRows(rows, std::size(rows));
}

TEST_F(ZoneResolution, NextVisibleChange) {
  KvZoneTime now, next;
  // One second before London's 2024 spring change the offset is 0, so Wall equals Ut; next is the
  // first BST instant, 01:00Z, which reads 02:00 on the wall.
  ASSERT_TRUE(ResolveZoneTime(now, "Europe/London", Ut("2024-03-31T00:59:59Z"), 0, &next));
  EXPECT_EQ(now.Wall, now.Ut);
  EXPECT_EQ(next.Ut, Ut("2024-03-31T01:00:00Z"));
  EXPECT_EQ(next.Wall, Ut("2024-03-31T02:00:00Z"));
  EXPECT_STREQ(next.Abbreviation, "BST");

  // The line change of 1996-01-01 alters nothing visible and is passed over.
  ASSERT_TRUE(ResolveZoneTime(now, "Europe/London", Ut("1995-12-01T00:00:00Z"), 0, &next));
  // The line change of 1996-01-01 alters nothing visible, so next skips to the first BST instant
  // after it.
  EXPECT_EQ(next.Ut, Ut("1996-03-31T01:00:00Z"));
  EXPECT_STREQ(next.Abbreviation, "BST");

  ASSERT_TRUE(ResolveZoneTime(now, "America/New_York", Ut("2024-11-03T05:59:59Z"), 0, &next));
  EXPECT_EQ(now.Wall, Ut("2024-11-03T01:59:59Z"));
  // NextChangeSpan gives the time left before next and the step the wall clock takes there, both
  // in KvTime units.
  double untilChange = 0, jump = 0;
  ASSERT_TRUE(NextChangeSpan(now, next, untilChange, jump));
  // One second remains before EST starts and the clock goes back one hour; 15.0 and -54000.0 stand
  // in the ratio of 1 to 3600.
  EXPECT_EQ(untilChange, 15.0);
  EXPECT_EQ(jump, -54000.0);

  ASSERT_TRUE(ResolveZoneTime(now, "Etc/UTC", Ut("2024-01-01T00:00:00Z"), 0, &next));
  // A zone with no change ahead reports next as Max with an empty abbreviation, and NextChangeSpan
  // then returns false.
  EXPECT_TRUE(next.Ut == KvTime::Max() && next.Wall == KvTime::Max() && next.Abbreviation[0] == '\0');
  EXPECT_FALSE(NextChangeSpan(now, next, untilChange, jump));
}

// Expected instants and kinds from zdump -v of the same zones: a reading
// between the two sides of a change is repeated when the clocks go back and
// skipped when they go forward.
TEST_F(ZoneResolution, WallClockReadings) {
  constexpr auto kNormal = LocalTimeKind::Normal;
  constexpr auto kRepeated = LocalTimeKind::Repeated;
  constexpr auto kSkipped = LocalTimeKind::Skipped;
  struct Case {
    const char* zone;
    const char* wall;
    const char* ut;
    const char* abbr;
    LocalTimeKind kind;
    const char* why;
  } cases[] = {
      {"America/New_York", "2024-11-03T01:30:00", "2024-11-03T05:30:00Z", "EDT", kRepeated,
       "repeated hour: the earlier"},
      {"America/New_York", "2024-03-10T02:30:00", "2024-03-10T06:30:00Z", "EDT", kSkipped,
       "skipped hour: the new saving"},
      {"America/New_York", "2024-07-01T12:00:00", "2024-07-01T16:00:00Z", "EDT", kNormal, "ordinary"},
      {"Europe/London", "2024-10-27T01:30:00", "2024-10-27T00:30:00Z", "BST", kRepeated, "repeated hour"},
      {"Europe/London", "2024-10-27T01:00:00", "2024-10-27T00:00:00Z", "BST", kRepeated,
       "first second of the repeated hour"},
      {"Europe/London", "2024-10-27T02:00:00", "2024-10-27T02:00:00Z", "GMT", kNormal,
       "first second after it"},
      {"Europe/London", "2024-03-31T01:30:00", "2024-03-31T00:30:00Z", "BST", kSkipped, "skipped hour"},
      {"Europe/London", "2024-03-31T00:59:59", "2024-03-31T00:59:59Z", "GMT", kNormal,
       "last second before the gap"},
      {"Europe/London", "2024-03-31T01:00:00", "2024-03-31T00:00:00Z", "BST", kSkipped,
       "first second of the gap"},
      {"Europe/London", "2024-03-31T02:00:00", "2024-03-31T01:00:00Z", "BST", kNormal,
       "first second after the gap"},
      {"Europe/Dublin", "2024-10-27T01:30:00", "2024-10-27T00:30:00Z", "IST", kRepeated,
       "negative saving in winter"},
      {"Australia/Lord_Howe", "2024-04-07T01:45:00", "2024-04-06T14:45:00Z", "+11", kRepeated,
       "half an hour repeated"},
      {"Australia/Lord_Howe", "2024-10-06T02:15:00", "2024-10-05T15:15:00Z", "+11", kSkipped,
       "half an hour skipped"},
      {"Pacific/Apia", "2011-12-30T12:00:00", "2011-12-29T22:00:00Z", "+14", kSkipped,
       "the day Samoa skipped"},
  };
  // A repeated reading resolves to the earlier side, as London 01:30 on 27 October gives 00:30Z
  // BST, not 01:30Z GMT.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.wall + ": " + c.why);
    KvZoneTime t;
    LocalTimeKind kind{};
    // A skipped reading is converted with the offset after the change and labelled with it, so its
    // UT falls before the change: London 01:30 on 31 March gives 00:30Z BST though BST begins at
    // 01:00Z.
    ASSERT_TRUE(ResolveLocalTime(t, c.zone, ParseIsoTime(c.wall)->time, 0, &kind));
    EXPECT_EQ(FormatIsoUt(t.Ut), c.ut);
    // Whatever the kind, Wall keeps the reading as it was asked.
    EXPECT_EQ(t.Wall, ParseIsoTime(c.wall)->time);
    EXPECT_STREQ(t.Abbreviation, c.abbr);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(ZoneResolution, NeverAndUnknown) {
  KvZoneTime t, next;
  // The empty name at Max answers true with every field at Max.
  EXPECT_TRUE(ResolveZoneTime(t, "", KvTime::Max(), 0, &next));
  EXPECT_TRUE(t.Ut == KvTime::Max() && t.Standard == KvTime::Max() && t.Wall == KvTime::Max());
  EXPECT_EQ(next.Ut, KvTime::Max());
  KvZoneTime untouched;
  untouched.Wall = KvTime(5);
  // An unknown zone fails yet still sets Ut to the instant asked, leaving Wall as it was.
  EXPECT_FALSE(ResolveZoneTime(untouched, "No/Such_Zone", KvTime(100), 0));
  EXPECT_EQ(untouched.Ut, KvTime(100));
  EXPECT_EQ(untouched.Wall, KvTime(5));
  EXPECT_FALSE(ResolveLocalTime(untouched, "No/Such_Zone", KvTime(100), 0));
  // NaN and infinite instants are refused.
  EXPECT_FALSE(ResolveZoneTime(untouched, "Europe/London", KvTime(std::nan("")), 0, &next));
  EXPECT_FALSE(ResolveLocalTime(untouched, "Europe/London", KvTime(-INFINITY), 0));
  // Far beyond never either way still answers (a million years of the
  // rules are not walked for it).
  EXPECT_TRUE(ResolveZoneTime(untouched, "Europe/London", KvTime(1e20), 0, &next));
  EXPECT_TRUE(ResolveZoneTime(untouched, "Europe/London", KvTime(-1e20), 0, &next));
}

// Bit for bit, field by field (the record's padding is no part of the answer).
bool SameAnswer(const KvZoneTime& a, const KvZoneTime& b) {
  // memcmp on each field makes the comparison bit-exact, so values such as +0 and -0, which ==
  // treats as equal, count as different.
  return std::memcmp(&a.Ut, &b.Ut, sizeof a.Ut) == 0 && std::memcmp(&a.Standard, &b.Standard, sizeof a.Standard) == 0 &&
         std::memcmp(&a.Wall, &b.Wall, sizeof a.Wall) == 0 &&
         std::memcmp(a.Abbreviation, b.Abbreviation, sizeof a.Abbreviation) == 0 && a.Daylight == b.Daylight;
}

// The per-zone cache answers exactly as a full resolution does, whatever
// order the questions come in and whatever years were expanded before.
TEST_F(ZoneResolution, CachedAnswersEqualFullResolutions) {
  // A fixed seed keeps the same questions on every run.
  std::mt19937_64 random(20260713);
  std::uniform_real_distribution<double> years(1900, 2100);
  struct Question {
    std::string zone;
    KvTime ut;
    double longitude;
  };
  std::vector<Question> questions;
  for (const std::string& zone : ZoneNames()) {
    for (int i = 0; i < 24; ++i) {
      const double year = years(random);
      // Whole seconds, and now and then a clock's millisecond instant.
      double ut = std::floor((year - 2000) * 365.2425 * 86400) * kSecond + (i % 5 == 0 ? 0.015 * (i + 1) : 0);
      // Every third question passes a nonzero longitude, so answers that depend on it are compared
      // too.
      questions.push_back({zone, KvTime(ut), i % 3 == 0 ? 12345.0 : 0.0});
      // A second question one minute later lands near the first, where a cached answer would be
      // reused.
      questions.push_back({zone, KvTime(ut + 60 * kSecond), i % 3 == 0 ? 12345.0 : 0.0});
    }
  }
  // The first pass runs with the cache as the suite left it and records every answer.
  std::vector<std::pair<KvZoneTime, KvZoneTime>> cached;
  for (const Question& q : questions) {
    KvZoneTime t, next;
    ASSERT_TRUE(ResolveZoneTime(t, q.zone, q.ut, q.longitude, &next));
    cached.emplace_back(t, next);
  }
  // Reading the release again starts from fresh tables, so no years expanded by the first pass
  // remain.
  ReadZoneinfo(folder_);
  SetZoneCacheEnabled(false);
  // With the cache off, the questions go in reverse order, so rule years are expanded in a
  // different order from the first pass.
  for (std::size_t i = questions.size(); i-- > 0;) {
    const Question& q = questions[i];
    KvZoneTime t, next;
    ASSERT_TRUE(ResolveZoneTime(t, q.zone, q.ut, q.longitude, &next));
    SCOPED_TRACE(q.zone + " " + FormatIsoUt(q.ut));
    EXPECT_TRUE(SameAnswer(t, cached[i].first));
    EXPECT_TRUE(SameAnswer(next, cached[i].second));
    if (HasFailure()) break;
  }
  // The cache is switched back on for the tests that follow.
  SetZoneCacheEnabled(true);
}

// Small hand-made zones for what no real zone shows.
class ZoneFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing first keeps tables from earlier tests out of these fixtures.
    ClearZoneinfo();
    ReadZoneinfoText(
        "Rule Flat 2000 max - Jan 1 0 0 -\n"
        "Rule Flat 2000 max - Jul 1 0 0 -\n"
        "Zone Test/Lmt 0:09:21 - LMT 1911 Mar 11 0:01u\n"
        " 0:00 - WET\n"
        "Zone Test/Amount 1:00 1:00 E%sT\n"
        "Zone Test/Flat 1:00 Flat F%sT\n"
        "Zone Test/Numeric 5:45 - %z 2000\n"
        " -3:30 - %z 2001\n"
        " 0 - %z 2002\n"
        " 0 - VERYLONGNAME/WHATEVER 2003\n"
        " 1 - XX%sYY%sZZ\n",
        "fixtures");
    // A fixture line that failed to read would silently change what the tests below see.
    ASSERT_TRUE(ZoneinfoProblems().empty());
  }
  void TearDown() override { ClearZoneinfo(); }
};

TEST_F(ZoneFixtures, LocalMeanTimeFollowsTheClocksLongitude) {
  KvZoneTime t;
  // 2 deg 20' 14" E = 8414 arc-seconds: 560.93 s, rounded down to 560 s.
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Lmt", Ut("1900-01-01T00:00:00Z"), 8414));
  // 560 s expressed in KvTime units.
  EXPECT_EQ(t.Offset(), 8400.0);
  EXPECT_STREQ(t.Abbreviation, "LMT");
  // The line ends at its UNTIL (u): that very instant is answered by the next line.
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Lmt", Ut("1911-03-11T00:01:00Z"), 8414));
  EXPECT_STREQ(t.Abbreviation, "WET");
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Lmt", Ut("1911-03-11T00:00:59Z"), 8414));
  EXPECT_STREQ(t.Abbreviation, "LMT");
}

TEST_F(ZoneFixtures, FixedSavingAndMarkers) {
  KvZoneTime t, next;
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Amount", Ut("2024-01-01T00:00:00Z"), 0, &next));
  // The RULES column holds a fixed amount of 1:00, so the saving is one hour on top of the 1:00
  // standard offset.
  EXPECT_EQ(t.Saving(), kHour);
  EXPECT_EQ(t.Offset(), 2 * kHour);
  // With a fixed amount there are no rule letters, and %s is filled with the marker shown here.
  EXPECT_STREQ(t.Abbreviation, "E-SUM-T");
  // A fixed saving never changes, so next is Max.
  EXPECT_EQ(next.Ut, KvTime::Max());
}

TEST_F(ZoneFixtures, NumericAndOverlongAbbreviations) {
  const struct {
    const char* ut;
    const char* abbr;
  } cases[] = {{"1999-06-01T00:00:00Z", "+0545"},
               {"2000-06-01T00:00:00Z", "-0330"},
               {"2001-06-01T00:00:00Z", "+00"},
               {"2002-06-01T00:00:00Z", "VERYLON"},
               {"2003-06-01T00:00:00Z", "XX-STD-"}};
  // %z writes sign, hours and minutes, dropping zero minutes (+00); longer results are cut to
  // seven characters, as VERYLON and XX-STD- show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ut);
    KvZoneTime t;
    ASSERT_TRUE(ResolveZoneTime(t, "Test/Numeric", Ut(c.ut), 0));
    EXPECT_STREQ(t.Abbreviation, c.abbr);
  }
}

// Flat changes twice a year with no saving and the same letters, so nothing visible ever changes;
// the search for next must end at Max instead of walking years without end.
TEST_F(ZoneFixtures, EndlessInvisibleChangesEndInNever) {
  KvZoneTime t, next;
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Flat", Ut("2024-03-01T00:00:00Z"), 0, &next));
  EXPECT_STREQ(t.Abbreviation, "FT");
  EXPECT_EQ(next.Ut, KvTime::Max());
}

// An answer cached before clearing must not be returned for the replacement zone of the same name.
TEST_F(ZoneFixtures, ClearingForgetsCachedAnswers) {
  KvZoneTime t;
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Amount", Ut("2024-01-01T00:00:00Z"), 0));
  ClearZoneinfo();
  ReadZoneinfoText("Zone Test/Amount 3:00 - NEW\n", "replacement");
  ASSERT_TRUE(ResolveZoneTime(t, "Test/Amount", Ut("2024-01-01T00:00:00Z"), 0));
  EXPECT_STREQ(t.Abbreviation, "NEW");
  EXPECT_EQ(t.Offset(), 3 * kHour);
}

TEST(ZoneCompactRelease, ChangesOf2026f) {
  // This test reads the release itself, so it must clear the tables at the end.
  const auto folder = testing_data::CompactReleaseFolder();
  if (folder.empty()) GTEST_SKIP() << "no tzdata.zi in the shared data";
  ASSERT_GT(ReadZoneinfo(folder), 300);
  const Row rows[] = {
      {"America/Winnipeg", "2026-11-01T06:59:59Z", -18000, 1, "CDT", "zdump 2026f"},
      {"America/Winnipeg", "2026-11-01T07:00:00Z", -18000, 0, "EST", "zdump 2026f: rule at the line's UNTIL"},
      {"America/Inuvik", "2026-11-01T08:00:00Z", -21600, 0, "CST", "zdump 2026f: rule at the line's UNTIL"},
  };
  ExpectRows(rows, std::size(rows));
  ClearZoneinfo();
}

}  // namespace
}  // namespace horavel
