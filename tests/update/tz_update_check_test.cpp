// The update check's balloons, and its running off the calling thread.
#include "app/update/tz_update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace horavel {
namespace {

TEST(TzUpdateCheck, BalloonTexts) {
  struct Case {
    int result;
    CheckOrigin origin;
    const char* text;
  };
  const Case cases[] = {
      {1, CheckOrigin::Dialog, "Updated timezone files have been downloaded and installed"},
      {1, CheckOrigin::Timer, "Updated timezone files have been downloaded and installed"},
      {0, CheckOrigin::Dialog, "No new timezone files are currently available"},
      {0, CheckOrigin::Timer, ""},  // a timer check that finds nothing new stays silent
      {-1, CheckOrigin::Dialog, "The programme was unable to access the internet to check for updates"},
      {-1, CheckOrigin::Timer, "The programme was unable to access the internet to check for updates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(UpdateBalloonText(c.result, c.origin), c.text);
  }
}

TEST(TzUpdateCheck, RunsOnAnotherThreadAndDeliversItsResult) {
  const auto tzFolder = std::filesystem::temp_directory_path() / "horavel-check-never-created";
  std::thread::id ranOn;
  TzCheckResult delivered;
  auto future = StartTzCheck(FtpConfig{}, tzFolder, CheckOrigin::Timer, [&](const TzCheckResult& result) {
    ranOn = std::this_thread::get_id();
    delivered = result;
  });
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const TzCheckResult result = future.get();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  // No host set: a failure at once, without the network or the tz folder.
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(delivered.result, -1);
  EXPECT_EQ(result.balloon, "The programme was unable to access the internet to check for updates");
  EXPECT_FALSE(std::filesystem::exists(tzFolder));
}

}  // namespace
}  // namespace horavel
