// One update check as the strip program runs it: download and install, then
// the balloon to show. The program starts it on a worker thread (from its
// timer, or at once from the update dialog), re-reads the zoneinfo on its
// own thread when the result is 1 or -1, and shows the balloon there.
#pragma once

#include <filesystem>
#include <atomic>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "app/update/update_server.h"

namespace horavel {

// Who asked: the user from the update dialog, or the update timer. A timer
// check that finds nothing new stays silent.
enum class CheckOrigin { Dialog, Timer };

inline constexpr const char* kUpdateBalloonTitle = "Horavel";

struct TzCheckResult {
  int result = -1;      // as DownloadTzData
  std::string balloon;  // the text of the information balloon; empty: none
  std::string version;  // the server's newest release, when one was listed
  std::string detail;   // why the result is -1 (not shown in the balloon)
};

// The balloon of a check made with no update server set.
inline constexpr const char* kNoUpdateServerText = "No update server is set";

// The balloon text after a check with this result; empty when none is shown.
std::string UpdateBalloonText(int result, CheckOrigin origin);

// Runs one check on the calling thread; clockZones and cancel as DownloadTzData.
TzCheckResult RunTzCheck(const UpdateSource& config, const std::filesystem::path& tzFolder, CheckOrigin origin,
                         const std::vector<std::string>& clockZones = {},
                         const std::atomic<bool>* cancel = nullptr);

// Runs one check on a new thread. done, when given, is called on that thread
// with the result (a Qt caller posts it to its own thread); the future gives
// the same result. Keep the future: its destructor waits for the check.
std::future<TzCheckResult> StartTzCheck(UpdateSource config, std::filesystem::path tzFolder, CheckOrigin origin,
                                        std::function<void(const TzCheckResult&)> done = {},
                                        std::vector<std::string> clockZones = {},
                                        std::shared_ptr<const std::atomic<bool>> cancel = {});

}  // namespace horavel
