// The words that name a place of Geonames where the user chooses among
// places of many countries: "Tokyo, Japan", "Los Angeles, CA, United
// States", and for namesakes within a country "Wohlen, AG, Switzerland"
// beside "Wohlen, BE, Switzerland".
#pragma once

#include <string>

namespace horavel {

// Whether another place of the country in Geonames has the same name;
// sections of cities (KvGeoname::Section) are not counted. About a hundred
// binary searches in the United States, one elsewhere.
// Precondition: index is in Geonames.
bool HasNamesake(int index);

// The place's name; then its admin1 code (for the United States the state's
// code) when it has one and the place is in the United States or has a
// namesake; then the country's name from Countries, or its code when that
// table does not know it. The parts are separated by ", ".
// Precondition: index is in Geonames.
std::string PlaceLabel(int index);

}  // namespace horavel
