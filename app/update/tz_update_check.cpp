/*
 * Turns one download check into what the strip program shows. RunTzCheck calls DownloadTzData and
 * picks the balloon text from its result; StartTzCheck does the same on a thread of its own
 * through std::async and hands the result to both the done callback and the returned future.
 */
#include "app/update/tz_update_check.h"

#include <utility>

#include "app/update/tz_update.h"

namespace horavel {

std::string UpdateBalloonText(int result, CheckOrigin origin) {
  switch (result) {
    case 1:
      return "Updated timezone files have been downloaded and installed";
    case 0:
      // A timer check that finds nothing new gives an empty text, so no balloon appears; only a
      // check from the dialog reports that nothing is available.
      return origin == CheckOrigin::Dialog ? "No new timezone files are currently available" : "";
    default:
      return "The programme was unable to access the internet to check for updates";
  }
}

TzCheckResult RunTzCheck(const UpdateSource& config, const std::filesystem::path& tzFolder, CheckOrigin origin,
                         const std::vector<std::string>& clockZones, const std::atomic<bool>* cancel) {
  const TzDownload download = DownloadTzData(config, tzFolder, clockZones, cancel);
  // With no server to ask, the failure says so instead of blaming the network.
  const std::string balloon =
      config.host.empty() ? std::string(kNoUpdateServerText) : UpdateBalloonText(download.result, origin);
  return {download.result, balloon, download.version, download.detail};
}

std::future<TzCheckResult> StartTzCheck(UpdateSource config, std::filesystem::path tzFolder, CheckOrigin origin,
                                        std::function<void(const TzCheckResult&)> done,
                                        std::vector<std::string> clockZones,
                                        std::shared_ptr<const std::atomic<bool>> cancel) {
  // Everything is moved into the lambda, so the thread owns its own copies; holding cancel's
  // shared_ptr keeps the flag alive for the whole check, even if the caller drops its own pointer.
  return std::async(std::launch::async, [config = std::move(config), tzFolder = std::move(tzFolder), origin,
                                         done = std::move(done), clockZones = std::move(clockZones),
                                         cancel = std::move(cancel)] {
    TzCheckResult result = RunTzCheck(config, tzFolder, origin, clockZones, cancel.get());
    // done runs on the worker thread, before the future is ready.
    if (done) done(result);
    return result;
  });
}

}  // namespace horavel
