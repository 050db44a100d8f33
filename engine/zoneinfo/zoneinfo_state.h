// The process-wide zoneinfo state shared by the reader, the look-ups and
// resolution. Not for use outside engine/zoneinfo.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel::zoneinfo_detail {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Every zone and link name mapped to its zone, so that the per-second
// look-ups of every clock cost one hash instead of map and link walks.
using NameIndex = std::unordered_map<std::string, KvZone*, NameHash, std::equal_to<>>;

struct ZoneinfoState {
  KvZoneTable zones;
  KvRuleTable rules;
  KvLinkTable links;
  std::vector<KvLoadProblem> problems;
  std::vector<std::string> sourceFiles;
  int droppedZoneLines = 0;  // Zone and continuation lines rejected since the last clearing
  NameIndex index;
  bool indexStale = true;  // zones or links changed since FindZone's index was built
};

// The tables of the calling thread: its private ones while a PrivateZoneinfo
// lives on it, else the process-wide ones.
ZoneinfoState& State();

// Links are followed at most this often; a longer chain is taken for a cycle.
inline constexpr int kMaxLinkHops = 64;

}  // namespace horavel::zoneinfo_detail
