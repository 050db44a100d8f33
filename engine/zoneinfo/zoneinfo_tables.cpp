/*
 * Holds the zoneinfo tables of the calling thread, either the process-wide state or the one a live
 * PrivateZoneinfo put in place through a thread_local pointer. FindZone answers from a name index
 * that is built lazily: any clearing marks it stale, and the next look-up rebuilds it by following
 * links. OnDay turns an ON field into a calendar day for a given year and month.
 */
#include "engine/zoneinfo/zoneinfo_tables.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/zoneinfo/kvzonetime.h"
#include "engine/zoneinfo/zone_cache.h"
#include "engine/zoneinfo/zoneinfo_fields.h"
#include "engine/zoneinfo/zoneinfo_state.h"

namespace horavel {

namespace zoneinfo_detail {

namespace {
// Null means the process-wide state; only PrivateZoneinfo sets it.
thread_local ZoneinfoState* privateState = nullptr;
}  // namespace

ZoneinfoState& State() {
  static ZoneinfoState state;
  return privateState ? *privateState : state;
}

}  // namespace zoneinfo_detail

// Keeps the outer pointer so that nested instances restore each other in reverse order.
PrivateZoneinfo::PrivateZoneinfo()
    : own_(std::make_unique<zoneinfo_detail::ZoneinfoState>()), previous_(zoneinfo_detail::privateState) {
  zoneinfo_detail::privateState = own_.get();
}

// privateState is thread_local, so this undoes the constructor only when it runs on the thread
// that made the object.
PrivateZoneinfo::~PrivateZoneinfo() {
  zoneinfo_detail::privateState = previous_;
}

using zoneinfo_detail::kMaxLinkHops;
using zoneinfo_detail::State;

namespace {

// Lines spanning more years than this are expanded on demand, like open-ended
// ones, so that no line can make the reader loop over millions of years.
constexpr int kLongestLoadedSpan = 400;

using zoneinfo_detail::NameIndex;

NameIndex& Index() {
  return State().index;
}

// A zone is checked before a link at each step, so a name that is both resolves to the zone. A
// cycle ends after kMaxLinkHops + 1 look-ups with null, as a dangling link does.
KvZone* FollowLinks(std::string_view name) {
  auto& state = State();
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (auto zone = state.zones.find(name); zone != state.zones.end()) return &zone->second;
    const auto link = state.links.find(name);
    if (link == state.links.end()) return nullptr;
    name = link->second;
  }
  return nullptr;
}

// Zones go in first, and emplace never overwrites, so a link sharing a zone's name keeps the zone.
// Links that reach no zone are left out, so FindZone returns null for them.
void RebuildIndex() {
  auto& state = State();
  NameIndex& index = Index();
  index.clear();
  index.reserve(state.zones.size() + state.links.size());
  for (auto& [name, zone] : state.zones) index.emplace(name, &zone);
  for (const auto& [name, target] : state.links) {
    if (KvZone* zone = FollowLinks(name)) index.emplace(name, zone);
  }
  state.indexStale = false;
}

}  // namespace

// The cast keeps To - From from overflowing int. For example, 1970 to 2500 spans 530 years, which
// is over 400, so that line expands on demand.
bool KvRuleAt::ExpandsOnDemand() const {
  return From == kYearMin || To == kYearMax || static_cast<long long>(To) - From > kLongestLoadedSpan;
}

bool KvRuleAt::IsDaylight() const {
  return IsDaylightSave(Save, SaveKind);
}

KvTime KvRuleAt::InstantIn(int year) const {
  return horavel::OnDay(year, Month, OnDay) + At;
}

KvZone::KvZone() = default;
KvZone::~KvZone() = default;
KvZone::KvZone(KvZone&&) noexcept = default;
KvZone& KvZone::operator=(KvZone&&) noexcept = default;

const KvZoneTable& Zones() {
  return State().zones;
}
const KvRuleTable& Rules() {
  return State().rules;
}
const KvLinkTable& Links() {
  return State().links;
}

// The index holds pointers into zones, so it is emptied before them.
void ClearZoneinfo() {
  auto& state = State();
  Index().clear();
  state.zones.clear();  // the zones own their resolution caches
  state.rules.clear();
  state.links.clear();
  state.problems.clear();
  state.sourceFiles.clear();
  state.droppedZoneLines = 0;
  state.indexStale = true;
}

// Emplace keeps an existing key, so the earliest line made for an instant wins. A line here spans
// at most 400 years, which means at most 401 instants.
void ExpandFiniteLines(KvRule& rule) {
  if (rule.FiniteLinesExpanded) return;
  rule.FiniteLinesExpanded = true;
  for (const auto& line : rule.Lines) {
    if (line->ExpandsOnDemand()) continue;
    for (int year = line->From; year <= line->To; ++year)
      rule.Transitions.emplace_hint(rule.Transitions.end(), line->InstantIn(year), line.get());
  }
}

KvZone* FindZone(std::string_view name) {
  if (State().indexStale) RebuildIndex();
  const NameIndex& index = Index();
  const auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

std::string CanonicalZoneName(std::string_view name) {
  const KvZone* zone = FindZone(name);
  return zone ? zone->Name : std::string("Etc/UTC");
}

std::vector<std::string> ZoneNames() {
  std::vector<std::string> names;
  names.reserve(State().zones.size());
  for (const auto& entry : State().zones) names.push_back(entry.first);
  return names;
}

// For lastSun in October 2024, the last day is Oct 31, a Thursday (4). back = 4, which gives Oct
// 27. The double modulo keeps C++'s negative remainders in 0..6.
KvTime OnDay(int year, int month, const KvOnDay& on) {
  switch (on.Kind) {
    case KvOnKind::DayOfMonth:
      return KvTime::FromDate(year, month, on.Day);
    case KvOnKind::Last: {
      // Day 0 of the next month is the last day of this one.
      const KvTime last =
          month == 12 ? KvTime::FromDate(year + 1, 1, 0.0) : KvTime::FromDate(year, month + 1, 0.0);
      const int back = ((last.DayOfWeek() - on.Weekday) % 7 + 7) % 7;
      return last - back * KvTime::UnitsPerDay;
    }
    case KvOnKind::OnOrAfter: {
      const KvTime base = KvTime::FromDate(year, month, on.Day);
      // For Sun>=8 in March 2024, March 8 is a Friday (5). ahead = ((0-5)%7+7)%7 = 2, which gives
      // March 10.
      const int ahead = ((on.Weekday - base.DayOfWeek()) % 7 + 7) % 7;
      return base + ahead * KvTime::UnitsPerDay;
    }
    case KvOnKind::OnOrBefore: {
      const KvTime base = KvTime::FromDate(year, month, on.Day);
      const int back = ((base.DayOfWeek() - on.Weekday) % 7 + 7) % 7;
      return base - back * KvTime::UnitsPerDay;
    }
  }
  // Reached only for a Kind outside the enumerators, and reads Day as a plain date.
  return KvTime::FromDate(year, month, on.Day);
}

std::optional<KvTime> OnDay(int year, int month, std::string_view text) {
  const auto on = ParseOnDay(text);
  if (!on) return std::nullopt;
  return OnDay(year, month, *on);
}

}  // namespace horavel
