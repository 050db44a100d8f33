// Latitudes and longitudes as every subcommand reads them (--lat, --lng, the
// LAT and LNG of places nearest and of --clock): decimal degrees ("51.5",
// "-0.1275") or degrees, minutes and seconds, marked or separated by blanks or
// colons, with an optional hemisphere letter ("51d30m N", "51°30′N",
// "0 7 39 W", "33:51:54S"). North and east are positive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horavel::cli {

enum class CoordinateAxis { Latitude, Longitude };

// The coordinate in arc-seconds. None, with the reason in fault (one phrase
// quoting the text), when the text is not such a coordinate or lies beyond 90°
// (a latitude) or 180° (a longitude).
//
// The marks are ° º d (degrees), ' ′ m (minutes) and " ″ '' s (seconds); a
// marked number may skip a place ("51°7″"). An unmarked number takes the place
// after the one before it. Minutes and seconds lie below 60, and only the last
// number may have a fraction. The hemisphere letter (N/S or E/W, either case)
// comes last and excludes a sign; s marks seconds only right after a number
// that follows a minutes mark ("51d30m15s"), and is the southern letter
// anywhere else ("33 51 54s").
std::optional<double> ParseCoordinate(std::string_view text, CoordinateAxis axis,
                                      std::string* fault = nullptr);

// The same; throws UsageError with the reason.
double ReadCoordinate(std::string_view text, CoordinateAxis axis);

// Help texts of the options, naming the forms.
inline constexpr const char* kLatitudeHelp =
    "Latitude in degrees, north positive: 51.5, -33.865, \"51d30m N\" or \"33 51 54 S\"";
inline constexpr const char* kLongitudeHelp =
    "Longitude in degrees, east positive: -0.1275, \"0d7m39s W\" or \"151 12 30 E\"";

}  // namespace horavel::cli
