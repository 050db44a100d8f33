// The per-user data folder: settings, zoneinfo releases and the data sets.
//
// APPDATA + "/Quillon" when APPDATA is set (the tests set it), otherwise the
// XDG data home ($XDG_DATA_HOME, or ~/.local/share) + "/Quillon".
#pragma once

#include <filesystem>
#include <optional>

namespace horavel {

std::filesystem::path DefaultDataFolder();

// Paths under a data folder.
struct DataPaths {
  std::filesystem::path root;

  std::filesystem::path Settings() const { return root / "tz.ini"; }
  std::filesystem::path TzFolder() const { return root / "tz"; }
  std::filesystem::path Vsop87() const { return root / "VSOP87" / "VSOP87D.ear"; }
  std::filesystem::path V50Folder() const { return root / "VizieR" / "V50"; }
  std::filesystem::path Cities() const { return root / "geonames" / "cities5000.txt"; }
  std::filesystem::path Countries() const { return root / "geonames" / "countryInfo.txt"; }
  std::filesystem::path EarthImage() const { return root / "earth" / "earth.jpg"; }
  // Held by the running strip program, which writes its process id there.
  std::filesystem::path StripLock() const { return root / ".horavel.lock"; }
};

// The process id of the strip program running on the data folder, if one
// is: its lock file is locked. (Not known on Windows: none.)
std::optional<long> StripRunningOn(const std::filesystem::path& dataFolder);

}  // namespace horavel
