// The text that names a clock's place where a name is needed (hints, the
// Explore window's caption).
#pragma once

#include <string>
#include <string_view>

namespace horavel {

// The place's name, or, when it has none, its latitude and longitude
// (arc-seconds, north and east positive) as signed degrees, minutes and
// seconds with hemisphere letters, two blanks apart: 51° 30' 0" N  0° 6' 0" W.
std::string PlaceText(std::string_view name, double latitude, double longitude);

}  // namespace horavel
