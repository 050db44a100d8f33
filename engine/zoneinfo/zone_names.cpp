/*
 * Matches typed zone names against the zone and link names of the zoneinfo tables. A name the
 * tables know exactly is returned as typed; otherwise a sorted, duplicate-free list of zone and
 * link names is searched for an exact and then a case-insensitive match. For suggestions it is
 * ranked instead: names sharing the typed last component come first, then those within a few
 * edits.
 */
#include "engine/zoneinfo/zone_names.h"

#include <algorithm>
#include <tuple>

#include "engine/time/kvstd.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b, static_cast<int>(a.size())) == 0;
}

std::string_view LastComponent(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The optimal string alignment distance (Levenshtein's edits plus the swap of
// two neighbours, each edited part edited once), ASCII case ignored.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
  // Row for an empty prefix of a: reaching b's first j characters takes j insertions.
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // A swap of neighbours costs one edit from the row two back, so "Tokoy" is one edit from
      // "Tokyo" rather than two.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    // The rows rotate: the finished row becomes previous, the old previous becomes before, and the
    // old before is reused as scratch. After the last pass previous is the row for all of a, hence
    // previous[m].
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[m];
}

// Every name that denotes a zone: the zones and the links that reach one.
std::vector<std::string> ZoneAndLinkNames() {
  std::vector<std::string> names = ZoneNames();
  for (const auto& [name, target] : Links()) {
    // Only links that FindZone resolves are kept, so a link that leads to no zone is never
    // offered.
    if (FindZone(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // A name listed both as a zone and as a link appears once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

int FindNameIgnoringCase(std::string_view typed, const std::vector<std::string>& names) {
  int found = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An exact match returns at once; the first case-insensitive match is only remembered, since
    // an exact one may come later.
    if (names[i] == typed) return static_cast<int>(i);
    if (found < 0 && EqualIgnoringCase(names[i], typed)) found = static_cast<int>(i);
  }
  return found;
}

std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      std::size_t count) {
  const std::string_view last = LastComponent(typed);
  // For "Berlni" (6 characters) the limit is 6 / 4 = 1 edit; for "Los_Angelse" (11) it is 2.
  const std::size_t limit = std::max<std::size_t>(1, last.size() / 4);
  // (same last component ? 0 : 1, distance, position in the list)
  std::vector<std::tuple<int, std::size_t, std::size_t>> ranked;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t whole = EditDistance(typed, names[i]);
    // These rank first with their whole-name distance and no limit: "Japan/Tokyo" offers
    // "Asia/Tokyo".
    if (EqualIgnoringCase(LastComponent(names[i]), last)) {
      ranked.emplace_back(0, whole, i);
      continue;
    }
    // The smaller of the whole-name and last-component distances must be within the limit.
    const std::size_t distance = std::min(whole, EditDistance(last, LastComponent(names[i])));
    if (distance <= limit) ranked.emplace_back(1, distance, i);
  }
  // Tuples sort by group, then distance, then list position, so ties keep the list's order.
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> nearest;
  for (std::size_t k = 0; k < ranked.size() && k < count; ++k)
    nearest.push_back(names[std::get<2>(ranked[k])]);
  return nearest;
}

std::optional<std::string> FindZoneName(std::string_view typed) {
  // A name the tables know exactly needs no name list.
  if (FindZone(typed)) return std::string(typed);
  const std::vector<std::string> names = ZoneAndLinkNames();
  const int found = FindNameIgnoringCase(typed, names);
  if (found < 0) return std::nullopt;
  return names[found];
}

std::vector<std::string> SuggestZoneNames(std::string_view typed) {
  return NearestNames(typed, ZoneAndLinkNames());
}

}  // namespace horavel
