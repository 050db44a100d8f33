#include "engine/zoneinfo/resolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/time/kvstd.h"
#include "engine/time/utf.h"
#include "engine/zoneinfo/zone_cache.h"
#include "engine/zoneinfo/zoneinfo_fields.h"
#include "engine/zoneinfo/zoneinfo_state.h"

namespace horavel {

namespace {

constexpr double kDay = KvTime::UnitsPerDay;
// Letters when no rule letter applies: standard time, and a fixed saving.
constexpr std::string_view kStandardMarker = "-STD-";
constexpr std::string_view kSavingMarker = "-SUM-";
// The next-change search passes over changes that alter nothing visible; this
// many in a row (no real zone comes near) ends it with "never".
constexpr int kMaxInvisibleSteps = 2000;
// Segments kept per zone before the cache starts afresh.
constexpr std::size_t kMaxSegments = 4096;
constexpr std::size_t kMaxLongitudeSegments = 16;

bool cacheEnabled = true;

// The year of an instant, for instants up to Max() either way.
int YearOf(KvTime t) {
  int year, month;
  double day;
  KvTime(std::clamp(t.Value, KvTime::Min().Value, KvTime::Max().Value)).ToDate(year, month, day);
  return year;
}

// The standard offset of a line: the clock's own local mean time on "LMT"
// lines (the longitude as time, rounded down to a whole second).
double LineOffset(const KvZoneUntil& line, double longitude) {
  return line.Format == "LMT" ? std::floor(longitude / 15.0) * 15.0 : line.GmtOff;
}

KvRule* LineRule(KvZoneUntil& line) {
  if (!line.RuleLookedUp) {
    auto& rules = zoneinfo_detail::State().rules;
    const auto found = rules.find(line.RulesName);
    line.Rule = found == rules.end() ? nullptr : &found->second;
    line.RuleLookedUp = true;
    if (line.Rule) ExpandFiniteLines(*line.Rule);
  }
  return line.Rule;
}

// A local instant written on the clock `type`, as UT, for a clock whose
// standard offset is `offset` and whose saving before the instant is `save`.
double ToUt(KvTime local, char type, double offset, double save) {
  switch (type) {
    case 'u':
      return local.Value;
    case 's':
      return local.Value - offset;
    default:
      return local.Value - offset - save;
  }
}

// The same instant as a wall-clock reading.
double ToWall(KvTime local, char type, double offset, double save) {
  switch (type) {
    case 'u':
      return local.Value + offset + save;
    case 's':
      return local.Value + save;
    default:
      return local.Value;
  }
}

double SaveBefore(const KvRule& rule, std::map<KvTime, const KvRuleAt*>::const_iterator entry) {
  return entry == rule.Transitions.begin() ? 0.0 : std::prev(entry)->second->Save;
}

// A rule entry at or after the line's UNTIL, both read as UT with the line's
// offset and the saving before the entry, does not apply inside that line.
bool AtOrAfterLineEnd(const KvZoneUntil& line, KvTime t, const KvRuleAt& at, double offset, double save) {
  return line.HasUntil() &&
         ToUt(t, at.AtType, offset, save) >= ToUt(line.Until, line.UntilType, offset, save);
}

void ExpandAround(KvRule& rule, KvTime from, KvTime to) {
  // One year more before than the queries need, so that the entry before
  // every entry they look at is there too.
  ExpandOpenLines(rule, YearOf(from) - 2, YearOf(to) + 1);
}

// The saving in force at the end of a line.
double SavingAtLineEnd(KvZoneUntil& line, double offset) {
  if (line.RulesName == "-") return 0;
  KvRule* rule = LineRule(line);
  if (!rule) {
    const double amount = ParseSexagesimal(line.RulesName) * KvTime::UnitsPerSecond;
    return std::fabs(amount) > kSameOffsetTolerance ? amount : 0;
  }
  ExpandAround(*rule, line.Until - kDay, line.Until + kDay);
  const auto& transitions = rule->Transitions;
  auto entry = transitions.upper_bound(line.Until + 2 * kDay);
  while (entry != transitions.begin()) {
    --entry;
    const double save = SaveBefore(*rule, entry);
    if (!AtOrAfterLineEnd(line, entry->first, *entry->second, offset, save)) return entry->second->Save;
  }
  return 0;
}

struct RuleAnswer {
  double Save = 0;
  bool Daylight = false;
  std::string_view Letters = kStandardMarker;
  double NextChange = KvTime::Max().Value;  // UT
};

// The walk over a rule's entries for line `index` of the zone at ut: the
// latest entry in force, read on the entry's own clock.
RuleAnswer WalkRule(KvZone& zone, std::size_t index, KvRule& rule, double offset, KvTime ut, KvTime standard,
                    double longitude, bool& usedLongitude) {
  RuleAnswer answer;
  KvZoneUntil& line = zone.Lines[index];
  ExpandAround(rule, ut - kDay, ut + kDay);
  const auto& transitions = rule.Transitions;
  if (transitions.empty()) return answer;

  // The line's start as a wall-clock reading on the previous line's clock,
  // found only when an entry lies near it.
  bool startKnown = false;
  double startWall = 0;
  const auto startsWithLine = [&](KvTime t, const KvRuleAt& at, double save) {
    if (index == 0) return false;
    KvZoneUntil& previous = zone.Lines[index - 1];
    if (std::fabs(t - previous.Until) > 2 * kDay) return false;
    if (!startKnown) {
      const double previousOffset = LineOffset(previous, longitude);
      usedLongitude |= previous.Format == "LMT";
      startWall = ToWall(previous.Until, previous.UntilType, previousOffset,
                         SavingAtLineEnd(previous, previousOffset));
      startKnown = true;
    }
    return IsNear(ToWall(t, at.AtType, offset, save), startWall, kSameOffsetTolerance);
  };

  auto match = transitions.end();
  auto entry = transitions.upper_bound(ut + kDay);
  while (entry != transitions.begin()) {
    --entry;
    const KvRuleAt& at = *entry->second;
    const double save = SaveBefore(rule, entry);
    if (AtOrAfterLineEnd(line, entry->first, at, offset, save)) continue;
    bool inForce;
    switch (at.AtType) {
      case 'u':
        inForce = ut >= entry->first;
        break;
      case 's':
        inForce = standard >= entry->first;
        break;
      default:
        inForce = standard + save >= entry->first;
    }
    // A change written at the moment the line begins is in force from its start.
    if (inForce || startsWithLine(entry->first, at, save)) {
      match = entry;
      break;
    }
  }

  auto next = transitions.begin();
  if (match != transitions.end()) {
    answer.Save = match->second->Save;
    answer.Daylight = match->second->IsDaylight();
    answer.Letters = match->second->Letters;
    next = std::next(match);
  } else {
    // Before the rule's first change: standard time, named with the letters
    // of the earliest standard-time entry.
    for (const auto& [t, at] : transitions) {
      if (!at->IsDaylight()) {
        answer.Letters = at->Letters;
        break;
      }
    }
  }
  if (next != transitions.end() && !AtOrAfterLineEnd(line, next->first, *next->second, offset, answer.Save)) {
    answer.NextChange = ToUt(next->first, next->second->AtType, offset, answer.Save);
  }
  return answer;
}

// "+05", "-0330", "+0545": the tz compiler's %z.
std::string NumericOffset(double units) {
  long long seconds = std::llround(units / KvTime::UnitsPerSecond);
  std::string text(1, seconds < 0 ? '-' : '+');
  seconds = std::llabs(seconds);
  const auto two = [&text](long long v) {
    text += static_cast<char>('0' + v / 10 % 10);
    text += static_cast<char>('0' + v % 10);
  };
  const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h >= 100) text += std::to_string(h / 100);
  two(h);
  if (m != 0 || s != 0) two(m);
  if (s != 0) two(s);
  return text;
}

void FormatAbbreviation(std::string_view format, std::string_view letters, double offset, double save,
                        bool daylight, char (&out)[8]) {
  std::string text;
  if (const std::size_t slash = format.find('/'); slash != std::string_view::npos) {
    text = daylight ? format.substr(slash + 1) : format.substr(0, slash);
  } else {
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] == '%' && i + 1 < format.size()) {
        const char conversion = format[i + 1];
        if (conversion == 's' || conversion == 'z' || conversion == '%') {
          if (conversion == 's')
            text += letters;
          else if (conversion == 'z')
            text += NumericOffset(offset + save);
          else
            text += '%';
          ++i;
          continue;
        }
      }
      text += format[i];  // other conversions stay as written (the reader reports them)
    }
  }
  const std::string_view fitted = Utf8Prefix(text, sizeof out - 1);
  std::memcpy(out, fitted.data(), fitted.size());
  out[fitted.size()] = '\0';
}

// The state of the zone at ut: the zone line in force, the saving of its rule
// and the next change of line or rule entry. False when no line applies.
bool ResolveState(KvZone& zone, KvTime ut, double longitude, ZoneState& state) {
  auto& lines = zone.Lines;
  const KvTime before = ut - kDay;
  // The first candidate: the line after the last one that ended a day or
  // more before (Untils increase along the zone).
  std::size_t index = std::upper_bound(lines.begin(), lines.end(), before,
                                       [](KvTime t, const KvZoneUntil& line) { return t < line.Until; }) -
                      lines.begin();
  // A last line without UNTIL holds for ever, even past Max().
  if (index == lines.size() && !lines.empty() && !lines.back().HasUntil()) --index;
  state.UsedLongitude = false;
  for (; index < lines.size(); ++index) {
    KvZoneUntil& line = lines[index];
    state.UsedLongitude |= line.Format == "LMT";
    const bool ends = line.HasUntil();
    if (ends && line.UntilType == 'u' && ut >= line.Until) continue;
    const double offset = LineOffset(line, longitude);
    const KvTime standard = ut + offset;
    if (ends && line.UntilType == 's' && standard >= line.Until) continue;
    RuleAnswer rule;
    if (line.RulesName != "-") {
      if (KvRule* found = LineRule(line)) {
        rule = WalkRule(zone, index, *found, offset, ut, standard, longitude, state.UsedLongitude);
      } else {
        const double amount = ParseSexagesimal(line.RulesName) * KvTime::UnitsPerSecond;
        if (std::fabs(amount) > kSameOffsetTolerance) {
          rule.Save = amount;
          rule.Letters = kSavingMarker;
        }
        rule.Daylight = IsDaylightSave(amount, SaveSuffix(line.RulesName));
      }
    }
    const KvTime wall = standard + rule.Save;
    if (ends && line.UntilType == 'w' && wall >= line.Until) continue;

    state.Offset = offset;
    state.Save = rule.Save;
    state.Daylight = rule.Daylight;
    FormatAbbreviation(line.Format, rule.Letters, offset, rule.Save, rule.Daylight, state.Abbreviation);
    const double lineEnd = ends ? ToUt(line.Until, line.UntilType, offset, rule.Save) : KvTime::Max().Value;
    state.Change = KvTime(std::min(lineEnd, rule.NextChange));
    return true;
  }
  return false;
}

bool Visible(const ZoneState& a, const ZoneState& b) {
  return std::strcmp(a.Abbreviation, b.Abbreviation) != 0 || a.Daylight != b.Daylight ||
         !IsNear(a.Save, b.Save, kSameOffsetTolerance) ||
         !IsNear(a.Offset, b.Offset, kSameOffsetTolerance);
}

void SetNever(KvZoneTime& next) {
  next.Ut = next.Standard = next.Wall = KvTime::Max();
  next.Abbreviation[0] = '\0';
}

// The state just after the first change after the one described by `state`
// that alters the offset, the saving or the abbreviation. Passes over the
// changes that alter none of them; every step must move forward.
void FindNextChange(KvZone& zone, KvTime ut, const ZoneState& state, double longitude, KvZoneTime& next,
                    bool& usedLongitude) {
  usedLongitude = state.UsedLongitude;
  KvTime at = state.Change;
  KvTime previous = ut;
  for (int step = 0; step < kMaxInvisibleSteps; ++step) {
    if (at.IsNever() || at <= previous) break;
    ZoneState candidate;
    if (!ResolveState(zone, at, longitude, candidate)) break;
    usedLongitude |= candidate.UsedLongitude;
    if (Visible(state, candidate)) {
      next.Ut = at;
      next.Standard = at + candidate.Offset;
      next.Wall = next.Standard + candidate.Save;
      next.Daylight = candidate.Daylight;
      std::memcpy(next.Abbreviation, candidate.Abbreviation, sizeof next.Abbreviation);
      return;
    }
    previous = at;
    at = candidate.Change;
  }
  SetNever(next);
}

// The cached segment holding ut for this longitude, or null.
ZoneSegment* FindSegment(ZoneSegmentCache& cache, KvTime ut, double longitude) {
  auto& segments = cache.Segments;
  const auto found = std::upper_bound(segments.begin(), segments.end(), ut,
                                      [](KvTime t, const ZoneSegment& s) { return t < s.State.Change; });
  if (found != segments.end() && found->Lo <= ut) return &*found;
  for (ZoneSegment& segment : cache.ByLongitude) {
    if (segment.Lo <= ut && ut < segment.State.Change && segment.Longitude == longitude) return &segment;
  }
  return nullptr;
}

ZoneSegment* StoreSegment(ZoneSegmentCache& cache, KvTime ut, double longitude, const ZoneState& state) {
  ZoneSegment fresh;
  fresh.Lo = ut;
  fresh.State = state;
  fresh.Longitude = longitude;
  if (state.UsedLongitude) {
    if (cache.ByLongitude.size() >= kMaxLongitudeSegments) cache.ByLongitude.erase(cache.ByLongitude.begin());
    cache.ByLongitude.push_back(fresh);
    return &cache.ByLongitude.back();
  }
  auto& segments = cache.Segments;
  if (segments.size() >= kMaxSegments) segments.clear();
  auto position = std::lower_bound(segments.begin(), segments.end(), state.Change,
                                   [](const ZoneSegment& s, KvTime t) { return s.State.Change < t; });
  // The same next change means the same state since the earlier query, so
  // the segment only reaches further back.
  if (position != segments.end() && position->State.Change == state.Change) {
    position->Lo = std::min(position->Lo, ut);
    return &*position;
  }
  return &*segments.insert(position, fresh);
}

void Fill(KvZoneTime& out, KvTime ut, const ZoneState& state) {
  out.Standard = ut + state.Offset;
  out.Wall = out.Standard + state.Save;
  out.Daylight = state.Daylight;
  std::memcpy(out.Abbreviation, state.Abbreviation, sizeof out.Abbreviation);
}

}  // namespace

void SetZoneCacheEnabled(bool enabled) {
  cacheEnabled = enabled;
}

void ExpandOpenLines(KvRule& rule, int firstYear, int lastYear) {
  // Years beyond Max() either way are never needed (and must not overflow).
  constexpr int kFarthestYear = 1010000;
  firstYear = std::clamp(firstYear, -kFarthestYear, kFarthestYear);
  lastYear = std::clamp(lastYear, -kFarthestYear, kFarthestYear);
  if (lastYear < firstYear) return;
  auto& done = rule.ExpandedYears;
  auto covering = std::upper_bound(done.begin(), done.end(), std::make_pair(firstYear, INT32_MAX));
  if (covering != done.begin() && std::prev(covering)->second >= lastYear) return;

  for (const auto& line : rule.Lines) {
    if (!line->ExpandsOnDemand()) continue;
    // Clamped to the line's years: a line that starts after (or ended
    // before) the range still gives its nearest change.
    const int first = std::clamp(firstYear, line->From, line->To);
    const int last = std::clamp(lastYear, line->From, line->To);
    for (long long year = first; year <= last; ++year) {
      rule.Transitions.emplace(line->InstantIn(static_cast<int>(year)), line.get());
    }
  }
  // Record the range, merged with those it overlaps or touches.
  std::pair<int, int> range(firstYear, lastYear);
  std::vector<std::pair<int, int>> merged;
  merged.reserve(done.size() + 1);
  for (const auto& r : done) {
    const bool apart = static_cast<long long>(r.second) + 1 < range.first ||
                       static_cast<long long>(range.second) + 1 < r.first;
    if (apart) {
      merged.push_back(r);
    } else {
      range.first = std::min(range.first, r.first);
      range.second = std::max(range.second, r.second);
    }
  }
  merged.insert(std::upper_bound(merged.begin(), merged.end(), range), range);
  done = std::move(merged);
}

bool ResolveZoneTime(KvZoneTime& out, std::string_view zoneName, KvTime ut, double longitudeArcsec,
                     KvZoneTime* next) {
  out.Ut = ut;
  if (ut.IsNever()) {
    out.Standard = out.Wall = ut;
    if (next) next->Ut = next->Standard = next->Wall = ut;
    return true;
  }
  if (!std::isfinite(ut.Value)) return false;
  KvZone* zone = FindZone(zoneName);
  if (!zone) return false;

  if (!cacheEnabled) {
    ZoneState state;
    if (!ResolveState(*zone, ut, longitudeArcsec, state)) return false;
    Fill(out, ut, state);
    if (next) {
      bool usedLongitude;
      FindNextChange(*zone, ut, state, longitudeArcsec, *next, usedLongitude);
    }
    return true;
  }

  if (!zone->Cache) zone->Cache = std::make_unique<ZoneSegmentCache>();
  ZoneSegment* segment = FindSegment(*zone->Cache, ut, longitudeArcsec);
  if (!segment) {
    ZoneState state;
    if (!ResolveState(*zone, ut, longitudeArcsec, state)) return false;
    if (!(ut < state.Change)) {  // no interval to keep (never happens with sound data)
      Fill(out, ut, state);
      if (next) {
        bool usedLongitude;
        FindNextChange(*zone, ut, state, longitudeArcsec, *next, usedLongitude);
      }
      return true;
    }
    segment = StoreSegment(*zone->Cache, ut, longitudeArcsec, state);
  }
  Fill(out, ut, segment->State);
  if (next) {
    if (!segment->HasNext || (segment->NextUsedLongitude && segment->NextLongitude != longitudeArcsec)) {
      FindNextChange(*zone, segment->Lo, segment->State, longitudeArcsec, segment->Next,
                     segment->NextUsedLongitude);
      segment->NextLongitude = longitudeArcsec;
      segment->HasNext = true;
    }
    *next = segment->Next;
  }
  return true;
}

bool ResolveLocalTime(KvZoneTime& out, std::string_view zone, KvTime wall, double longitudeArcsec,
                      LocalTimeKind* kind) {
  out.Wall = wall;
  if (wall.IsNever()) {
    out.Standard = out.Ut = wall;
    if (kind) *kind = LocalTimeKind::Normal;
    return true;
  }
  if (!std::isfinite(wall.Value)) return false;
  // Offsets stay well within a day, so every instant showing this reading
  // lies within a day of it. Walk the states from two days before: the first
  // whose offset maps the reading into its own interval is the earliest
  // instant; a reading that falls before the state it maps into lies in a gap.
  KvZoneTime state, next;
  if (!ResolveZoneTime(state, zone, wall - 2 * kDay, longitudeArcsec, &next)) return false;
  KvTime start = KvTime::Min();
  bool skipped = false;
  for (int step = 0; step < 64; ++step) {
    const KvTime ut = wall - state.Offset();
    if (ut < start) {
      skipped = true;
      break;
    }
    if (next.Ut.IsNever() || ut < next.Ut) break;
    start = next.Ut;
    const KvTime at = next.Ut;
    if (!ResolveZoneTime(state, zone, at, longitudeArcsec, &next)) return false;
  }
  out.Standard = wall - state.Saving();
  out.Ut = out.Standard - (state.Standard - state.Ut);
  out.Daylight = state.Daylight;
  std::memcpy(out.Abbreviation, state.Abbreviation, sizeof out.Abbreviation);
  if (kind) {
    *kind = skipped ? LocalTimeKind::Skipped : LocalTimeKind::Normal;
    // A later state that also maps the reading into its own interval shows
    // it again; states starting more than a day after the reading cannot.
    for (int step = 0; !skipped && step < 64 && !next.Ut.IsNever() && next.Ut <= wall + kDay; ++step) {
      const KvTime at = next.Ut;
      if (!ResolveZoneTime(state, zone, at, longitudeArcsec, &next)) break;
      const KvTime ut = wall - state.Offset();
      if (ut >= at && (next.Ut.IsNever() || ut < next.Ut)) {
        *kind = LocalTimeKind::Repeated;
        break;
      }
    }
  }
  return true;
}

bool NextChangeSpan(const KvZoneTime& now, const KvZoneTime& next, double& untilChange, double& jump) {
  if (next.Ut.IsNever()) return false;
  untilChange = next.Ut - now.Ut;
  jump = (next.Wall - now.Wall) - untilChange;
  return true;
}

}  // namespace horavel
