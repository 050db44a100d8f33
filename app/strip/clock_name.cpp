/*
 * Derives a clock name from the dialog's City text by dropping the part up to ", " and capping
 * what follows.
 */
#include "app/strip/clock_name.h"

#include "engine/time/utf.h"

namespace horavel {

std::string ClockNameFromCityText(std::u16string_view city) {
  const std::size_t comma = city.find(u", ");
  if (comma == std::u16string_view::npos) return ToUtf8(city);
  std::u16string_view rest = city.substr(comma + 2);
  // For "NY, New York City" (17 units), rest and keep are both 13, so nothing is cut.
  const std::size_t keep = city.size() >= 4 ? city.size() - 4 : 0;
  if (rest.size() > keep) {
    rest = rest.substr(0, keep);
    if (!rest.empty() && rest.back() >= 0xD800 && rest.back() <= 0xDBFF) rest.remove_suffix(1);
  }
  return ToUtf8(rest);
}

}  // namespace horavel
