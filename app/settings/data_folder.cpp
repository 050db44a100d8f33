#include "app/settings/data_folder.h"

#include <cstdlib>

namespace horavel {

std::filesystem::path DefaultDataFolder() {
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) {
    return std::filesystem::path(appdata) / "Quillon";
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "Quillon";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "Quillon";
}

}  // namespace horavel
