// The process-wide zoneinfo state shared by the reader, the look-ups and
// resolution. Not for use outside engine/zoneinfo.
#pragma once

#include <string>
#include <vector>

#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel::zoneinfo_detail {

struct ZoneinfoState {
  KvZoneTable zones;
  KvRuleTable rules;
  KvLinkTable links;
  std::vector<KvLoadProblem> problems;
  std::vector<std::string> sourceFiles;
  bool indexStale = true;  // zones or links changed since FindZone's index was built
};

ZoneinfoState& State();

// Links are followed at most this often; a longer chain is taken for a cycle.
inline constexpr int kMaxLinkHops = 64;

}  // namespace horavel::zoneinfo_detail
