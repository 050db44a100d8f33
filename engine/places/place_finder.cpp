/*
 * Matches folded search text against place names. Each place that is not a section and belongs to
 * the wanted country gets a rank from its own folded name, or, failing that, from its alternate
 * names. The candidates are then partially sorted so that only the best limit of them are put in
 * order. FindPlaces runs this over the process-wide tables and labels only the returned matches.
 */
#include "engine/places/place_finder.h"

#include <algorithm>
#include <optional>

#include "engine/places/fold_text.h"
#include "engine/places/place_label.h"

namespace horavel {

namespace {

// Whether query begins a word of names: at its start, or after a blank or a
// line feed (alternate names are each followed by one).
bool BeginsAWord(std::string_view names, std::string_view query) {
  // Every occurrence is tried, not just the first: for names "aporto porto" and query "porto", the
  // hit at 1 follows 'a', so the loop goes on to the hit at 7, which follows a blank and returns
  // true.
  for (std::size_t at = names.find(query); at != std::string_view::npos; at = names.find(query, at + 1)) {
    if (at == 0 || names[at - 1] == ' ' || names[at - 1] == '\n') return true;
  }
  return false;
}

// The tests run from the best rank down, so a name equal to the query reports ExactName although
// it also starts with it.
std::optional<KvMatchRank> NameRank(std::string_view name, std::string_view query) {
  if (name == query) return KvMatchRank::ExactName;
  if (name.starts_with(query)) return KvMatchRank::NamePrefix;
  if (BeginsAWord(name, query)) return KvMatchRank::WordStart;
  return std::nullopt;
}

}  // namespace

std::vector<KvPlaceMatch> MatchPlaces(std::string_view text, const std::vector<KvGeoname>& places,
                                      const KvAlternateNames& alternates, std::string_view countryCode,
                                      int limit) {
  // An empty folded query would be a prefix of every name, so it returns nothing here, as does a
  // limit of zero or less.
  const std::string query = FoldText(text);
  if (query.empty() || limit <= 0) return {};
  // Only the first two characters are compared, and an empty code keeps every country.
  const std::string_view country = countryCode.substr(0, 2);
  struct Candidate {
    KvMatchRank rank;
    std::int32_t population;
    int index;
  };
  std::vector<Candidate> candidates;
  // One buffer serves every place, cleared and refilled each time, so its capacity carries over.
  std::string name;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const KvGeoname& place = places[i];
    if (place.Section || (!country.empty() && place.CountryCode != country)) continue;
    name.clear();
    AppendFolded(place.Name, name);
    std::optional<KvMatchRank> rank = NameRank(name, query);
    // Alternate names are searched only when the place's own name fails, so each place appears at
    // most once, with its best rank.
    if (!rank && BeginsAWord(alternates.Of(static_cast<int>(i)), query)) rank = KvMatchRank::AlternateName;
    if (rank) candidates.push_back({*rank, place.Population, static_cast<int>(i)});
  }
  // Ranks compare in enum order, ExactName first. Ties go to the larger population, then the lower
  // index, which makes the order total, so the unstable partial_sort still gives one result.
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.population != b.population) return a.population > b.population;
    return a.index < b.index;
  };
  // For 500 candidates and a limit of 20, only the best 20 are sorted.
  const std::size_t count = std::min(candidates.size(), static_cast<std::size_t>(limit));
  std::partial_sort(candidates.begin(), candidates.begin() + count, candidates.end(), better);
  std::vector<KvPlaceMatch> matches(count);
  // Label stays empty; FindPlaces fills it afterwards.
  for (std::size_t i = 0; i < count; ++i) matches[i] = {candidates[i].index, candidates[i].rank, {}};
  return matches;
}

std::vector<KvPlaceMatch> FindPlaces(std::string_view text, std::string_view countryCode, int limit) {
  std::vector<KvPlaceMatch> matches = MatchPlaces(text, Geonames(), AlternateNames(), countryCode, limit);
  for (KvPlaceMatch& match : matches) match.Label = PlaceLabel(match.Index);
  return matches;
}

}  // namespace horavel
