// Where the places tests find the real data sets; they skip without them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace horavel {

inline std::filesystem::path SharedData() { return HORAVEL_SHARED_DATA; }

#define SKIP_WITHOUT_SHARED_DATA(relative)                                                          \
  do {                                                                                              \
    if (!std::filesystem::exists(SharedData() / (relative))) {                                      \
      GTEST_SKIP() << "the shared data set " << (relative) << " is not present in " << SharedData(); \
    }                                                                                               \
  } while (0)

}  // namespace horavel
