/*
 * Reads the tab-separated country list into KvCountry records sorted by name, and keeps one
 * process-wide copy. LoadCountries fills that copy once and ClearCountries empties it; Countries
 * and FindCountryByCode see nothing until a load succeeds.
 */
#include "engine/places/kvcountry.h"

#include <algorithm>

namespace horavel {

namespace {

std::vector<KvCountry>& Table() {
  static std::vector<KvCountry> table;
  return table;
}

}  // namespace

std::vector<KvCountry> ReadCountries(LineSource& lines, std::string_view fileName,
                                     std::vector<KvLoadProblem>& problems) {
  std::vector<KvCountry> countries;
  std::string_view line;
  while (lines.Next(line)) {
    if (!line.empty() && line.front() == '#') continue;
    std::string_view fields[6];
    const int count = SplitTabs(line, fields, 6);
    // A name made only of blanks trims to empty, and its line is reported like a line with no
    // fifth column.
    std::string_view name = count >= 5 ? fields[4] : std::string_view();
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (count < 5 || fields[0].empty() || name.empty()) {
      problems.push_back(
          {std::string(fileName), lines.Number(), "no country code and name in columns 1 and 5"});
      continue;
    }
    // Only the first two bytes of column 1 are kept, so "FRA" would be stored as "FR".
    countries.push_back({std::string(name), std::string(fields[0].substr(0, 2))});
  }
  std::stable_sort(countries.begin(), countries.end(),
                   [](const KvCountry& a, const KvCountry& b) { return a.Name < b.Name; });
  return countries;
}

std::vector<KvCountry> ReadCountries(std::string_view text, std::string_view fileName,
                                     std::vector<KvLoadProblem>& problems) {
  LineCursor lines(text);
  return ReadCountries(lines, fileName, problems);
}

const std::vector<KvCountry>& Countries() {
  return Table();
}

int LoadCountries(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems) {
  // A filled table is returned as it is and the path is not read, so loading another file needs
  // ClearCountries first.
  if (!Table().empty()) return static_cast<int>(Table().size());
  FileLines lines(path);
  if (!lines.Open()) return -1;
  std::vector<KvLoadProblem> found;
  // The table is assigned only after the file opened, so a failed open leaves an earlier table
  // untouched.
  Table() = ReadCountries(lines, path.string(), found);
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return static_cast<int>(Table().size());
}

void ClearCountries() {
  Table().clear();
  Table().shrink_to_fit();
}

int FindCountryByCode(std::string_view code) {
  const auto& table = Table();
  // The scan is linear because the table is sorted by name, not by code.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].IsoCode == code) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace horavel
