/*
 * Finds the per-user data folder from the environment and picks between the user's and the
 * installed copy of a data set file. It also reads the strip's lock file to tell whether a strip
 * is running, and if so its process id.
 */
#include "app/settings/data_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

#include <cstdlib>

namespace horavel {

std::filesystem::path DefaultDataFolder() {
  // APPDATA takes precedence over XDG, and an empty variable counts as unset. With
  // XDG_DATA_HOME=/x the result is /x/Quillon; with only HOME=/h it is /h/.local/share/Quillon.
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) {
    return std::filesystem::path(appdata) / "Quillon";
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "Quillon";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "Quillon";
}

std::filesystem::path DataPaths::DataSetFile(std::string_view relative) const {
  const std::filesystem::path own = root / relative;
  // With no system folder, the user's path is returned without touching the file system.
  if (system.empty()) return own;
  std::error_code ec;
  if (std::filesystem::exists(own, ec)) return own;
  std::filesystem::path installed = system / relative;
  return std::filesystem::exists(installed, ec) ? installed : own;
}

std::optional<long> StripRunningOn(const std::filesystem::path& dataFolder) {
#ifndef _WIN32
  const int fd = ::open(DataPaths{dataFolder}.StripLock().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // The strip holds an exclusive lock on the file; a free lock is a file
  // left by a program that ended.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  char text[32] = "";
  // Reads at most 31 bytes, so the zero-filled buffer stays terminated.
  const ssize_t got = held ? ::read(fd, text, sizeof text - 1) : 0;
  ::close(fd);
  if (!held) return std::nullopt;
  // A held lock with an empty or unreadable file gives 0; otherwise the result is the leading
  // number strtol finds.
  return got > 0 ? std::strtol(text, nullptr, 10) : 0;
#else
  (void)dataFolder;
  return std::nullopt;
#endif
}

}  // namespace horavel
