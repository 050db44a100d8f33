/*
 * Parses the data-set manifest: one entry per line, with five tab-separated fields (path, size,
 * SHA-256, upstream, licence). Blank lines and lines starting with '#' are skipped. An invalid
 * line is not fatal: it adds a numbered problem and parsing goes on. Entries are grouped into data
 * sets by the folder part of their path.
 */
#include "app/datasets/manifest.h"

#include <algorithm>
#include <charconv>

namespace horavel {

namespace {

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // When no tab is left, tab is npos and substr takes the rest of the line. So "a\t\tb" gives
    // three fields, the middle one empty.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The <= lets the part after the last slash be checked. So "a/b/" ends with an empty part and is
  // refused, as are "//", "." and "..".
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

bool IsHexDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string ManifestEntry::DataSet() const {
  const std::size_t slash = path.rfind('/');
  // A path with no slash is its own data set.
  return slash == std::string::npos ? path : path.substr(0, slash);
}

std::vector<std::string> Manifest::DataSets() const {
  std::vector<std::string> sets;
  for (const ManifestEntry& entry : entries) {
    std::string set = entry.DataSet();
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(std::move(set));
  }
  return sets;
}

Manifest ParseManifest(std::string_view text) {
  Manifest manifest;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Every line is counted, comments and blanks included, so each problem names the line of the
    // text.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Accepts CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto fields = SplitTabs(line);
    ManifestEntry entry;
    const char* what = nullptr;
    if (fields.size() != 5) {
      what = "expected 5 tab-separated fields";
    } else if (!IsSafeRelativePath(fields[0])) {
      what = "path must be relative and stay inside the data folder";
    } else if (auto [p, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), entry.size);
               ec != std::errc() || p != fields[1].data() + fields[1].size()) {
      what = "size is not a number";
    } else if (!IsHexDigest(fields[2])) {
      what = "sha256 is not 64 lower-case hex digits";
    }
    if (what) {
      manifest.problems.push_back("line " + std::to_string(number) + ": " + what);
      continue;
    }
    entry.path = fields[0];
    entry.sha256 = fields[2];
    entry.upstream = fields[3];
    entry.licence = fields[4];
    manifest.entries.push_back(std::move(entry));
  }
  return manifest;
}

}  // namespace horavel
