// Where KvTime::Now() reads the current time. The program uses the system
// clock; tests install a source they control so that time-dependent behaviour
// (clock changes, midnight, blinking) can be driven deterministically.
#pragma once

namespace horavel {

struct KvTime;
using ClockSource = KvTime (*)();

// Installs a source (nullptr returns to the system clock).
void SetClockSource(ClockSource source);
// The installed source, or nullptr for the system clock.
ClockSource CurrentClockSource();

}  // namespace horavel
