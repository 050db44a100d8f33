/*
 * Runs anonymous FTP over one libcurl easy handle. The constructor sets the options common to the
 * whole session; List and Get each set their own output and URL, and both go through Perform,
 * which applies what is left of the deadline and turns libcurl's result into an error text.
 * Progress is called by libcurl during each transfer, checks the cancel flag, the deadline and the
 * byte bound, and records in stopped_ why it stopped. Once stopped_ is set, every later Perform
 * fails at once. CheckFtpConfig checks a configuration on its own, without connecting.
 */
#include "app/update/ftp_session.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace horavel {

namespace {

constexpr long kTimeoutSeconds = 15;

CURL* Handle(void* curl) {
  return static_cast<CURL*>(curl);
}

bool GlobalInit() {
  // curl_global_init runs once per process, since a function-local static is initialised once and
  // thread-safely; a failure is remembered, so every later session gets no handle.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return initialised;
}

// Write callback for List: appends each chunk to the std::string given as WRITEDATA. Returning
// fewer bytes than it was given would make libcurl abort the transfer.
size_t AppendToString(char* data, size_t size, size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

// The folder's path in a URL: each '/'-separated part escaped.
std::string EscapedFolder(CURL* curl, const std::string& folder) {
  std::string path;
  std::size_t start = 0;
  // Empty parts from leading, doubled or trailing slashes are dropped, and each kept part gets a
  // trailing '/'. For example, "pub//tz data" gives "pub/tz%20data/", and an empty folder gives an
  // empty path.
  while (start <= folder.size()) {
    std::size_t slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    if (slash > start) {
      char* part = curl_easy_escape(curl, folder.data() + start, static_cast<int>(slash - start));
      path += part;
      path += '/';
      curl_free(part);
    }
    start = slash + 1;
  }
  return path;
}

}  // namespace

std::string CheckFtpConfig(const FtpConfig& config) {
  if (config.host.empty()) return "no FTP host is set";
  // Only ASCII letters, digits, dots and hyphens pass, so nothing else reaches the host part of
  // the URLs built in List and Get.
  for (char c : config.host) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return "the FTP host \"" + config.host + "\" is not a host name or IPv4 address";
  }
  if (config.port < 1 || config.port > 65535)
    return "the FTP port " + std::to_string(config.port) + " is out of range";
  return {};
}

FtpSession::FtpSession(const FtpConfig& config, TransferLimits limits)
    : config_(config), limits_(limits), curl_(GlobalInit() ? curl_easy_init() : nullptr) {
  // Without a handle the options are skipped; List and Get then report that libcurl cannot start.
  if (!curl_) return;
  CURL* curl = Handle(curl_);
  // libcurl calls Progress only while NOPROGRESS is off, passing this session as its first
  // argument.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpSession::Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  // A file whose announced size exceeds the bound is refused with CURLE_FILESIZE_EXCEEDED;
  // Progress catches transfers that announce no size.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, on any thread
  curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV
  curl_easy_setopt(curl, CURLOPT_USERNAME, "anonymous");
  curl_easy_setopt(curl, CURLOPT_PASSWORD, config_.password.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
  // A transfer that stays below 1 byte a second for 15 seconds is abandoned.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
}

FtpSession::~FtpSession() {
  if (!curl_) return;
  // QUIT waits for the server's reply: briefly when the session was cut short.
  if (!stopped_.empty()) curl_easy_setopt(Handle(curl_), CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
  curl_easy_cleanup(Handle(curl_));
}

// A nonzero return makes libcurl abort the transfer. The order of the tests decides which reason
// is kept when several hold. The byte message shows whole MB: 16 << 20 shows as "16".
int FtpSession::Progress(void* session, std::int64_t, std::int64_t received, std::int64_t, std::int64_t) {
  auto& self = *static_cast<FtpSession*>(session);
  if (self.limits_.cancel && self.limits_.cancel->load()) {
    self.stopped_ = "cancelled";
  } else if (std::chrono::steady_clock::now() > self.limits_.deadline) {
    self.stopped_ = "the check took longer than " + std::to_string(kCheckDeadline.count()) + " seconds";
  } else if (static_cast<std::uint64_t>(received) > self.limits_.maxBytes) {
    self.stopped_ = "more than " + std::to_string(self.limits_.maxBytes >> 20) + " MB: not a release";
  }
  return self.stopped_.empty() ? 0 : 1;
}

bool FtpSession::Perform(const std::string& url, std::string& error) {
  CURL* curl = Handle(curl_);
  // left is what remains of the deadline in milliseconds. At zero or below, or after an earlier
  // stop, no request is made.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.deadline -
                                                                          std::chrono::steady_clock::now());
  if (!stopped_.empty() || left.count() <= 0) {
    error = url + ": " + (stopped_.empty() ? "the check took too long" : stopped_);
    return false;
  }
  // message lives in this frame only, so the error buffer is unset again right after the perform.
  char message[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));  // the deadline, as a backstop
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (code == CURLE_OK) return true;
  if (code == CURLE_FILESIZE_EXCEEDED)
    stopped_ = "more than " + std::to_string(limits_.maxBytes >> 20) + " MB: not a release";
  // The reason is chosen in this order: a recorded stop, then libcurl's detailed message, then the
  // generic text for the code.
  error = url + ": " + (!stopped_.empty() ? stopped_ : *message ? message : curl_easy_strerror(code));
  return false;
}

bool FtpSession::List(std::vector<std::string>& lines, std::string& error) {
  if (!curl_) {
    error = "cannot start libcurl";
    return false;
  }
  CURL* curl = Handle(curl_);
  std::string text;
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);  // LIST, not NLST
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  // The URL ends in '/', so libcurl lists the folder instead of fetching a file.
  const std::string url = "ftp://" + config_.host + ":" + std::to_string(config_.port) + "/" +
                          EscapedFolder(curl, config_.folder);
  if (!Perform(url, error)) return false;
  lines.clear();
  // Splitting on '\n' and dropping a trailing '\r' gives the same lines for CRLF and LF listings;
  // empty lines are skipped.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool FtpSession::Get(const std::string& name, const std::filesystem::path& dest, std::string& error) {
  if (!curl_) {
    error = "cannot start libcurl";
    return false;
  }
  CURL* curl = Handle(curl_);
  std::FILE* out = std::fopen(dest.string().c_str(), "wbx");  // never over an existing file
  if (!out) {
    error = "cannot create " + dest.string() + ": " + std::strerror(errno);
    return false;
  }
  // The name is escaped whole, so a '/' in it becomes %2F and the download stays in the configured
  // folder.
  char* escaped = curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size()));
  const std::string url = "ftp://" + config_.host + ":" + std::to_string(config_.port) + "/" +
                          EscapedFolder(curl, config_.folder) + escaped;
  curl_free(escaped);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);        // binary
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, nullptr);  // libcurl's own fwrite
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
  bool ok = Perform(url, error);
  // fclose flushes the buffered tail, so a write failure may first show here. Its errno replaces
  // the message only when the transfer itself succeeded.
  if (std::fclose(out) != 0 && ok) {
    error = "cannot write " + dest.string() + ": " + std::strerror(errno);
    ok = false;
  }
  // Any failure, of the transfer or of closing, removes the partial file; passing ec keeps a
  // failed removal from throwing.
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(dest, ec);
  }
  return ok;
}

}  // namespace horavel
