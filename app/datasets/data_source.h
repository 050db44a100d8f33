// Where data sets are installed from: a folder laid out like the data folder
// (a mirror such as the shared data sets), or an http, https or ftp base URL
// of such a mirror.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace horavel {

class DataSource {
 public:
  // Called with bytes received so far and the total (0 when unknown).
  using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

  virtual ~DataSource() = default;
  // Copies the file at relativePath ('/' separated) of the mirror to dest,
  // stopping (false) as soon as it is larger than maxBytes.
  virtual bool Fetch(const std::string& relativePath, const std::filesystem::path& dest, std::uint64_t maxBytes,
                     std::string& error, const Progress& progress) = 0;
  virtual std::string Describe() const = 0;
};

// A URL (http://, https://, ftp://) gives a network source, once a program
// has enabled them (EnableUrlDataSources in url_source.h); anything else is
// taken as a folder. nullptr with error set when the source is unusable.
std::unique_ptr<DataSource> OpenDataSource(std::string_view source, std::string& error);

// Whether the source is a URL (http://, https://, ftp://) rather than a folder.
bool IsDataSourceUrl(std::string_view source);

// Why a fetch stopped at its bound: "larger than the manifest's N bytes".
std::string TooLargeForManifest(std::uint64_t maxBytes);

using UrlSourceOpener = std::function<std::unique_ptr<DataSource>(std::string_view url, std::string& error)>;
void SetUrlSourceOpener(UrlSourceOpener opener);

}  // namespace horavel
