#include "app/update/release_listing.h"

#include "engine/zoneinfo/zoneinfo_reader.h"

namespace horavel {

namespace {

constexpr std::string_view kPrefix = "tzdata";
constexpr std::string_view kSuffix = ".tar.gz";

}  // namespace

std::string_view ListedFileName(std::string_view line) {
  const std::size_t blank = line.find_last_of(" \t");
  return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

std::string ReleaseVersion(std::string_view fileName) {
  if (fileName.size() <= kPrefix.size() + kSuffix.size() || !fileName.starts_with(kPrefix) ||
      !fileName.ends_with(kSuffix)) {
    return {};
  }
  const std::string_view version =
      fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
  return IsReleaseName(version) ? std::string(version) : std::string();
}

std::string NewestReleaseArchive(const std::vector<std::string>& lines) {
  std::string newest;
  for (const std::string& line : lines) {
    const std::string_view name = ListedFileName(line);
    const std::string version = ReleaseVersion(name);
    if (!version.empty() && (newest.empty() || ReleaseNewer(version, ReleaseVersion(newest)))) newest = name;
  }
  return newest;
}

}  // namespace horavel
