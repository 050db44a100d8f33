// Setting one key of the settings model from text, as `horavel-cli settings
// set` does: the key is any key the file holds (letter case ignored), the
// value must be valid for it.
#pragma once

#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace horavel {

// Sets key to value in settings. On bad input returns false with a one-line
// reason in error and leaves settings unchanged. CLOCKS grows the list with
// default clocks or shortens it (HOME then falls back to the first clock);
// a clock key (LATi ...) needs i below CLOCKS.
bool SetSettingsKey(Settings& settings, std::string_view key, std::string_view value, std::string& error);

}  // namespace horavel
