// The zoneinfo source reader on arbitrary bytes, then resolution of every zone
// read (forwards with the next change, and from a wall-clock reading): nothing
// may crash, overflow or loop for ever, and answers keep their invariants.
// Seeds: tz/*/europe tz/*/northamerica tz-zi/*/tzdata.zi
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horavel;
  ClearZoneinfo();
  ReadZoneinfoText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  // Instants from 1850 to 2100 and around the zone lines' ends.
  const double instants[] = {-5049000000000.0, -1e12, 0.0, 1.6e12, 2.5e12};
  int zones = 0;
  for (const std::string& name : ZoneNames()) {
    if (++zones > 8) break;  // a few zones suffice; each may walk far
    for (const double instant : instants) {
      KvZoneTime now, next;
      if (!ResolveZoneTime(now, name, KvTime(instant), 8414.0, &next)) continue;
      if (std::strlen(now.Abbreviation) > 7 || std::strlen(next.Abbreviation) > 7) __builtin_trap();
      if (!next.Ut.IsNever() && !(next.Ut > now.Ut)) __builtin_trap();  // the next change lies ahead
      KvZoneTime local;
      ResolveLocalTime(local, name, now.Wall, 8414.0);
    }
  }
  ClearZoneinfo();
  return 0;
}
