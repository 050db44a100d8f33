/*
 * Parses and formats ISO 8601 date-times by hand. The parser moves one cursor through the date,
 * then an optional time, then an optional zone. The helpers advance the cursor only on success,
 * and the parse fails unless the whole text is consumed. FormatIsoLocal builds the text of the day
 * holding the instant digit by digit, and FormatIsoUt and FormatIsoDate derive their text from it.
 */
#include "engine/time/iso8601.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace horavel {

namespace {

// Appends value (not negative) in decimal, zero-padded to at least width digits.
void AppendDigits(std::string& text, long long value, int width) {
  // Twenty characters hold any non-negative long long, whose maximum has 19 digits.
  char digits[20];
  int count = 0;
  // A do-while writes one digit even for zero, so value 0 with width 2 gives "00".
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  text.append(std::max(width - count, 0), '0');
  while (count > 0) text += digits[--count];
}

// Reads exactly `digits` decimal digits at text[pos].
bool ReadDigits(std::string_view text, std::size_t& pos, int digits, int& value) {
  // The length check comes first, so no character past the end is read, and on failure pos is left
  // where the field began.
  if (pos + digits > text.size()) return false;
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

int DaysInGregorianMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Needs month in 1..12, which the caller checks first. 1900 is not a leap year and 2000 is; the
  // modulo tests also hold for negative years.
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<IsoTime> ParseIsoTime(std::string_view text) {
  std::size_t pos = 0;
  bool negativeYear = false;
  // Only the sign is optional; the year is exactly four digits, so a five-digit year fails.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negativeYear = text[0] == '-';
    pos = 1;
  }
  int year, month, day;
  if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day)) {
    return std::nullopt;
  }
  if (negativeYear) year = -year;
  if (month < 1 || month > 12 || day < 1 || day > DaysInGregorianMonth(year, month)) return std::nullopt;
  int hour = 0, minute = 0;
  double second = 0;
  IsoTime result;
  // A blank is accepted as well as 'T'; when neither follows the date, the time stays at midnight.
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute)) {
      return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      int whole;
      if (!ReadDigits(text, pos, 2, whole)) return std::nullopt;
      second = whole;
      if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        // Either '.' or ',' starts a fraction, which needs at least one digit: "05.25" gives
        // second 5.25, while "05." fails.
        const std::size_t start = ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start) return std::nullopt;
        double fraction = 0, scale = 0.1;
        for (std::size_t i = start; i < pos; ++i, scale /= 10) fraction += (text[i] - '0') * scale;
        second += fraction;
      }
    }
    // 24:00 is the end of the day; leap seconds are not represented.
    if (hour > 24 || minute > 59 || second >= 60 || (hour == 24 && (minute != 0 || second != 0))) {
      return std::nullopt;
    }
  }
  double offsetSeconds = 0;
  if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
    result.universal = true;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om = 0;
    if (!ReadDigits(text, pos, 2, oh)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') ++pos;
    // The offset's minutes are optional, so "+05" alone leaves om at 0.
    if (pos < text.size() && !ReadDigits(text, pos, 2, om)) return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    // "+05:30" gives 19800 seconds, which are subtracted from the stated time to reach universal
    // time.
    offsetSeconds = sign * (oh * 3600.0 + om * 60.0);
    result.universal = true;
  }
  // Any character left over rejects the whole text.
  if (pos != text.size()) return std::nullopt;
  result.time = KvTime::FromDateTime(year, month, day, hour, minute, second, kCalendarGregorian) -
                offsetSeconds * KvTime::UnitsPerSecond;
  return result;
}

std::string FormatIsoLocal(KvTime time) {
  const KvTime dayStart = time.TruncatedTo(KvTime::UnitsPerDay);
  // Seconds since the day's start, floored, so fractions of a second are dropped rather than
  // rounded.
  long long seconds = static_cast<long long>(std::floor(time.TimeOfDay() / KvTime::UnitsPerSecond));
  if (seconds > 86399) seconds = 86399;  // guards rounding right below midnight
  int year, month;
  double day;
  (dayStart + KvTime::UnitsPerDay / 2).ToDate(year, month, day, kCalendarGregorian);
  // As "%04d-%02d-%02dT%02d:%02d:%02d" would print it (a year before 1 with
  // its sign), without the cost of a formatted print: sky lists print
  // thousands of instants.
  std::string text;
  // Twenty characters fit a sign, a four-digit year and the time; a longer year only grows the
  // string.
  text.reserve(20);
  if (year < 0) text += '-';
  AppendDigits(text, std::abs(static_cast<long long>(year)), 4);
  text += '-';
  AppendDigits(text, month, 2);
  text += '-';
  // The cast drops any fraction of the day that ToDate returns.
  AppendDigits(text, static_cast<int>(day), 2);
  text += 'T';
  AppendDigits(text, seconds / 3600, 2);
  text += ':';
  AppendDigits(text, seconds / 60 % 60, 2);
  text += ':';
  AppendDigits(text, seconds % 60, 2);
  return text;
}

std::string FormatIsoUt(KvTime time) {
  // Only appends 'Z' and converts nothing, so the caller must pass an instant already in universal
  // time.
  return FormatIsoLocal(time) + "Z";
}

std::string FormatIsoDate(KvTime time) {
  const std::string text = FormatIsoLocal(time);
  // The date is everything before the 'T', a year's sign included.
  return text.substr(0, text.find('T'));
}

}  // namespace horavel
