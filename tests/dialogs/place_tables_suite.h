// A test suite over the location dialog with the real tables: the countries,
// the GeoNames places and the zones of the shared data, loaded once for the
// suite, and the nearest-place grid the strip makes from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "tests/support/gui_application.h"
#include "ui/dialogs/kvviewfromdlg.h"

namespace horavel::test {

class PlaceTablesSuite : public ::testing::Test {
 protected:
  static inline const std::filesystem::path kData = HORAVEL_SHARED_DATA;

  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kData / "geonames/cities5000.txt") ||
        !std::filesystem::exists(kData / "tz/2026c")) {
      return;
    }
    LoadCountries(kData / "geonames/countryInfo.txt");
    LoadGeonames(kData / "geonames/cities5000.txt");
    ReadZoneinfo(kData / "tz/2026c");
    grid_ = BuildNearestGeonameGrid(TKvViewFromDlg::kGridWidth, TKvViewFromDlg::kGridHeight);
  }
  static void TearDownTestSuite() {
    ClearGeonames();
    ClearCountries();
    ClearZoneinfo();
  }
  void SetUp() override {
    GuiApplication();
    if (Geonames().empty())
      GTEST_SKIP() << "the shared GeoNames files and tz release are not present in " << kData;
  }

  static inline std::vector<std::int32_t> grid_;
};

}  // namespace horavel::test
