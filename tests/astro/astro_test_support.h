// Shared set-up of the astronomy tests: the VSOP87D series from the shared
// data beside the repository, loaded once per test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/astro/sun_vsop87.h"

namespace horavel {

inline std::filesystem::path SharedVsop87Path() {
  return std::filesystem::path(HORAVEL_SHARED_DATA) / "VSOP87" / "VSOP87D.ear";
}

// Loads the series unless loaded; false when the shared data are absent.
inline bool EnsureVsop87() {
  return Vsop87Loaded() || (LoadVsop87(SharedVsop87Path()) == 0 && Vsop87Loaded());
}

#define REQUIRE_VSOP87() \
  if (!EnsureVsop87()) GTEST_SKIP() << "VSOP87D.ear not found in the shared data beside the repository"

}  // namespace horavel
