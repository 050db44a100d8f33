// The zone a location gets from its longitude alone, where no populated place
// lies near enough to lend it one: the "Etc/GMT" zone of the nearest whole
// hour of longitude.
#pragma once

#include <string>

namespace horavel {

// "Etc/GMT" and the hour h = floor(longitude / 54000 + 0.5) (54000
// arc-seconds = 15 degrees = one hour; east positive), with the tz database's
// inverted sign: "Etc/GMT-5" for five hours east (a zone five hours ahead of
// Universal Time), "Etc/GMT+5" for five hours west, "Etc/GMT" for hour 0.
// Halfway longitudes go east: 7 degrees 30 minutes east is hour 1, 7 degrees
// 30 minutes west is hour 0.
std::string EtcZoneForLongitude(double longitudeArcsec);

}  // namespace horavel
