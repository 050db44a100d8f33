/*
 * Opens a data source from a string. Strings starting with http, https or ftp go to a process-wide
 * opener set by SetUrlSourceOpener. Anything else must be an existing directory, which becomes a
 * FolderSource that copies files from beneath it. FolderSource::Fetch streams a file in 64 KiB
 * blocks and reports progress after each block. It enforces maxBytes twice: against the file's
 * reported size before copying, and against the bytes actually read.
 */
#include "app/datasets/data_source.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/io/line_source.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

class FolderSource : public DataSource {
 public:
  explicit FolderSource(fs::path root) : root_(std::move(root)) {}

  bool Fetch(const std::string& relativePath, const fs::path& dest, std::uint64_t maxBytes, std::string& error,
             const Progress& progress) override {
    const fs::path from = root_ / fs::path(relativePath);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenRegularFile(from), &std::fclose);
    if (!in) {
      error = "not found: " + from.string();
      return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(dest.string().c_str(), "wb"), &std::fclose);
    if (!out) {
      error = "cannot create " + dest.string();
      return false;
    }
    std::error_code ec;
    const auto total = fs::file_size(from, ec);
    // When file_size fails, this check is skipped, and the running count in the loop still bounds
    // the copy.
    if (!ec && total > maxBytes) {  // a sparse terabyte is refused before a byte is copied
      error = from.string() + " is " + TooLargeForManifest(maxBytes);
      return false;
    }
    std::vector<char> block(1 << 16);
    std::uint64_t copied = 0;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in.get())) > 0;) {
      copied += got;
      if (copied > maxBytes) {
        error = from.string() + " is " + TooLargeForManifest(maxBytes);
        return false;
      }
      if (std::fwrite(block.data(), 1, got, out.get()) != got) {
        error = "cannot write " + dest.string();
        return false;
      }
      // The total is passed as 0 when the size could not be read, which Progress takes as unknown.
      if (progress) progress(copied, ec ? 0 : total);
    }
    if (std::ferror(in.get())) {
      error = "cannot read " + from.string();
      return false;
    }
    // Buffered writes may only fail at fclose, so its result is checked. release keeps the
    // unique_ptr from closing the file a second time.
    if (std::fclose(out.release()) != 0) {
      error = "cannot write " + dest.string();
      return false;
    }
    return true;
  }

  std::string Describe() const override { return root_.string(); }

 private:
  fs::path root_;
};

UrlSourceOpener& UrlOpener() {
  // Empty until SetUrlSourceOpener assigns it, and while empty, OpenDataSource refuses every URL.
  static UrlSourceOpener opener;
  return opener;
}

}  // namespace

std::string TooLargeForManifest(std::uint64_t maxBytes) {
  return "larger than the manifest's " + std::to_string(maxBytes) + " bytes";
}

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
