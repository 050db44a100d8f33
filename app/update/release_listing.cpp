/*
 * Finds release archives named tzdata<release>.tar.gz among a server folder's names, taken from
 * either an HTML index page's href attributes or the lines of an FTP LIST. Each name is cut to its
 * last path part. The text between prefix and suffix must pass IsReleaseName, and
 * NewestReleaseArchive keeps the file whose release ReleaseNewer ranks highest.
 */
#include "app/update/release_listing.h"

#include <algorithm>

#include "engine/time/kvstd.h"
#include "engine/zoneinfo/zoneinfo_reader.h"

namespace horavel {

namespace {

constexpr std::string_view kPrefix = "tzdata";
constexpr std::string_view kSuffix = ".tar.gz";

// The value of the attribute that starts at text[at] (after "href="), in
// double or single quotes or bare; at is moved past it.
std::string_view AttributeValue(std::string_view text, std::size_t& at) {
  // With an unclosed quote the value is empty and at moves to the end, which ends the page scan.
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    const char quote = text[at++];
    const std::size_t end = text.find(quote, at);
    if (end == std::string_view::npos) {
      at = text.size();
      return {};
    }
    const std::string_view value = text.substr(at, end - at);
    at = end + 1;
    return value;
  }
  // A bare value ends at whitespace or '>'.
  const std::size_t end = std::min(text.find_first_of(" \t\r\n>", at), text.size());
  const std::string_view value = text.substr(at, end - at);
  at = end;
  return value;
}

bool SameLetters(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && CompareNoCase(text, lower, static_cast<int>(text.size())) == 0;
}

}  // namespace

std::vector<std::string> IndexPageFileNames(std::string_view page) {
  constexpr std::string_view kHref = "href=";
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at + kHref.size() <= page.size()) {
    // "href=" is matched without regard to case at every offset, so "HREF=" counts, but spaces
    // around '=' do not.
    if (!SameLetters(page.substr(at, kHref.size()), kHref)) {
      ++at;
      continue;
    }
    at += kHref.size();
    std::string_view link = AttributeValue(page, at);
    // Query, fragment and folders are cut off: "../dl/tzdataX.tar.gz#top" gives "tzdataX.tar.gz".
    link = link.substr(0, std::min(link.find_first_of("?#"), link.size()));
    if (const std::size_t slash = link.rfind('/'); slash != std::string_view::npos) link.remove_prefix(slash + 1);
    if (!link.empty()) names.emplace_back(link);
  }
  return names;
}

std::string_view ListedFileName(std::string_view line) {
  // The file name is the last blank-separated field of a LIST line, so a name containing spaces is
  // cut to its last word.
  const std::size_t blank = line.find_last_of(" \t");
  return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

std::string ReleaseVersion(std::string_view fileName) {
  // The length test keeps the release between prefix and suffix from being empty.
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
    // Only a strictly newer release replaces newest, so among equal releases the first one listed
    // stays.
    if (!version.empty() && (newest.empty() || ReleaseNewer(version, ReleaseVersion(newest)))) newest = name;
  }
  return newest;
}

}  // namespace horavel
