// Where the places tests find the real data sets (they skip without them),
// and lines of cities5000.txt made by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace horavel {

inline std::filesystem::path SharedData() { return HORAVEL_SHARED_DATA; }

#define SKIP_WITHOUT_SHARED_DATA(relative)                                                          \
  do {                                                                                              \
    if (!std::filesystem::exists(SharedData() / (relative))) {                                      \
      GTEST_SKIP() << "the shared data set " << (relative) << " is not present in " << SharedData(); \
    }                                                                                               \
  } while (0)

// A line of cities5000.txt: the name also as the ASCII name, and the
// elevation in column 16 and dem in column 17 as given.
inline std::string PlaceLine(const std::string& id, const std::string& name, const std::string& lat,
                             const std::string& lng, const std::string& country, const std::string& admin1,
                             const std::string& population, const std::string& elevation,
                             const std::string& dem, const std::string& alternates = "Alt",
                             const std::string& feature = "PPL") {
  return id + "\t" + name + "\t" + name + "\t" + alternates + "\t" + lat + "\t" + lng + "\tP\t" + feature +
         "\t" + country + "\t\t" + admin1 + "\t\t\t\t" + population + "\t" + elevation + "\t" + dem +
         "\tEtc/UTC\t2024-01-01";
}

}  // namespace horavel
