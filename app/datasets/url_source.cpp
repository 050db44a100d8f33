/*
 * Downloads one file of a data set from an http, https or ftp mirror into a local file, capped at
 * the size the manifest allows. EnableUrlDataSources registers an opener that builds one UrlSource
 * per base URL. Each Fetch joins that base with a relative path and has libcurl write the body
 * straight into the destination file. Progress goes through a Transfer record that libcurl hands
 * to OnProgress. The size cap is checked both by libcurl's own file-size limit and by that
 * callback, and either way gives the same "too large" error.
 */
#include "app/datasets/url_source.h"

#include <curl/curl.h>

#include <cstdio>

namespace horavel {

namespace fs = std::filesystem;

namespace {

class UrlSource : public DataSource {
 public:
  // Trailing slashes are dropped so that the join in Fetch gives exactly one separator:
  // "base/data/" and "base/data" both become "base/data".
  explicit UrlSource(std::string base) : base_(std::move(base)) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
  }

  bool Fetch(const std::string& relativePath, const fs::path& dest, std::uint64_t maxBytes, std::string& error,
             const Progress& progress) override {
    const std::string url = base_ + "/" + relativePath;
    std::FILE* out = std::fopen(dest.string().c_str(), "wb");
    if (!out) {
      error = "cannot create " + dest.string();
      return false;
    }
    CURL* curl = curl_easy_init();
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The transfer may use only these three schemes; a URL with any other scheme fails in
    // curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // An HTTP status of 400 or above then fails the transfer, instead of the server's error page
    // being saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // libcurl is told not to use signals, which its timeouts would otherwise rely on; this matters
    // in a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // With the next line, a transfer that moves less than 1 byte a second for 30 seconds is
    // aborted. There is no overall time limit, so a large file on a slow but moving link still
    // completes.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);  // libcurl writes with fwrite by default
    // Refused as soon as it is larger than the manifest says: when the
    // server tells the size, before a byte comes; else as the bytes come in.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    // It lives on the stack for the whole of curl_easy_perform, and OnProgress receives its
    // address through XFERINFODATA.
    Transfer transfer{&progress, maxBytes};
    // libcurl calls no progress function unless this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &UrlSource::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // The file is closed before the outcome is judged, so it is closed on every path. A close
    // failure is reported only when the transfer itself succeeded.
    const bool closed = std::fclose(out) == 0;
    // This is tested first so that a cap hit in OnProgress, which makes libcurl return an
    // aborted-by-callback code, is still reported as too large.
    if (code == CURLE_FILESIZE_EXCEEDED || transfer.tooLarge) {
      error = url + " is " + TooLargeForManifest(maxBytes);
      return false;
    }
    if (code != CURLE_OK) {
      // The detailed text in the error buffer is preferred; when libcurl left it empty, the
      // generic text for the code is used.
      error = url + ": " + (*message ? message : curl_easy_strerror(code));
      return false;
    }
    if (!closed) {
      error = "cannot write " + dest.string();
      return false;
    }
    return true;
  }

  std::string Describe() const override { return base_; }

 private:
  struct Transfer {
    const Progress* progress;
    std::uint64_t maxBytes;
    bool tooLarge = false;
  };

  static int OnProgress(void* data, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(data);
    // With maxBytes 1000, receiving 1001 bytes sets tooLarge and stops the transfer. The total is
    // 0 while the server has not said the size.
    if (static_cast<std::uint64_t>(received) > transfer.maxBytes) {
      transfer.tooLarge = true;
      return 1;  // ends the transfer
    }
    // An empty Progress function is skipped, so callers need not supply one.
    if (*transfer.progress) {
      (*transfer.progress)(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total));
    }
    return 0;
  }

  std::string base_;
};

}  // namespace

void EnableUrlDataSources() {
  SetUrlSourceOpener([](std::string_view url, std::string& error) -> std::unique_ptr<DataSource> {
    // Being a function-local static, curl_global_init runs once, on the first URL opened rather
    // than at registration. Its result is kept, so a failure is reported again on every later
    // open.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
      error = "cannot initialise the network library";
      return nullptr;
    }
    return std::make_unique<UrlSource>(std::string(url));
  });
}

}  // namespace horavel
