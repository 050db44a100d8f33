/*
 * Parses a fixed-column star catalogue and its notes file into KvV50 records. ReadV50Names first
 * maps HR numbers to proper names taken from the notes. ReadV50Catalog then pads and normalises
 * each catalogue line, reads its fields, drops the listed non-star entries, attaches the names and
 * sorts the stars by magnitude. KvV50Tbl runs that pair once and keeps the stars and the reported
 * problems until it is filled; the helpers at the end format designations and turn unit vectors
 * back into angles.
 */
#include "engine/places/kvv50.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/places/constellations.h"
#include "engine/places/unit_vector.h"
#include "engine/time/kvstd.h"

namespace horavel {

namespace {

constexpr int kNameSlots = 9200;  // HR numbers 0..9199; the catalogue ends at 9110
// Every line is padded to this length before parsing, so each column read by Field lies inside the
// string.
constexpr std::size_t kCatalogLineLength = 197;

// Entries kept only to preserve the numbering: novae, clusters, galaxies.
constexpr int kNotStars[] = {92, 95, 182, 1057, 1841, 2472, 2496, 3515, 3671, 6309, 6515, 7189, 7539, 8296};

// The text of a field, columns counted from 1 as in the catalogue's ReadMe.
std::string_view Field(std::string_view line, int column, int width) {
  return line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
}

// Right-aligned numeric fields start with blanks; they become zeros and a
// minus sign after them moves to the field's first column, so that every
// numeric field reads as a number of its full width ("  -5" -> "-005").
constexpr std::size_t kMagnitudeEnd = 107;  // the last column of V, the visual magnitude

void FixNumberColumns(std::string& line) {
  static constexpr std::pair<int, int> kFields[] = {{1, 4},  {5, 3},   {11, 1},  {26, 6},  {32, 6},
                                                    {76, 2}, {78, 2},  {80, 4},  {85, 2},  {87, 2},
                                                    {89, 2}, {103, 5}, {107, 1}, {149, 6}, {155, 6}};
  for (const auto& [column, width] : kFields) {
    // A field of only blanks becomes all zeros and reads as 0; a blank HR number then fails the hr
    // >= 1 test below.
    char* field = line.data() + column - 1;
    int i = 0;
    while (i < width && field[i] == ' ') field[i++] = '0';
    // The sign moves only when it directly follows the leading blanks; a field with no leading
    // blank is left unchanged.
    if (i > 0 && i < width && field[i] == '-') {
      field[0] = '-';
      field[i] = '0';
    }
  }
}

template <typename Number>
std::optional<Number> ParseField(std::string_view field) {
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  // One leading '+' is accepted here, although from_chars rejects it; a second '+' is refused.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return std::nullopt;
  Number value{};
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // from_chars also reads "inf" and "nan", which are refused here.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// The Bayer letter's index in GreekLetters: "Alp" -> Alpha, "Mu " -> Mu,
// "Omi" -> Omicron (not Omega); -1 when blank or unknown.
int BayerIndex(std::string_view field) {
  if (field.front() == ' ') return -1;
  // A blank third column shortens the comparison to two characters, so "Mu " is matched on "Mu".
  // Letters are tried from the last index down, so when several match, the highest index wins.
  const int length = field[2] == ' ' ? 2 : 3;
  for (int i = static_cast<int>(GreekLetters.size()) - 1; i >= 0; --i) {
    if (CompareNoCase(field, GreekLetters[i], length) == 0) return i;
  }
  return -1;
}

int ConstellationIndex(std::string_view field) {
  if (field.front() == ' ') return -1;
  for (int i = static_cast<int>(Constellations.size()) - 1; i >= 0; --i) {
    if (field == Constellations[i].Abbreviation) return i;
  }
  return -1;
}

bool LooksLikeName(std::string_view remark) {
  // A remark is refused when it starts with a digit from 1 to 9, when its second character is a
  // blank, or when it contains any fragment below. "HR 1234" is refused because of "HR", while
  // "Sirius" is kept.
  if (remark.empty() || (remark[0] >= '1' && remark[0] <= '9')) return false;
  if (remark.size() > 1 && remark[1] == ' ') return false;
  static constexpr std::string_view kNotNames[] = {",",          ":",       "(",      "=",       "HR",
                                                   "BAC",        "Becvar",  "CoD",    "Also",    "Some",
                                                   "Formerly",   "Usually", "alled ", "Identif", "atalogue",
                                                   "Blaze Star", "Eta2",    "Psi2",   "In Virgo"};
  for (std::string_view text : kNotNames) {
    if (remark.find(text) != std::string_view::npos) return false;
  }
  return true;
}

// This table is indexed by a Bayer suffix digit; BayerDesignation uses only entries 1 to 9.
const char* const kSuperscriptDigits[] = {"\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",
                                          "\xE2\x81\xB4", "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7",
                                          "\xE2\x81\xB8", "\xE2\x81\xB9"};

}  // namespace

V50Names ReadV50Names(std::string_view notes) {
  LineCursor lines(notes);
  return ReadV50Names(lines);
}

V50Names ReadV50Names(LineSource& lines) {
  V50Names names;
  std::string_view line;
  while (lines.Next(line)) {
    // Columns: 2-5 the HR number, 7-9 "1N:" for the first remark of category
    // N (name), from 13 the remark (at most 120 characters).
    if (line.size() < 13 || line.substr(6, 3) != "1N:") continue;
    std::string_view number = line.substr(1, 4);
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    const auto hr = ParseField<int>(number);
    // HR numbers outside the name slots are ignored, not reported.
    if (!hr || *hr < 0 || *hr >= kNameSlots) continue;
    std::string_view remark = line.substr(12, 120);
    // The remark ends at the first ';', or if there is none, at the first '.'. With neither,
    // substr keeps the whole remark.
    std::size_t cut = remark.find(';');
    if (cut == std::string_view::npos) cut = remark.find('.');
    remark = remark.substr(0, cut);
    while (!remark.empty() && remark.back() == ' ') remark.remove_suffix(1);
    // A later note line for the same HR number replaces the earlier name.
    if (LooksLikeName(remark)) names[*hr] = remark;
  }
  return names;
}

std::vector<KvV50> ReadV50Catalog(std::string_view catalog, const V50Names& names, std::string_view fileName,
                                  std::vector<KvLoadProblem>& problems) {
  LineCursor lines(catalog);
  return ReadV50Catalog(lines, names, fileName, problems);
}

std::vector<KvV50> ReadV50Catalog(LineSource& lines, const V50Names& names, std::string_view fileName,
                                  std::vector<KvLoadProblem>& problems) {
  std::vector<KvV50> stars;
  std::string_view text;
  std::string line;
  while (lines.Next(text)) {
    // A line cut before the end of its magnitude (column 107) has blanks for
    // its position, which would read as a star at 0h, 0 degrees.
    if (text.size() < kMagnitudeEnd && !text.empty()) {
      problems.push_back({std::string(fileName), lines.Number(), "the line ends before its position and magnitude"});
      continue;
    }
    line.assign(text);
    // An empty line reaches this point as well: it pads to blanks, reads as HR 0 and is reported
    // by the check below.
    if (line.size() < kCatalogLineLength) line.resize(kCatalogLineLength, ' ');
    FixNumberColumns(line);
    const auto hr = ParseField<std::int16_t>(Field(line, 1, 4));
    // Non-star entries are dropped silently, before their other fields are checked, so they report
    // no problem.
    if (hr && std::find(std::begin(kNotStars), std::end(kNotStars), *hr) != std::end(kNotStars)) continue;
    const auto flamsteed = ParseField<std::int16_t>(Field(line, 5, 3));
    const auto bayerSuffix = ParseField<std::int16_t>(Field(line, 11, 1));
    const auto hd = ParseField<std::int32_t>(Field(line, 26, 6));
    const auto raHours = ParseField<int>(Field(line, 76, 2));
    const auto raMinutes = ParseField<int>(Field(line, 78, 2));
    const auto raSeconds = ParseField<double>(Field(line, 80, 4));
    const auto decDegrees = ParseField<int>(Field(line, 85, 2));
    const auto decMinutes = ParseField<int>(Field(line, 87, 2));
    const auto decSeconds = ParseField<int>(Field(line, 89, 2));
    const auto magnitude = ParseField<float>(Field(line, 103, 5));
    const auto pmRa = ParseField<float>(Field(line, 149, 6));
    const auto pmDec = ParseField<float>(Field(line, 155, 6));
    if (!hr || !flamsteed || !bayerSuffix || !hd || !raHours || !raMinutes || !raSeconds || !decDegrees ||
        !decMinutes || !decSeconds || !magnitude || !pmRa || !pmDec || *hr < 1) {
      problems.push_back({std::string(fileName), lines.Number(), "a numeric field does not hold a number"});
      continue;
    }

    KvV50& star = stars.emplace_back();
    star.Hr = *hr;
    star.Flamsteed = *flamsteed;
    star.Bayer = static_cast<std::int16_t>(BayerIndex(Field(line, 8, 3)));
    star.BayerSuffix = *bayerSuffix;
    star.Constellation = static_cast<std::int16_t>(ConstellationIndex(Field(line, 12, 3)));
    star.Hd = *hd;
    star.Magnitude = *magnitude;
    star.PmRa = *pmRa * 1000.0f;  // arc-seconds a year -> milliarcseconds
    star.PmDec = *pmDec * 1000.0f;
    // Time seconds times 15 give arc-seconds: 6h45m08.9s is 24308.9 s, which is 364633.5
    // arc-seconds, about 101.29 degrees.
    const double rightAscension = (*raHours * 3600.0 + *raMinutes * 60.0 + *raSeconds) * 15.0;
    double declination = *decDegrees * 3600.0 + *decMinutes * 60.0 + *decSeconds;
    // The sign sits in column 84, apart from the degree digits. A star at -00 30 would lose its
    // sign if the sign were read from the degrees, so it is applied after summing.
    if (line[83] == '-') declination = -declination;
    star.Xyz = UnitVectorOf(declination, rightAscension);
    if (const auto name = names.find(star.Hr); name != names.end()) star.Name = name->second;
  }
  // Larger magnitude numbers sort first; the sort is stable, so equal magnitudes keep catalogue
  // order.
  std::stable_sort(stars.begin(), stars.end(),
                   [](const KvV50& a, const KvV50& b) { return a.Magnitude > b.Magnitude; });
  return stars;
}

int KvV50Tbl::Load(const std::filesystem::path& folder) {
  if (!stars_.empty()) return Count();
  FileLines notes(folder / "NOTES");
  FileLines catalog(folder / "CATALOG");
  // Both files must open. Otherwise the result is -1 and the stars and problems stay as they were.
  if (!notes.Open() || !catalog.Open()) return -1;
  problems_.clear();
  stars_ = ReadV50Catalog(catalog, ReadV50Names(notes), (folder / "CATALOG").string(), problems_);
  return Count();
}

int KvV50Tbl::LoadFromText(std::string_view catalog, std::string_view notes) {
  if (!stars_.empty()) return Count();
  problems_.clear();
  // With no path available, problems name the file "CATALOG".
  stars_ = ReadV50Catalog(catalog, ReadV50Names(notes), "CATALOG", problems_);
  return Count();
}

std::string BayerDesignation(const KvV50& star) {
  if (star.Bayer < 0 || star.Constellation < 0) return {};
  std::string text = GreekLetters[star.Bayer];
  if (star.BayerSuffix > 0 && star.BayerSuffix <= 9) text += kSuperscriptDigits[star.BayerSuffix];
  text += ' ';
  text += Constellations[star.Constellation].Genitive;
  return text;
}

std::string FlamsteedDesignation(const KvV50& star) {
  if (star.Flamsteed <= 0 || star.Constellation < 0) return {};
  std::string text = std::to_string(star.Flamsteed);
  text += ' ';
  text += Constellations[star.Constellation].Genitive;
  return text;
}

double RightAscensionDegrees(const std::array<double, 3>& xyz) {
  const double degrees = std::atan2(xyz[1], xyz[0]) * KvAngle::DegreesPerRadian;
  // atan2 returns a value in (-180, 180]; negative results move up by 360 so the result lies in
  // [0, 360).
  return degrees < 0 ? degrees + 360.0 : degrees;
}

double DeclinationDegrees(const std::array<double, 3>& xyz) {
  // Taking atan2 against the equatorial length works for a vector of any length, not only a unit
  // vector.
  return std::atan2(xyz[2], std::hypot(xyz[0], xyz[1])) * KvAngle::DegreesPerRadian;
}

}  // namespace horavel
