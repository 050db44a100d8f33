// One session with the update server over libcurl: anonymous FTP (IPv4,
// passive mode, binary transfers) or HTTPS (plain HTTP only on the loopback
// interface, where nothing can listen in), with 15-second time-outs for
// connecting, for each server reply and for a stalled transfer, an overall
// deadline, a bound on the bytes of one transfer, and a flag that cancels it.
// The listing and the download share one connection, which is closed when
// the session ends. Safe to use off the user-interface thread; one session
// belongs to one thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace horavel {

enum class UpdateScheme { Ftp, Https, Http };

// Where releases come from: a folder of "tzdata<version>.tar.gz" archives, or
// one archive under a stable name (file, e.g. "tzdata-latest.tar.gz") that the
// publisher replaces with each release.
struct UpdateSource {
  std::string host;  // empty: no server is known
  int port = 21;
  std::string folder = "pub";           // the folder of the archives, or of file
  std::string password = "anonymous@";  // FTP's customary anonymous password
  UpdateScheme scheme = UpdateScheme::Ftp;
  std::string file = "";  // empty: a folder of releases

  bool operator==(const UpdateSource&) const = default;
};

// A release archive is about 450 KB; far more is no release. The same bound
// holds for a folder's listing or index page.
inline constexpr std::uint64_t kMaxArchiveBytes = 16u << 20;
// One check, listing and download together, ends within this.
inline constexpr std::chrono::seconds kCheckDeadline{120};

// What ends a session's transfers early, whatever the server does.
struct TransferLimits {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kCheckDeadline;
  std::uint64_t maxBytes = kMaxArchiveBytes;  // of one transfer
  const std::atomic<bool>* cancel = nullptr;  // when it turns true, the transfer ends within a second
};

// What identifies one version of a file on its server, for a conditional
// request: the HTTP entity tag, and the modification time (HTTP's
// Last-Modified, FTP's MDTM) in seconds since 1970; 0 when unknown.
struct FileValidators {
  std::string etag;
  std::int64_t modified = 0;

  bool Empty() const { return etag.empty() && modified == 0; }
};

class ServerSession {
 public:
  explicit ServerSession(const UpdateSource& source, TransferLimits limits = {});
  ~ServerSession();
  ServerSession(const ServerSession&) = delete;
  ServerSession& operator=(const ServerSession&) = delete;

  // The file names in the folder: the lines of an FTP folder's detailed
  // listing (LIST), or the names an HTTP folder's index page links to.
  bool List(std::vector<std::string>& lines, std::string& error);

  // Downloads the folder's file name into dest, which must not exist yet.
  // A failed download removes dest again.
  bool Get(const std::string& name, const std::filesystem::path& dest, std::string& error);

  // As Get, but when known is not empty only if the file changed since:
  // unchanged is then set and dest removed. validators receives the
  // downloaded file's.
  bool GetIfChanged(const std::string& name, const std::filesystem::path& dest, const FileValidators& known,
                    FileValidators& validators, bool& unchanged, std::string& error);

 private:
  bool Perform(const std::string& url, std::string& error);
  std::string FolderUrl() const;
  static int Progress(void* session, std::int64_t, std::int64_t received, std::int64_t, std::int64_t);

  UpdateSource source_;
  TransferLimits limits_;
  std::string stopped_;  // why Progress ended the transfer
  void* curl_;  // CURL*, kept out of this header
};

// Why source cannot be used (a host that is no host name or IPv4 address, a
// port out of range, plain HTTP to another host than the loopback
// interface's); empty when it can.
std::string CheckUpdateSource(const UpdateSource& source);

// True for the host names of the loopback interface ("localhost",
// "127.0.0.1").
bool LoopbackHost(const std::string& host);

}  // namespace horavel
