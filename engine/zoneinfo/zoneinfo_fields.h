// Field readers of the tz source format, as the tz compiler (zic) accepts
// them: keywords, month and weekday names may be abbreviated to any
// unambiguous prefix and are matched without regard to letter case.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {

// Index of the word in the table: an exact match (ignoring case), else the one
// entry the word is a prefix of; -1 when none or more than one.
int MatchKeyword(std::string_view word, std::initializer_list<std::string_view> table);

std::optional<int> ParseMonth(std::string_view text);    // 1..12
std::optional<int> ParseWeekday(std::string_view text);  // 0 = Sunday ... 6
// FROM: a year (within kYearLimit of year 0), "minimum" or "maximum" (or a
// prefix of these).
std::optional<int> ParseFromYear(std::string_view text);
// TO: the same, or "only" (giving from).
std::optional<int> ParseToYear(std::string_view text, int from);
// ON: "15", "lastSun", "Sun>=8", "Sun<=25".
std::optional<KvOnDay> ParseOnDay(std::string_view text);

// A time of day or an amount: [-]h[:mm[:ss[.frac]]], optionally followed by
// one kind letter from `kinds` (for AT and UNTIL: w, s, u, g, z). At most a
// week either way: a larger value is a mistake, never a time of day or offset.
struct KvTimeField {
  double Units = 0;  // KvTime units
  char Type = 'w';   // 'w', 's' (standard) or 'u' (UT; also from 'g' and 'z')
};
std::optional<KvTimeField> ParseTimeField(std::string_view text, std::string_view kinds);

// The suffix of a SAVE amount (a Rule's SAVE, or a Zone line's RULES given as
// an amount): 's' or 'd', in either case, else 0.
char SaveSuffix(std::string_view save);
// Whether a saving is daylight saving time (zic's isdst): 'd' always, 's'
// never, else when the amount is not zero.
bool IsDaylightSave(double amount, char suffix);

}  // namespace horavel
