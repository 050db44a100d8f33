// The GeoNames countries (countryInfo.txt): a process-wide table sorted by
// name, for the location dialog's country list.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/kvloadproblem.h"
#include "engine/io/line_source.h"

namespace horavel {

struct KvCountry {
  std::string Name;     // column 5, UTF-8, trailing blanks removed
  std::string IsoCode;  // column 1 cut to two characters
};

// Parses the text of countryInfo.txt: '#' lines are comments; a line without
// a code and a name in columns 1 and 5 is skipped and reported. The result
// is sorted by name in byte order (file order among equal names).
std::vector<KvCountry> ReadCountries(LineSource& lines, std::string_view fileName,
                                     std::vector<KvLoadProblem>& problems);
// The same from the file's text in memory.
std::vector<KvCountry> ReadCountries(std::string_view text, std::string_view fileName,
                                     std::vector<KvLoadProblem>& problems);

// The process-wide table, empty until LoadCountries.
const std::vector<KvCountry>& Countries();

// Fills Countries from the file unless it already holds records. Returns the
// number of records, or -1 when the file cannot be read (the table is then
// left as it was). Skipped lines are appended to problems when given.
int LoadCountries(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems = nullptr);
void ClearCountries();

// Index in Countries of the first country with that code; -1 if none.
int FindCountryByCode(std::string_view code);

}  // namespace horavel
