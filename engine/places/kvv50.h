// The bright stars of the Yale Bright Star Catalogue (VizieR V/50): the files
// CATALOG (fixed columns: positions, magnitudes, identifiers) and NOTES
// (remarks, among them the stars' proper names). The globe draws them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/kvloadproblem.h"
#include "engine/io/line_source.h"

namespace horavel {

// An object with an equatorial position.
struct KvEquObj {
  std::array<double, 3> Xyz{};  // unit vector of the J2000 position: cos d cos a, cos d sin a, sin d
  float PmDec = 0.0f;           // proper motion in declination, milliarcseconds a year
  float PmRa = 0.0f;            // proper motion in right ascension, milliarcseconds a year
  float Magnitude = 0.0f;       // visual magnitude
};

// A star of the V/50 catalogue.
struct KvV50 : KvEquObj {
  std::int16_t Hr = 0;              // Harvard Revised (Bright Star) number
  std::int16_t Bayer = -1;          // index in GreekLetters; -1 when none
  std::int16_t BayerSuffix = 0;     // the Bayer letter's superscript digit; 0 when none
  std::int16_t Flamsteed = 0;       // 0 when none
  std::int32_t Hd = 0;              // Henry Draper number
  std::int16_t Constellation = -1;  // index in Constellations; -1 when none
  std::string Name;                 // proper name from NOTES; empty when none
};

// A table of objects, faintest first.
class KvEquObjTbl {
 public:
  virtual ~KvEquObjTbl() = default;
  // Reads the catalogue in folder unless the table holds objects already.
  // Returns the number of objects, or -1 when a file cannot be read (the
  // table then stays empty).
  virtual int Load(const std::filesystem::path& folder) = 0;
  virtual int Count() const = 0;
  virtual const KvEquObj& Item(int index) const = 0;
};

class KvV50Tbl : public KvEquObjTbl {
 public:
  // Reads folder/NOTES and folder/CATALOG.
  int Load(const std::filesystem::path& folder) override;
  // The same from the files' bytes.
  int LoadFromText(std::string_view catalog, std::string_view notes);
  int Count() const override { return static_cast<int>(stars_.size()); }
  const KvV50& Item(int index) const override { return stars_[index]; }
  const std::vector<KvV50>& Stars() const { return stars_; }
  // The catalogue lines skipped by the last load.
  const std::vector<KvLoadProblem>& Problems() const { return problems_; }

 private:
  std::vector<KvV50> stars_;
  std::vector<KvLoadProblem> problems_;
};

// Proper names by HR number.
using V50Names = std::map<int, std::string>;

// Proper names from the text of NOTES for HR numbers 0..9199: the
// first remark of category N of a star, cut at its first ';' (or else its
// first '.'), unless it reads as something other than a name (a number, a
// cross-reference, a comment). A later name for the same star replaces an
// earlier one.
V50Names ReadV50Names(LineSource& notes);
V50Names ReadV50Names(std::string_view notes);

// The stars of the text of CATALOG, named from names, sorted by magnitude,
// faintest first (file order among equals). Lines whose fixed-column fields
// do not hold numbers where numbers belong are skipped and reported; the
// catalogue's entries that are not stars (novae, clusters, galaxies) are
// left out. Columns past a line's end read as blanks.
std::vector<KvV50> ReadV50Catalog(LineSource& catalog, const V50Names& names, std::string_view fileName,
                                  std::vector<KvLoadProblem>& problems);
std::vector<KvV50> ReadV50Catalog(std::string_view catalog, const V50Names& names, std::string_view fileName,
                                  std::vector<KvLoadProblem>& problems);

// "Alpha Canis Majoris", "Alpha² Centauri"; empty when the star has no Bayer
// letter or no constellation.
std::string BayerDesignation(const KvV50& star);
// "61 Cygni"; empty when the star has no Flamsteed number or no constellation.
std::string FlamsteedDesignation(const KvV50& star);

// Right ascension and declination in degrees of a unit vector (right
// ascension in [0, 360)).
double RightAscensionDegrees(const std::array<double, 3>& xyz);
double DeclinationDegrees(const std::array<double, 3>& xyz);

}  // namespace horavel
