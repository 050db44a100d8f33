// One anonymous FTP session over libcurl: IPv4, passive mode, binary
// transfers, 15-second time-outs for connecting, for each server reply and
// for a stalled transfer, an overall deadline, a bound on the bytes of one
// transfer, and a flag that cancels it. The listing and the download share one connection,
// which is closed (QUIT) when the session ends. Safe to use off the
// user-interface thread; one session belongs to one thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace horavel {

struct FtpConfig {
  std::string host;  // empty: no server is known
  int port = 21;
  std::string folder = "pub";           // where the release archives lie
  std::string password = "anonymous@";  // the customary anonymous password
};

// A release archive is about 450 KB; far more is no release.
inline constexpr std::uint64_t kMaxArchiveBytes = 16u << 20;
// One check, listing and download together, ends within this.
inline constexpr std::chrono::seconds kCheckDeadline{120};

// What ends a session's transfers early, whatever the server does.
struct TransferLimits {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kCheckDeadline;
  std::uint64_t maxBytes = kMaxArchiveBytes;  // of one transfer
  const std::atomic<bool>* cancel = nullptr;  // when it turns true, the transfer ends within a second
};

class FtpSession {
 public:
  explicit FtpSession(const FtpConfig& config, TransferLimits limits = {});
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // The lines of the folder's detailed listing (LIST).
  bool List(std::vector<std::string>& lines, std::string& error);

  // Downloads the folder's file name into dest, which must not exist yet.
  // A failed download removes dest again.
  bool Get(const std::string& name, const std::filesystem::path& dest, std::string& error);

 private:
  bool Perform(const std::string& url, std::string& error);
  static int Progress(void* session, std::int64_t, std::int64_t received, std::int64_t, std::int64_t);

  FtpConfig config_;
  TransferLimits limits_;
  std::string stopped_;  // why Progress ended the transfer
  void* curl_;  // CURL*, kept out of this header
};

// Why config cannot be used (a host that is no host name or IPv4 address, a
// port out of range); empty when it can.
std::string CheckFtpConfig(const FtpConfig& config);

}  // namespace horavel
