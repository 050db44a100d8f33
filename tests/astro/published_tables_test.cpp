// The typed tables against the published ones, row by row: the nutation
// series (Meeus, Astronomical Algorithms, table 22.A) and the Moon's periodic
// terms (tables 45.A/45.B of the 1st edition, 47.A/47.B of the 2nd), as
// transcribed in the shared reference folder.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/astro/moon_elp.h"
#include "engine/astro/nutation.h"

namespace horavel {
namespace {

// The rows of a CSV file with one header line, as numbers.
std::vector<std::vector<double>> ReadCsv(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(HORAVEL_SHARED_REFERENCE) / name;
  std::ifstream in(path);
  std::vector<std::vector<double>> rows;
  std::string line;
  if (!in || !std::getline(in, line)) return rows;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) {
      double value = 0.0;
      std::from_chars(field.data(), field.data() + field.size(), value);
      row.push_back(value);
    }
    rows.push_back(row);
  }
  return rows;
}

#define SKIP_WITHOUT(rows, name) \
  if ((rows).empty()) GTEST_SKIP() << "reference table " << (name) << " not found beside the repository"

TEST(PublishedTables, NutationTable22A) {
  const auto rows = ReadCsv("nutation_22A.csv");
  SKIP_WITHOUT(rows, "nutation_22A.csv");
  const auto terms = NutationTerms();
  ASSERT_EQ(terms.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "table 22.A row " << i + 1);
    const NutationTerm& t = terms[i];
    const std::vector<double> typed = {double(t.d), double(t.m), double(t.mp), double(t.f), double(t.om),
                                       t.psi,       t.psiT,      t.eps,        t.epsT};
    EXPECT_EQ(typed, rows[i]);
  }
}

TEST(PublishedTables, MoonTables45A45B) {
  const auto rowsA = ReadCsv("moon_47A.csv");
  const auto rowsB = ReadCsv("moon_47B.csv");
  SKIP_WITHOUT(rowsA, "moon_47A.csv");
  SKIP_WITHOUT(rowsB, "moon_47B.csv");
  const auto a = MoonLongitudeDistanceTerms();
  const auto b = MoonLatitudeTerms();
  ASSERT_EQ(a.size(), rowsA.size());
  ASSERT_EQ(b.size(), rowsB.size());
  for (size_t i = 0; i < rowsA.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "table 45.A row " << i + 1);
    const MoonTerm& t = a[i];
    EXPECT_EQ((std::vector<double>{double(t.d), double(t.m), double(t.mp), double(t.f), t.sine, t.cosine}),
              rowsA[i]);
  }
  for (size_t i = 0; i < rowsB.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "table 45.B row " << i + 1);
    const MoonTerm& t = b[i];
    EXPECT_EQ((std::vector<double>{double(t.d), double(t.m), double(t.mp), double(t.f), t.sine}), rowsB[i]);
    EXPECT_EQ(t.cosine, 0.0);
  }
}

}  // namespace
}  // namespace horavel
