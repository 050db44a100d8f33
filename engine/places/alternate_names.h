// The GeoNames alternate names of the places (column 4 of cities5000.txt),
// folded for matching (fold_text.h): the other names a place is found by,
// such as "Peking" for Beijing. Like the tables of kvgeoname.h they are held
// only while the location dialog is open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/kvloadproblem.h"
#include "engine/io/line_source.h"
#include "engine/places/kvgeoname.h"

namespace horavel {

class KvAlternateNames {
 public:
  // The folded alternate names of the place at index in the places the
  // table was read for, each followed by a line feed ("monachium\nmunchen\n"),
  // without the place's own name and without repeats; empty for a place
  // without alternate names and for an index outside the table.
  std::string_view Of(int index) const;
  // The number of places the table was read for (0 when it is empty).
  int Size() const { return static_cast<int>(spans_.size()); }
  // The number of names held.
  int Count() const { return count_; }

 private:
  friend KvAlternateNames ReadAlternateNames(LineSource&, std::string_view, const std::vector<KvGeoname>&,
                                             std::vector<KvLoadProblem>&);
  struct Span {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };
  std::string text_;         // every place's names, in the order of the file's lines
  std::vector<Span> spans_;  // for each place, where its names lie in text_
  int count_ = 0;
};

// Reads column 4 of the lines of cities5000.txt (comma-separated names) for
// the places, which are found by geonameid (column 1), whatever their order.
// Lines of places not in places (such as lines that ReadGeonames skipped)
// are passed over; a line without 4 columns or without a numeric geonameid
// is skipped and reported.
KvAlternateNames ReadAlternateNames(LineSource& lines, std::string_view fileName,
                                    const std::vector<KvGeoname>& places,
                                    std::vector<KvLoadProblem>& problems);

// The process-wide table for the places of Geonames, empty until
// LoadAlternateNames.
const KvAlternateNames& AlternateNames();

// Fills AlternateNames for the places of Geonames from the file they were
// loaded from, unless it already holds them. Returns the number of names,
// or -1 when the file cannot be read (the table is then left as it was).
// Skipped lines are appended to problems when given. Clear it whenever
// Geonames is cleared.
int LoadAlternateNames(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems = nullptr);
void ClearAlternateNames();

}  // namespace horavel
