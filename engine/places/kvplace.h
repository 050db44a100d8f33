// KvPlace: where a clock stands and what rules its civil time, the one shape
// in which the program passes a place around: the strip's clocks, the
// settings' clock entries, the Explore tables, the rendered strip and the
// command line's --clock option all hold one.
#pragma once

#include <string>

namespace horavel {

struct KvPlace {
  double Lat = 0.0;  // arc-seconds, north positive
  double Lng = 0.0;  // arc-seconds, east positive
  int Elev = 0;      // metres (kept and edited; the sky does not use it)
  std::string Zone;  // zoneinfo zone name, e.g. "Europe/London"; empty: none chosen
  std::string Name;  // display name, UTF-8; may be empty

  bool operator==(const KvPlace&) const = default;
};

}  // namespace horavel
