/*
 * Sets up one libcurl easy handle for an update server and runs its transfers: the constructor
 * fixes the options every transfer shares, and List and GetIfChanged set their own options each
 * time, since both reuse the one handle. Each transfer goes through Perform, which gives libcurl
 * the time left before the deadline and turns failures into "url: reason" text. Progress records
 * in stopped_ why it cut a transfer short, and once stopped_ is set every later Perform fails at
 * once. List returns raw FTP listing lines or the link names of a web index page, and GetIfChanged
 * downloads into a new file, possibly conditionally, removing that file again on failure.
 */
#include "app/update/server_session.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "app/update/release_listing.h"

namespace horavel {

namespace {

// Used for connecting, for each FTP server reply, and as the stall time below which one byte per
// second counts as stalled.
constexpr long kTimeoutSeconds = 15;

CURL* Handle(void* curl) {
  return static_cast<CURL*>(curl);
}

// The static local makes curl_global_init run once per process; if it failed, the constructor
// leaves curl_ null and List and GetIfChanged report it.
bool GlobalInit() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return initialised;
}

// Returns the full byte count, because any smaller return makes libcurl abort the transfer as a
// write error.
size_t AppendToString(char* data, size_t size, size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

// The folder's path in a URL: each '/'-separated part escaped.
std::string EscapedFolder(CURL* curl, const std::string& folder) {
  // Empty parts are dropped and each kept part ends in '/', so "pub//time zones" becomes
  // "pub/time%20zones/". An empty folder gives "", leaving the URL at the server root.
  std::string path;
  std::size_t start = 0;
  // The "<=" lets the text after the last slash be handled; start then passes the size and ends
  // the loop.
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

// The same string restricts the handle to this one protocol through CURLOPT_PROTOCOLS_STR.
const char* SchemeName(UpdateScheme scheme) {
  switch (scheme) {
    case UpdateScheme::Https:
      return "https";
    case UpdateScheme::Http:
      return "http";
    default:
      return "ftp";
  }
}

// An entity tag is sent back in a header line: only a short printable one.
std::string UsableEtag(std::string_view etag) {
  if (etag.size() > 256) return {};
  for (const char c : etag) {
    if (c < 0x20 || c > 0x7e) return {};
  }
  return std::string(etag);
}

// Both "\n" and "\r\n" end a line, and empty lines are dropped: "a\r\n\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool LoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost";
}

// Returns the first problem found. Limiting the host to letters, digits, '.' and '-' keeps user
// info, a port or a path out of the URL that FolderUrl builds.
std::string CheckUpdateSource(const UpdateSource& source) {
  if (source.host.empty()) return "no update server is set";
  for (char c : source.host) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return "the update server \"" + source.host + "\" is not a host name or IPv4 address";
  }
  if (source.port < 1 || source.port > 65535)
    return "the update server's port " + std::to_string(source.port) + " is out of range";
  if (source.scheme == UpdateScheme::Http && !LoopbackHost(source.host))
    return "plain http is taken only from this computer (127.0.0.1); use https";
  return {};
}

ServerSession::ServerSession(const UpdateSource& source, TransferLimits limits)
    : source_(source), limits_(limits), curl_(GlobalInit() ? curl_easy_init() : nullptr) {
  if (!curl_) return;
  CURL* curl = Handle(curl_);
  // Progress is only called while this is 0.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ServerSession::Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  // This refuses a transfer whose announced size is too large; Progress catches one whose size is
  // not announced.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, SchemeName(source_.scheme));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, on any thread
  curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
  // Proxy settings from the environment are ignored for every host.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  if (source_.scheme == UpdateScheme::Ftp) {
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV
    curl_easy_setopt(curl, CURLOPT_USERNAME, "anonymous");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, source_.password.c_str());
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
  } else {
    // A web server's error page is no listing and no archive.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Horavel");
    // Publishers move folders behind redirects; never to a plain address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // At most five redirects, and only to https.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  }
}

ServerSession::~ServerSession() {
  if (!curl_) return;
  // QUIT waits for the server's reply: briefly when the session was cut short.
  if (!stopped_.empty()) curl_easy_setopt(Handle(curl_), CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
  curl_easy_cleanup(Handle(curl_));
}

// A nonzero return makes libcurl abort the transfer. Cancel is checked before the deadline and the
// deadline before the size, so stopped_ names the first of these that applies; with the default 16
// MiB, maxBytes >> 20 reads "more than 16 MB".
int ServerSession::Progress(void* session, std::int64_t, std::int64_t received, std::int64_t, std::int64_t) {
  auto& self = *static_cast<ServerSession*>(session);
  if (self.limits_.cancel && self.limits_.cancel->load()) {
    self.stopped_ = "cancelled";
  } else if (std::chrono::steady_clock::now() > self.limits_.deadline) {
    self.stopped_ = "the check took longer than " + std::to_string(kCheckDeadline.count()) + " seconds";
  } else if (static_cast<std::uint64_t>(received) > self.limits_.maxBytes) {
    self.stopped_ = "more than " + std::to_string(self.limits_.maxBytes >> 20) + " MB: not a release";
  }
  return self.stopped_.empty() ? 0 : 1;
}

bool ServerSession::Perform(const std::string& url, std::string& error) {
  CURL* curl = Handle(curl_);
  // With the deadline 30 s away, left is 30000 ms, and that becomes the whole transfer's time-out.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.deadline -
                                                                          std::chrono::steady_clock::now());
  if (!stopped_.empty() || left.count() <= 0) {
    error = url + ": " + (stopped_.empty() ? "the check took too long" : stopped_);
    return false;
  }
  // The buffer lives only for this call, so it is detached right after curl_easy_perform to keep
  // the handle from holding a dangling pointer.
  char message[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));  // the deadline, as a backstop
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (code == CURLE_OK) return true;
  // Recorded in stopped_ like a Progress stop, so the session refuses any later transfer.
  if (code == CURLE_FILESIZE_EXCEEDED)
    stopped_ = "more than " + std::to_string(limits_.maxBytes >> 20) + " MB: not a release";
  // The reason given is stopped_ first, then libcurl's detailed message, then the generic text for
  // the code.
  error = url + ": " + (!stopped_.empty() ? stopped_ : *message ? message : curl_easy_strerror(code));
  return false;
}

std::string ServerSession::FolderUrl() const {
  return std::string(SchemeName(source_.scheme)) + "://" + source_.host + ":" + std::to_string(source_.port) + "/" +
         EscapedFolder(Handle(curl_), source_.folder);
}

bool ServerSession::List(std::vector<std::string>& lines, std::string& error) {
  if (!curl_) {
    error = "cannot start libcurl";
    return false;
  }
  CURL* curl = Handle(curl_);
  std::string text;
  // These are reset on each call because GetIfChanged leaves the handle writing to a FILE* with
  // the default write function.
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);  // LIST, not NLST
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  if (!Perform(FolderUrl(), error)) return false;
  lines = source_.scheme == UpdateScheme::Ftp ? SplitLines(text) : IndexPageFileNames(text);
  return true;
}

// Empty known validators: no condition is sent, so the file is always fetched.
bool ServerSession::Get(const std::string& name, const std::filesystem::path& dest, std::string& error) {
  FileValidators validators;
  bool unchanged = false;
  return GetIfChanged(name, dest, {}, validators, unchanged, error);
}

bool ServerSession::GetIfChanged(const std::string& name, const std::filesystem::path& dest,
                                 const FileValidators& known, FileValidators& validators, bool& unchanged,
                                 std::string& error) {
  // Outputs are cleared first, so every failure leaves them empty.
  unchanged = false;
  validators = {};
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
  // The name is escaped whole, so a '/' in it becomes %2F and cannot reach another folder.
  char* escaped = curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size()));
  const std::string url = FolderUrl() + escaped;
  curl_free(escaped);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);        // binary
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, nullptr);  // libcurl's own fwrite
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
  // Asks libcurl for the file time (Last-Modified, or MDTM on FTP) so that CURLINFO_FILETIME_T can
  // report it.
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  curl_slist* headers = nullptr;
  if (const std::string etag = UsableEtag(known.etag); !etag.empty() && source_.scheme != UpdateScheme::Ftp)
    headers = curl_slist_append(headers, ("If-None-Match: " + etag).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMECONDITION,
                   known.modified > 0 ? static_cast<long>(CURL_TIMECOND_IFMODSINCE) : static_cast<long>(CURL_TIMECOND_NONE));
  curl_easy_setopt(curl, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(known.modified));
  bool ok = Perform(url, error);
  // Detached before the list is freed, and the time condition is cleared, so a later transfer on
  // this handle is not conditional.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_NONE));
  if (ok) {
    long status = 0;
    long conditionUnmet = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONDITION_UNMET, &conditionUnmet);
    // A 304 is not an error under CURLOPT_FAILONERROR, so it reaches this point; FTP's time check
    // reports only through CONDITION_UNMET.
    unchanged = (status == 304 && source_.scheme != UpdateScheme::Ftp) || conditionUnmet != 0;
    curl_off_t modified = -1;
    if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &modified) == CURLE_OK && modified > 0)
      validators.modified = modified;
    curl_header* etag = nullptr;
    if (source_.scheme != UpdateScheme::Ftp &&
        curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK)
      validators.etag = UsableEtag(etag->value);
    // An unchanged reply may carry no validators, so the known ones are kept.
    if (unchanged) validators = known;
  }
  // A close failure is reported only when the transfer itself succeeded; otherwise the earlier
  // error stands.
  if (std::fclose(out) != 0 && ok) {
    error = "cannot write " + dest.string() + ": " + std::strerror(errno);
    ok = false;
  }
  // The file is removed both on failure and when unchanged; a removal error is ignored.
  if (!ok || unchanged) {
    std::error_code ec;
    std::filesystem::remove(dest, ec);
  }
  return ok;
}

}  // namespace horavel
