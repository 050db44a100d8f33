// The zoneinfo tables: zones, rules and links read from the tz source files
// (the input format of the tz compiler, zic), and name look-ups over them.
//
// All times are KvTime units. AT and UNTIL times are local values as written
// (the date and time of day, no offset applied); their kind letter says which
// clock they are read on: 'w' wall clock, 's' local standard time, 'u' UT.
//
// The tables are process-wide and filled by ReadZoneinfo (zoneinfo_reader.h).
// Resolution (resolve.h) adds rule change instants and caches to them; every
// pointer and name obtained from them is invalid after ClearZoneinfo.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/time/kvtime.h"

namespace horavel {

inline constexpr int kYearMax = INT32_MAX;  // FROM/TO "maximum"
inline constexpr int kYearMin = INT32_MIN;  // FROM/TO "minimum"
// Years written as numbers must lie within this distance of year 0: beyond
// it every instant counts as never (KvTime::Max is a million years away).
inline constexpr int kYearLimit = 999999;

// How the ON field names a day of the month.
enum class KvOnKind : std::uint8_t {
  DayOfMonth,  // "15"
  Last,        // "lastSun": the last such weekday of the month
  OnOrAfter,   // "Sun>=8": the first such weekday on or after the day
  OnOrBefore,  // "Sun<=25": the last such weekday on or before the day
};

struct KvOnDay {
  KvOnKind Kind = KvOnKind::DayOfMonth;
  int Day = 1;      // day of the month (DayOfMonth, OnOrAfter, OnOrBefore)
  int Weekday = 0;  // 0 = Sunday ... 6 = Saturday (Last, OnOrAfter, OnOrBefore)
};

// One Rule line.
struct KvRuleAt {
  int From = 0;         // first year; kYearMin / kYearMax for "minimum" / "maximum"
  int To = 0;           // last year, inclusive
  int Month = 1;        // 1..12
  std::string On;       // the ON field as written
  KvOnDay OnDay;        // the ON field as read
  double At = 0;        // AT time of day
  char AtType = 'w';    // 'w', 's' or 'u'
  double Save = 0;      // SAVE amount (may be negative)
  // The SAVE field's suffix: 's' standard time and 'd' daylight saving time
  // whatever the amount; 0 (none): daylight saving time when it is not zero.
  char SaveKind = 0;
  std::string Letters;  // LETTER/S; "-" is stored as the empty text

  // Whether the entry's time is daylight saving time (zic's isdst).
  bool IsDaylight() const;

  // True for a line whose instants are made on demand, for the years around
  // each query, rather than all at load time: open-ended or very long lines.
  bool ExpandsOnDemand() const;
  // The local instant of this line's change in the given year.
  KvTime InstantIn(int year) const;
};

// One named rule set.
struct KvRule {
  std::vector<std::unique_ptr<KvRuleAt>> Lines;  // in reading order
  // The change instants (local, as written) made so far, each mapped to its
  // line. At most one entry per instant: the first one made stays.
  std::map<KvTime, const KvRuleAt*> Transitions;
  // Whether the instants of the finite lines (those that do not expand on
  // demand) are in Transitions: they are made when a zone first uses the
  // rule, so that rules no zone uses cost nothing.
  bool FiniteLinesExpanded = false;
  // Year ranges already passed to ExpandOpenLines, disjoint and sorted.
  std::vector<std::pair<int, int>> ExpandedYears;
};

// One Zone line or continuation line.
struct KvZoneUntil {
  double GmtOff = 0;       // standard offset from UT
  std::string RulesName;   // "-", a rule name, or an amount of saving such as "1:00"
  std::string Format;      // the FORMAT field as written
  KvTime Until;            // local instant at which the line stops applying; Max() when none
  char UntilType = 'w';    // 'w', 's' or 'u'
  KvRule* Rule = nullptr;  // the rule set named by RulesName, found on first need
  bool RuleLookedUp = false;
  int SourceFile = -1;  // index into ZoneinfoSourceFiles()
  int SourceLine = 0;   // 1-based line number in that file

  bool HasUntil() const { return !Until.IsNever(); }
};

struct ZoneSegmentCache;  // resolve.cpp: answers already given for this zone

struct KvZone {
  std::string Name;
  std::vector<KvZoneUntil> Lines;  // in file order; Until increases, the last is Max()
  std::unique_ptr<ZoneSegmentCache> Cache;

  KvZone();
  ~KvZone();
  KvZone(KvZone&&) noexcept;
  KvZone& operator=(KvZone&&) noexcept;
};

// The tables, keyed by name in byte-wise (strcmp) order.
using KvZoneTable = std::map<std::string, KvZone, std::less<>>;
using KvRuleTable = std::map<std::string, KvRule, std::less<>>;
using KvLinkTable = std::map<std::string, std::string, std::less<>>;  // link name -> target name

const KvZoneTable& Zones();
const KvRuleTable& Rules();
const KvLinkTable& Links();

// Frees every zone, rule and link (and every resolution cache with them).
void ClearZoneinfo();

// Makes the instants of the rule's finite lines, in reading order, once.
void ExpandFiniteLines(KvRule& rule);

namespace zoneinfo_detail {
struct ZoneinfoState;
}

// While one lives, the readings and look-ups of the thread that made it use
// tables of their own, apart from the process-wide ones: a release is tried
// out on a worker thread without touching the tables the clocks use. The
// tables die with it; nothing read through them may outlive it.
class PrivateZoneinfo {
 public:
  PrivateZoneinfo();
  ~PrivateZoneinfo();
  PrivateZoneinfo(const PrivateZoneinfo&) = delete;
  PrivateZoneinfo& operator=(const PrivateZoneinfo&) = delete;

 private:
  std::unique_ptr<zoneinfo_detail::ZoneinfoState> own_;
  zoneinfo_detail::ZoneinfoState* previous_;
};

// The zone a name denotes: the zone of that name, else the zone reached by
// following links (a cycle or a dangling link gives none).
KvZone* FindZone(std::string_view name);
// The name of that zone, or "Etc/UTC" when there is none.
std::string CanonicalZoneName(std::string_view name);
// Every zone name, in table (strcmp) order: the list offered to the user.
std::vector<std::string> ZoneNames();

// 00:00 of the day that an ON field names in that month (automatic calendar);
// none when the text is not an ON form.
std::optional<KvTime> OnDay(int year, int month, std::string_view text);
KvTime OnDay(int year, int month, const KvOnDay& on);

}  // namespace horavel
