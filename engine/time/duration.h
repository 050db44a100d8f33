// Compact signed text of a span of time, as shown for differences between
// clocks and distances to events: "+1d 2h 3m 4s " (with a trailing blank).
#pragma once

#include <string>

namespace horavel {

// span in KvTime units (15 a second), whole seconds rounded toward minus
// infinity. Zero gives "+0s" (no blank); every other result ends in a blank.
std::string FormatDuration(double span);

}  // namespace horavel
