// What the last check of a stable archive ("tzdata-latest.tar.gz") found:
// the archive's address, the release it held and its validators, kept in the
// tz folder so that the next check asks the server only whether the file
// changed, instead of downloading it every time.
#pragma once

#include <filesystem>
#include <string>

#include "app/update/server_session.h"

namespace horavel {

struct LatestArchiveState {
  std::string address;  // the update server's text (UpdateServerText)
  std::string version;  // the release the archive held
  FileValidators validators;
};

// The state file in a tz folder (hidden: the zone reader never takes it).
std::filesystem::path LatestArchiveStatePath(const std::filesystem::path& tzFolder);

// The saved state; empty when there is none or it cannot be read (the next
// check then downloads the archive whole).
LatestArchiveState ReadLatestArchiveState(const std::filesystem::path& tzFolder);

// Replaces the saved state atomically; false with error saying why.
bool WriteLatestArchiveState(const std::filesystem::path& tzFolder, const LatestArchiveState& state,
                             std::string& error);

}  // namespace horavel
