// ISO 8601 text of instants, as the command-line tool reads and writes them:
// "2024-03-31T00:59:59Z" for Universal Time, "2024-11-03T01:30:00" for a
// wall-clock reading. Dates are proleptic Gregorian, as ISO 8601 defines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/time/kvtime.h"

namespace horavel {

struct IsoTime {
  KvTime time;
  bool universal = false;  // ended in 'Z' or carried an offset (then converted to UT)
};

// Accepts YYYY-MM-DD, optionally followed by 'T' (or a blank) and HH:MM or
// HH:MM:SS with an optional fraction, then optionally 'Z' or +HH:MM / -HH:MM.
std::optional<IsoTime> ParseIsoTime(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS", the instant truncated down to a whole second.
std::string FormatIsoLocal(KvTime time);
// The same followed by 'Z'.
std::string FormatIsoUt(KvTime time);
// "YYYY-MM-DD" of the day holding the instant.
std::string FormatIsoDate(KvTime time);

}  // namespace horavel
