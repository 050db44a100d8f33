#include "app/update/entry_path.h"

#include <cctype>
#include <system_error>
#include <vector>

namespace horavel {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::vector<std::string_view> SplitComponents(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

EntryPlace PlaceEntry(const fs::path& destination, std::string_view name) {
  EntryPlace place;
  if (name.empty()) {
    place.refusal = "empty name";
    return place;
  }
  // "/x", "\x" and drive names such as "C:x" are absolute somewhere.
  const bool driveName =
      name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
  if (IsSeparator(name[0]) || driveName) {
    place.refusal = "absolute name";
    return place;
  }
  fs::path path = destination;
  std::error_code ec;
  for (std::string_view part : SplitComponents(name)) {
    if (part == ".") continue;
    if (part == "..") {
      place.refusal = "'..' in the name";
      return place;
    }
    path /= fs::path(std::string(part));
    // A link already on disk (left there before, or inside an existing
    // folder) would carry the entry elsewhere; the reader never makes one.
    if (fs::symlink_status(path, ec).type() == fs::file_type::symlink) {
      place.refusal = "leads through a symbolic link";
      return place;
    }
  }
  place.path = path;
  return place;
}

}  // namespace horavel
