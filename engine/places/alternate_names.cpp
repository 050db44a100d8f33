/*
 * Builds a table of folded alternate names for the loaded places and keeps one process-wide copy.
 * ReadAlternateNames finds each line's place through a list of (geonameid, index) pairs sorted for
 * binary search. It folds the comma-separated names of column 4, drops the place's own folded name
 * and any repeats, and appends the rest, each ending in LF, to one shared text. For each place it
 * records the offset and length of its part of that text. Of returns that part. LoadAlternateNames
 * fills the global table once; ClearAlternateNames empties it.
 */
#include "engine/places/alternate_names.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/places/fold_text.h"

namespace horavel {

namespace {

KvAlternateNames& Global() {
  static KvAlternateNames table;
  return table;
}

}  // namespace

std::string_view KvAlternateNames::Of(int index) const {
  // Size counts places, not names. A place that had no line keeps a zero span, so Of gives an
  // empty view for it.
  if (index < 0 || index >= Size()) return {};
  return std::string_view(text_).substr(spans_[index].start, spans_[index].size);
}

KvAlternateNames ReadAlternateNames(LineSource& lines, std::string_view fileName,
                                    const std::vector<KvGeoname>& places,
                                    std::vector<KvLoadProblem>& problems) {
  KvAlternateNames table;
  table.spans_.resize(places.size());
  // The places are not in the file's order: they are found by geonameid.
  std::vector<std::pair<std::uint32_t, int>> byId(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) byId[i] = {places[i].GeonameId, static_cast<int>(i)};
  std::sort(byId.begin(), byId.end());

  std::string own;     // the place's own name, folded
  std::string folded;  // the line's alternate names, folded, one after another
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // where each lies in folded
  std::vector<std::string_view> names;
  std::string_view line;
  while (lines.Next(line)) {
    const auto skip = [&](const char* what) {
      problems.push_back({std::string(fileName), lines.Number(), what});
    };
    std::string_view f[5];
    if (SplitTabs(line, f, 5) < 4) {
      skip("fewer than 4 columns");
      continue;
    }
    const auto id = ParseGeonameId(f[0]);
    if (!id) {
      skip("geonameid (column 1) is not a number");
      continue;
    }
    const auto found =
        std::lower_bound(byId.begin(), byId.end(), std::pair(*id, std::numeric_limits<int>::min()));
    if (found == byId.end() || found->first != *id) continue;
    KvAlternateNames::Span& span = table.spans_[found->second];
    // The size is also 0 after a line whose names were all dropped, so a later line for the same
    // place can still fill the span.
    if (span.size != 0) continue;  // a second line of the place: the first one's names stand

    own.clear();
    AppendFolded(places[found->second].Name, own);
    folded.clear();
    ranges.clear();
    for (std::string_view rest = f[3]; !rest.empty();) {
      // Without a comma, comma becomes the rest's size, so the last name is taken whole and
      // remove_prefix empties rest. A name that folds to nothing, or to the place's own name, adds
      // no range. Example: "Peking,Beijing" for Beijing keeps only "peking".
      const std::size_t comma = std::min(rest.find(','), rest.size());
      const std::size_t start = folded.size();
      AppendFolded(rest.substr(0, comma), folded);
      if (folded.size() > start && std::string_view(folded).substr(start) != own) {
        ranges.emplace_back(start, folded.size() - start);
      }
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // Names that fold alike ("Munchen", "München") are kept once.
    names.clear();
    for (const auto& [start, size] : ranges) names.push_back(std::string_view(folded).substr(start, size));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    // size counts the names' bytes plus one LF each. Example: "monachium" and "munchen" give 9 + 7
    // + 2 = 18. The check keeps every offset and length within uint32.
    std::size_t size = names.size();
    for (const std::string_view name : names) size += name.size();
    if (table.text_.size() + size > std::numeric_limits<std::uint32_t>::max()) {
      skip("more alternate names than the table holds");
      continue;
    }
    span.start = static_cast<std::uint32_t>(table.text_.size());
    for (const std::string_view name : names) {
      table.text_ += name;
      table.text_ += '\n';
    }
    span.size = static_cast<std::uint32_t>(size);
    // count_ counts names, not places, and is what LoadAlternateNames returns.
    table.count_ += static_cast<int>(names.size());
  }
  return table;
}

const KvAlternateNames& AlternateNames() {
  return Global();
}

int LoadAlternateNames(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems) {
  KvAlternateNames& table = Global();
  // Once the table holds places, it is returned as is, without reading the file again.
  if (table.Size() > 0) return table.Count();
  FileLines lines(path);
  if (!lines.Open()) return -1;
  std::vector<KvLoadProblem> found;
  // Problems are collected in a local list and appended to the caller's only when a list is given.
  table = ReadAlternateNames(lines, path.string(), Geonames(), found);
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return table.Count();
}

void ClearAlternateNames() {
  // Assigning an empty table drops the text and the spans, so Size() becomes 0 and the next
  // LoadAlternateNames reads the file again.
  Global() = KvAlternateNames{};
}

}  // namespace horavel
