// Finding a place by name across the world, as the location dialog's search
// field does at every keystroke: "tok" offers Tokyo, "munchen" and "munich"
// both offer München, "peking" Beijing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/places/alternate_names.h"
#include "engine/places/kvgeoname.h"

namespace horavel {

// How a place matches the text, best first. Names and text are compared
// folded (fold_text.h).
enum class KvMatchRank {
  ExactName,      // the name is the text: "tokyo" for Tokyo
  NamePrefix,     // the name begins with the text: "tok" for Tokyo
  WordStart,      // a later word of the name begins with it: "angeles" for Los Angeles
  AlternateName,  // a word of an alternate name begins with it: "peking" for Beijing
};

struct KvPlaceMatch {
  int Index = -1;  // in the places searched
  KvMatchRank Rank = KvMatchRank::ExactName;
  std::string Label;  // PlaceLabel (place_label.h); empty from MatchPlaces
};

constexpr int kDefaultPlaceMatches = 20;

// The best matches of text among places, at most limit of them: by rank,
// then the most populous first, then by index. The text may hold several
// words ("los angeles", "new york"); it matches where its folded form
// begins the folded name or one of its words. Sections of cities
// (KvGeoname::Section) are never offered. A countryCode (cut to two
// characters) keeps only that country's places. Text without a letter or
// digit matches nothing.
std::vector<KvPlaceMatch> MatchPlaces(std::string_view text, const std::vector<KvGeoname>& places,
                                      const KvAlternateNames& alternates, std::string_view countryCode = {},
                                      int limit = kDefaultPlaceMatches);

// The same on Geonames and AlternateNames, each match with its label.
std::vector<KvPlaceMatch> FindPlaces(std::string_view text, std::string_view countryCode = {},
                                     int limit = kDefaultPlaceMatches);

}  // namespace horavel
