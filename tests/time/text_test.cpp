// FormatDuration, the UTF-8/UTF-16 conversions and ISO 8601 text.
#include <gtest/gtest.h>

#include "engine/time/duration.h"
#include "engine/time/iso8601.h"
#include "engine/time/utf.h"

namespace horavel {
namespace {

TEST(FormatDuration, Parts) {
  struct Case {
    double units;
    const char* text;
  } cases[] = {
      {0, "+0s"},           {15, "+1s "},        {-1, "-1s "},       {3661 * 15, "+1h 1m 1s "},
      {3601 * 15, "+1h 0m 1s "}, {86400 * 15, "+1d "}, {86401 * 15, "+1d 0h 0m 1s "},
      {90000 * 15, "+1d 1h "}, {-5400 * 15, "-1h 30m "}, {14, "+0s"},   {60 * 15, "+1m "},
      {-(86400.0 * 365 + 60) * 15, "-365d 0h 1m "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Units run at 15 to the second, so 14 units show as "+0s". A zero part between nonzero ones
    // is kept ("+1h 0m 1s "), trailing zero parts are dropped ("+1d 1h "), and days never roll
    // into years.
    EXPECT_EQ(FormatDuration(c.units), c.text);
  }
}

TEST(Utf, RoundTripAndInvalidInput) {
  EXPECT_EQ(FromUtf8("\xC2\xB0"), std::u16string(1, u'\u00B0'));
  EXPECT_EQ(ToUtf8(u"\u00B0"), "\xC2\xB0");
  EXPECT_EQ(ToUtf8(FromUtf8("Bo\xC3\xB6tes \xF0\x9F\x8C\x8D")), "Bo\xC3\xB6tes \xF0\x9F\x8C\x8D");
  // Decoding stops at an embedded NUL, so only "ab" of the five bytes comes back.
  EXPECT_EQ(FromUtf8(std::string_view("ab\0cd", 5)), u"ab");
  // An invalid byte becomes U+FFFD and decoding carries on with the next byte. In the two cases
  // below, each bad byte gets its own replacement.
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFD" u"b");
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong '/'
  EXPECT_EQ(FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");   // truncated
  // A lone high surrogate encodes as the three bytes of U+FFFD.
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8(""), u"");
}

TEST(Utf, PrefixNeverCutsACharacter) {
  // The limit counts bytes. A limit of 2 would split the two-byte character after Z, so the prefix
  // backs off to one byte.
  EXPECT_EQ(Utf8Prefix("Z\xC3\xBCrich", 2), "Z");
  EXPECT_EQ(Utf8Prefix("Z\xC3\xBCrich", 3), "Z\xC3\xBC");
  EXPECT_EQ(Utf8Prefix("abc", 10), "abc");
}

TEST(Iso8601, ParseAndFormat) {
  const auto ut = ParseIsoTime("2024-03-31T00:59:59Z");
  ASSERT_TRUE(ut);
  EXPECT_TRUE(ut->universal);
  EXPECT_EQ(FormatIsoUt(ut->time), "2024-03-31T00:59:59Z");
  const auto wall = ParseIsoTime("2024-11-03T01:30:00");
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->universal);
  EXPECT_EQ(FormatIsoLocal(wall->time), "2024-11-03T01:30:00");
  // An explicit +02:00 offset is subtracted, so 02:00 local is 00:00 UT.
  EXPECT_EQ(FormatIsoUt(ParseIsoTime("2024-01-01T02:00+02:00")->time), "2024-01-01T00:00:00Z");
  EXPECT_EQ(FormatIsoDate(ParseIsoTime("1583-01-01")->time), "1583-01-01");
  // One unit before the epoch shows the whole second that holds it, that is, the last second of
  // the previous day.
  EXPECT_EQ(FormatIsoUt(KvTime(-1)), "1999-12-31T23:59:59Z");
  // Years of fewer than four digits are padded, a year before 1 carries its
  // sign, and a fifth digit widens the field (ISO 8601's expanded years).
  for (const auto& [year, text] :
       {std::pair{5, "0005-06-07T08:09:10"}, std::pair{0, "0000-06-07T08:09:10"},
        std::pair{-44, "-0044-06-07T08:09:10"}, std::pair{12345, "12345-06-07T08:09:10"}}) {
    EXPECT_EQ(FormatIsoLocal(KvTime::FromDateTime(year, 6, 7, 8, 9, 10, kCalendarGregorian)), text);
  }
  for (const char* bad : {"2024-02-30", "2024-13-01", "2024-1-01", "2024-01-01T25:00", "x", "2024-01-01Q"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseIsoTime(bad));
  }
}

}  // namespace
}  // namespace horavel
