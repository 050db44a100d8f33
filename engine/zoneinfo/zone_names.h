// Zone names as people type them: a look-up that ignores letter case, and the
// nearest names to one that is not known. The first two are pure functions over
// a list of names; the last two ask them of the zoneinfo tables (zones and
// links alike).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horavel {

// The index in names of typed itself, else of the first name (in the list's
// order) equal to it regardless of ASCII letter case; -1 when there is none.
int FindNameIgnoringCase(std::string_view typed, const std::vector<std::string>& names);

// At most count names, nearest first, to offer for a name that is not known:
// those whose last path component ("Tokyo" of "Asia/Tokyo") equals typed's
// regardless of case, then those within a few edits (insertions, deletions,
// substitutions, swaps of neighbours; letter case ignored) of typed, or of
// typed's last component to theirs. A quarter of that component's length, at
// least one edit, is as far as a name may lie; ties go in the list's order.
// Empty when nothing is that near.
std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      std::size_t count = 3);

// The zone or link name that typed denotes, in the tables' spelling; none when
// no name equals it, even regardless of case.
std::optional<std::string> FindZoneName(std::string_view typed);
// NearestNames over every zone and link name, in strcmp order.
std::vector<std::string> SuggestZoneNames(std::string_view typed);

}  // namespace horavel
