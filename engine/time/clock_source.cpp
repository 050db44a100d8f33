/*
 * Keeps the installed source in an atomic pointer, so any thread reading the time gets a whole
 * value.
 */
#include "engine/time/clock_source.h"

#include <atomic>

namespace horavel {

namespace {
std::atomic<ClockSource> g_source{nullptr};
}

void SetClockSource(ClockSource source) { g_source.store(source); }
ClockSource CurrentClockSource() { return g_source.load(); }

}  // namespace horavel
