#include <gtest/gtest.h>

#include "engine/zoneinfo/zoneinfo_fields.h"

namespace horavel {
namespace {

// Abbreviations as zic(8) accepts them: any unambiguous prefix, any case.
TEST(ZoneinfoFields, NamesByUnambiguousPrefix) {
  struct Case {
    const char* text;
    int month;    // 0: not a month
    int weekday;  // -1: not a weekday
  } cases[] = {
      {"Mar", 3, -1},  {"March", 3, -1}, {"mar", 3, -1}, {"Ma", 0, -1},  // March or May
      {"Ju", 0, -1},   {"Jun", 6, -1},   {"S", 9, -1},   {"F", 2, 5},    // tzdata.zi writes "F"
      {"Sa", 0, 6},    {"Su", 0, 0},     {"T", 0, -1},   {"Thu", 0, 4},
      {"Marc", 3, -1}, {"Mayo", 0, -1},  {"", 0, -1},    {"Oct.", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseMonth(c.text).value_or(0), c.month);
    EXPECT_EQ(ParseWeekday(c.text).value_or(-1), c.weekday);
  }
  EXPECT_EQ(MatchKeyword("R", {"Rule", "Zone", "Link"}), 0);
  EXPECT_EQ(MatchKeyword("zONE", {"Rule", "Zone", "Link"}), 1);
  EXPECT_EQ(MatchKeyword("Leap", {"Rule", "Zone", "Link"}), -1);
  EXPECT_EQ(MatchKeyword("may", {"Mayday", "May", "Mayo"}), 1);  // exact beats the prefixes around it
}

TEST(ZoneinfoFields, Years) {
  EXPECT_EQ(ParseFromYear("1967"), 1967);
  EXPECT_EQ(ParseFromYear("mi"), kYearMin);
  EXPECT_EQ(ParseFromYear("max"), kYearMax);
  EXPECT_EQ(ParseFromYear("m"), std::nullopt);  // minimum or maximum
  EXPECT_EQ(ParseFromYear("19x"), std::nullopt);
  EXPECT_EQ(ParseFromYear("99999999999"), std::nullopt);
  EXPECT_EQ(ParseFromYear("2147483646"), std::nullopt);  // beyond every instant
  EXPECT_EQ(ParseFromYear("-999999"), -999999);
  EXPECT_EQ(ParseToYear("o", 1918), 1918);
  EXPECT_EQ(ParseToYear("only", 1918), 1918);
  EXPECT_EQ(ParseToYear("ma", 2007), kYearMax);
  EXPECT_EQ(ParseToYear("2006", 1967), 2006);
}

// Day, weekday and the 00:00 instant of ON forms. Expected dates from any
// calendar: 2024-03-31 and 2024-03-10 are Sundays, 2005-04-01 a Friday,
// 2059-03-29 a Saturday, 2024-10-20 a Sunday.
TEST(ZoneinfoFields, OnDay) {
  struct Case {
    int year, month;
    const char* on;
    int expectYear, expectMonth, expectDay;
  } cases[] = {
      {2024, 3, "lastSun", 2024, 3, 31},
      {2024, 3, "lastSu", 2024, 3, 31},
      {2024, 3, "Sun>=8", 2024, 3, 10},
      {2005, 4, "Fri>=1", 2005, 4, 1},
      {2059, 3, "Sa<=30", 2059, 3, 29},
      {2024, 10, "Sun<=25", 2024, 10, 20},
      {2024, 2, "lastThu", 2024, 2, 29},
      {2024, 12, "lastSun", 2024, 12, 29},
      {1883, 11, "18", 1883, 11, 18},
      // The first Sunday on or after Feb 29 of a common year is in March.
      {2025, 2, "Sun>=29", 2025, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    const auto day = OnDay(c.year, c.month, c.on);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->Value, KvTime::FromDate(c.expectYear, c.expectMonth, c.expectDay).Value);
  }
  for (const char* bad : {"lastSx", "Sun=>8", "Xyz>=8", "Sun>=", "0", "32", "last", "Sun>=8x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(OnDay(2024, 3, bad).has_value());
  }
}

TEST(ZoneinfoFields, TimesAndAmounts) {
  struct Case {
    const char* text;
    double seconds;
    char type;
  } cases[] = {
      {"2:00", 7200, 'w'},    {"2", 7200, 'w'},         {"2s", 7200, 's'},       {"1:00u", 3600, 'u'},
      {"0g", 0, 'u'},         {"0z", 0, 'u'},           {"24:00", 86400, 'w'},   {"-1:00", -3600, 'w'},
      {"-0:16:8", -968, 'w'}, {"12:03:58", 43438, 'w'}, {"0:00:00.5", 0.5, 'w'}, {"25", 90000, 'w'},
      {"1.5", 5400, 'w'},     {"0:30.25", 1815, 'w'},   {"2:00U", 7200, 'u'},    {"-0:0:1.125", -1.125, 'w'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto field = ParseTimeField(c.text, "wsugz");
    ASSERT_TRUE(field.has_value());
    EXPECT_DOUBLE_EQ(field->Units, c.seconds * 15);
    EXPECT_EQ(field->Type, c.type);
  }
  for (const char* bad : {"", "-", "2:", "2::00", "1:00x", "1:00us", "a", "1:2:3:4", ":30", "1.5:00", "1.", "1:00.5s5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseTimeField(bad, "wsugz").has_value());
  }
  EXPECT_FALSE(ParseTimeField("1:00s", "").has_value());  // GMTOFF takes no letter
  EXPECT_TRUE(ParseTimeField("167:59", "").has_value());
  EXPECT_FALSE(ParseTimeField("169", "").has_value());  // more than a week
  EXPECT_FALSE(ParseTimeField(std::string(400, '9'), "").has_value());
}

}  // namespace
}  // namespace horavel
