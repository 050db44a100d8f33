// The update check's balloons, and its running off the calling thread.
#include "app/update/tz_update_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "app/update/folder_lock.h"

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
  auto future = StartTzCheck(UpdateSource{}, tzFolder, CheckOrigin::Timer, [&](const TzCheckResult& result) {
    ranOn = std::this_thread::get_id();
    delivered = result;
  });
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const TzCheckResult result = future.get();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  // No host set: a failure at once, without the network or the tz folder,
  // that says what is missing instead of blaming the internet.
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(delivered.result, -1);
  EXPECT_EQ(result.balloon, "No update server is set");
  EXPECT_FALSE(std::filesystem::exists(tzFolder));
}

#ifndef _WIN32
// A server that accepts connections and never says a word: a check against
// it waits on its time-outs, unless it is cancelled.
class SilentServer {
 public:
  SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Exit cancels a running check: it ends within a second or two, where the
// silent server would hold it for its 15-second time-outs.
TEST(TzUpdateCheck, ACancelledCheckEndsWithinTwoSeconds) {
  SilentServer server;
  const auto tzFolder = std::filesystem::temp_directory_path() / "horavel-check-cancelled";
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  const auto started = std::chrono::steady_clock::now();
  auto future = StartTzCheck(UpdateSource{"127.0.0.1", server.Port()}, tzFolder, CheckOrigin::Timer, {}, {}, cancel);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  cancel->store(true);
  ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  const TzCheckResult result = future.get();
  EXPECT_EQ(result.result, -1);
  EXPECT_NE(result.detail.find("cancelled"), std::string::npos) << result.detail;
}
#endif

// The lock of the tz folder is waited for, but not past the deadline nor
// once the check is cancelled.
TEST(TzUpdateCheck, TheFolderLockWaitIsBounded) {
  const auto folder = std::filesystem::temp_directory_path() / "horavel-lock-bounded";
  std::filesystem::create_directories(folder);
  FolderLock held(folder);
  ASSERT_TRUE(held.Locked());
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(FolderLock(folder, started + std::chrono::milliseconds(200)).Locked());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  const std::atomic<bool> cancelled{true};
  started = std::chrono::steady_clock::now();
  EXPECT_FALSE(FolderLock(folder, std::chrono::steady_clock::time_point::max(), &cancelled).Locked());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace horavel
