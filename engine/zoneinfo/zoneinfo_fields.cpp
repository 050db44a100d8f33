/*
 * Turns the text fields of tz source lines into numbers. MatchKeyword does the prefix matching
 * behind the month, weekday and year-keyword readers; ParseOnDay builds a KvOnDay from a day
 * number or a weekday with "last", ">=" or "<="; ParseTimeField reads times and amounts with their
 * kind letter. A field that does not read whole gives nullopt (or -1) and nothing is guessed.
 */
#include "engine/zoneinfo/zoneinfo_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/time/kvstd.h"
#include "engine/zoneinfo/kvzonetime.h"

namespace horavel {

namespace {

// A week in KvTime units: the bound ParseTimeField puts on any time or amount.
constexpr double kLongestTime = 7 * KvTime::UnitsPerDay;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// A whole decimal integer, optionally signed; nothing else in the text.
std::optional<int> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a '-' but not a '+', so a '+' is stepped over first; a value beyond int fails
  // through ec.
  if (*first == '+') ++first;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<int> ParseYearNumber(std::string_view text) {
  const auto year = ParseInteger(text);
  if (!year || *year < -kYearLimit || *year > kYearLimit) return std::nullopt;
  return year;
}

}  // namespace

int MatchKeyword(std::string_view word, std::initializer_list<std::string_view> table) {
  // One pass: every line of a release passes here several times.
  if (word.empty()) return -1;
  int index = 0;
  int found = -1;
  bool ambiguous = false;
  for (std::string_view entry : table) {
    if (StartsWithNoCase(entry, word)) {
      if (entry.size() == word.size()) return index;
      if (found >= 0) ambiguous = true;  // such as "Ma" or "Ju", unless an exact entry follows
      else found = index;
    }
    ++index;
  }
  // With {"minimum", "maximum"}, "m" is a prefix of both and gives -1, while "mi" gives 0.
  return ambiguous ? -1 : found;
}

std::optional<int> ParseMonth(std::string_view text) {
  const int index = MatchKeyword(text, {"January", "February", "March", "April", "May", "June", "July",
                                        "August", "September", "October", "November", "December"});
  if (index < 0) return std::nullopt;
  return index + 1;
}

std::optional<int> ParseWeekday(std::string_view text) {
  const int index =
      MatchKeyword(text, {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
  if (index < 0) return std::nullopt;
  return index;
}

std::optional<int> ParseFromYear(std::string_view text) {
  // A year starts with a digit or a sign; anything else must be a keyword prefix, so "max" gives
  // kYearMax and "m" fails as ambiguous.
  if (!text.empty() && (IsDigit(text[0]) || text[0] == '-' || text[0] == '+')) return ParseYearNumber(text);
  switch (MatchKeyword(text, {"minimum", "maximum"})) {
    case 0:
      return kYearMin;
    case 1:
      return kYearMax;
    default:
      return std::nullopt;
  }
}

std::optional<int> ParseToYear(std::string_view text, int from) {
  if (!text.empty() && (IsDigit(text[0]) || text[0] == '-' || text[0] == '+')) return ParseYearNumber(text);
  switch (MatchKeyword(text, {"minimum", "maximum", "only"})) {
    case 0:
      return kYearMin;
    case 1:
      return kYearMax;
    case 2:
      // "only" (or any prefix, such as "o") repeats the FROM year.
      return from;
    default:
      return std::nullopt;
  }
}

std::optional<KvOnDay> ParseOnDay(std::string_view text) {
  KvOnDay on;
  if (!text.empty() && IsDigit(text[0])) {
    const auto day = ParseInteger(text);
    // Only 1..31 is checked, not the length of the month.
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    on.Day = *day;
    return on;
  }
  // "lastSun" gives Last with weekday 0; a bare "last" finds no operator below and fails.
  if (StartsWithNoCase(text, "last") && text.size() > 4) {
    const auto weekday = ParseWeekday(text.substr(4));
    if (!weekday) return std::nullopt;
    on.Kind = KvOnKind::Last;
    on.Weekday = *weekday;
    return on;
  }
  const std::size_t op = text.find_first_of("<>");
  // For "Sun>=8": op is 3, the weekday reads from "Sun", the day from "8", giving OnOrAfter Sunday
  // 8.
  if (op == std::string_view::npos || op + 1 >= text.size() || text[op + 1] != '=') return std::nullopt;
  const auto weekday = ParseWeekday(text.substr(0, op));
  const auto day = ParseInteger(text.substr(op + 2));
  if (!weekday || !day || *day < 1 || *day > 31) return std::nullopt;
  on.Kind = text[op] == '>' ? KvOnKind::OnOrAfter : KvOnKind::OnOrBefore;
  on.Weekday = *weekday;
  on.Day = *day;
  return on;
}

std::optional<KvTimeField> ParseTimeField(std::string_view text, std::string_view kinds) {
  // Only h[:mm[:ss[.frac]]] is accepted. The groups are read as they are
  // checked: whole groups of at most nine digits are exact in a double, and a
  // fraction (only ever in the last group) is read with from_chars, as the
  // sexagesimal helper reads it, so both give the same value.
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  double seconds = 0;
  double unit = 3600;
  int groups = 0;
  while (true) {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // Nine digits stay below 2^31, so whole cannot overflow.
    if (i == start || i - start > 9) return std::nullopt;  // no digits, or too many to read exactly
    std::int32_t whole = 0;
    for (std::size_t digit = start; digit < i; ++digit) whole = whole * 10 + (text[digit] - '0');
    ++groups;
    double group = static_cast<double>(whole);
    const bool fraction = i < text.size() && text[i] == '.';
    if (fraction) {
      const std::size_t fractionStart = ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      if (i == fractionStart) return std::nullopt;
      // The group is read again with its fraction, "30.5" giving 30.5 in place of the 30 read
      // above.
      std::from_chars(text.data() + start, text.data() + i, group);
    }
    seconds += group * unit;
    // The unit goes 3600, 60, 1: "2:30" gives 2 × 3600 + 30 × 60 = 9000 seconds.
    unit /= 60;
    // "1:2:3:4" stops after three groups, leaving ":4", which the suffix check then rejects.
    if (fraction || i >= text.size() || text[i] != ':' || groups == 3) break;
    ++i;
  }
  KvTimeField field;
  if (i < text.size()) {
    // Suffixes in either case, as the tz compiler takes them ("2:00U").
    const char kind = LowerAscii(text[i]);
    // The suffix must be the last character and one of kinds; with empty kinds (a GMTOFF) any
    // suffix fails.
    if (i + 1 != text.size() || kinds.find(kind) == std::string_view::npos) return std::nullopt;
    field.Type = kind == 's' ? 's' : (kind == 'u' || kind == 'g' || kind == 'z') ? 'u' : 'w';
  }
  field.Units = (negative ? -seconds : seconds) * KvTime::UnitsPerSecond;
  // Written as a negated comparison so that a NaN fails as well.
  if (!(std::fabs(field.Units) <= kLongestTime)) return std::nullopt;
  return field;
}

char SaveSuffix(std::string_view save) {
  // OR-ing 0x20 lowers an ASCII letter, so 'S' and 'D' count as 's' and 'd'.
  const char last = save.empty() ? 0 : static_cast<char>(save.back() | 0x20);
  return last == 's' || last == 'd' ? last : 0;
}

bool IsDaylightSave(double amount, char suffix) {
  // "1:00" is daylight saving and "0" is not; "1:00s" is standard despite its amount, and "0d" is
  // daylight despite none.
  return suffix == 'd' || (suffix != 's' && std::fabs(amount) > kSameOffsetTolerance);
}

}  // namespace horavel
