// Instants in Universal Time as the subcommands read them (zone's UT, --at):
// ISO 8601 ending in Z ("2024-03-31T00:59:59Z") or in an offset from UT
// ("2024-03-31T06:29:59+05:30", "+0530", "-08:00"), which is taken off. A
// reading without either names no instant: it is refused, never guessed.
#pragma once

#include <string>

#include "engine/time/kvtime.h"

namespace horavel::cli {

// Throws UsageError when the text is not such an instant.
KvTime ReadUtInstant(const std::string& text);

}  // namespace horavel::cli
