#include "app/datasets/data_source.h"

#include <cstdio>
#include <system_error>

namespace horavel {

namespace fs = std::filesystem;

namespace {

class FolderSource : public DataSource {
 public:
  explicit FolderSource(fs::path root) : root_(std::move(root)) {}

  bool Fetch(const std::string& relativePath, const fs::path& dest, std::string& error,
             const Progress& progress) override {
    const fs::path from = root_ / fs::path(relativePath);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
      error = "not found: " + from.string();
      return false;
    }
    fs::copy_file(from, dest, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot copy " + from.string() + ": " + ec.message();
      return false;
    }
    if (progress) {
      const auto size = fs::file_size(dest, ec);
      progress(size, size);
    }
    return true;
  }

  std::string Describe() const override { return root_.string(); }

 private:
  fs::path root_;
};

UrlSourceOpener& UrlOpener() {
  static UrlSourceOpener opener;
  return opener;
}

}  // namespace

bool IsDataSourceUrl(std::string_view source) {
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (source.starts_with(scheme)) return true;
  }
  return false;
}

void SetUrlSourceOpener(UrlSourceOpener opener) {
  UrlOpener() = std::move(opener);
}

std::unique_ptr<DataSource> OpenDataSource(std::string_view source, std::string& error) {
  if (IsDataSourceUrl(source)) {
    if (!UrlOpener()) {
      error = "this program cannot download: " + std::string(source);
      return nullptr;
    }
    return UrlOpener()(source, error);
  }
  std::error_code ec;
  if (!fs::is_directory(fs::path(source), ec)) {
    error = "not a folder or an http, https or ftp URL: " + std::string(source);
    return nullptr;
  }
  return std::make_unique<FolderSource>(fs::path(source));
}

}  // namespace horavel
