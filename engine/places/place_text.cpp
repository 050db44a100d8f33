/*
 * Returns a non-empty name unchanged; otherwise each letter pair gives the negative hemisphere
 * first, then the positive one.
 */
#include "engine/places/place_text.h"

#include "engine/time/kvangle.h"

namespace horavel {

std::string PlaceText(std::string_view name, double latitude, double longitude) {
  if (!name.empty()) return std::string(name);
  return KvAngle::FromArcseconds(latitude).SignedDmsText("SN") + "  " +
         KvAngle::FromArcseconds(longitude).SignedDmsText("WE");
}

}  // namespace horavel
