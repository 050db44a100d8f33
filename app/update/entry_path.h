// Where an archive entry may be written: always inside the destination
// folder. A name that is absolute, has a ".." component or leads through a
// symbolic link (one already on disk) is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace horavel {

struct EntryPlace {
  std::filesystem::path path;  // destination / name, when accepted
  std::string refusal;         // why the name is refused; empty when accepted

  bool Accepted() const { return refusal.empty(); }
};

// Both '/' and '\' separate components, so that a name cannot escape on
// either kind of system. "." components and repeated separators are dropped.
EntryPlace PlaceEntry(const std::filesystem::path& destination, std::string_view name);

}  // namespace horavel
