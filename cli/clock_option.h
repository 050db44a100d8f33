// The --clock option of the subcommands that build clocks without a settings
// file: "NAME|ZONE|LAT|LNG", the coordinates in degrees in any form of
// coordinate_option.h, north and east positive; the name may be empty.
#pragma once

#include <string>

#include "engine/places/kvplace.h"

namespace horavel::cli {

// Throws UsageError naming the fault when the text is not such a clock. The
// zone is taken as written; the caller looks it up once the tables are read.
KvPlace ParseClock(const std::string& text);

}  // namespace horavel::cli
