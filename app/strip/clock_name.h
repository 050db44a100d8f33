// The name a clock takes from the location dialog's City text.
#pragma once

#include <string>
#include <string_view>

namespace horavel {

// The City text with everything up to its first ", " dropped, keeping at
// most (length of the whole text - 4) characters of the rest: exactly the
// state code and ", " that the dialog puts before places of the United
// States ("NY, New York City" gives "New York City"). A text without ", "
// is the name as it is; an empty text gives an empty name. Lengths count
// UTF-16 code units, and a cut never splits a surrogate pair. UTF-8 out.
std::string ClockNameFromCityText(std::u16string_view city);

}  // namespace horavel
