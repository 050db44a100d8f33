#include "app/update/release_listing.h"

#include <algorithm>
#include <cctype>

namespace horavel {

namespace {

constexpr std::string_view kPrefix = "tzdata";
constexpr std::string_view kSuffix = ".tar.gz";

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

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
  const bool lettersAndDigits = std::all_of(version.begin(), version.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
  return lettersAndDigits ? std::string(version) : std::string();
}

std::string NewestReleaseArchive(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const std::string_view name = ListedFileName(line);
    if (!ReleaseVersion(name).empty()) names.emplace_back(name);
  }
  if (names.empty()) return {};
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  return names.back();
}

}  // namespace horavel
