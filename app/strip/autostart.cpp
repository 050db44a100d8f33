/*
 * Writes or deletes the strip's log-in desktop entry. AutostartEntryPath picks the file,
 * AutostartEntryText builds its contents around a quoted Exec line, and the write and remove
 * functions join the two, reporting any failure through the error string.
 */
#include "app/strip/autostart.h"

#include <cstdlib>
#include <system_error>

#include "app/files/atomic_file.h"

namespace horavel {

namespace {

// Exec quoting of the Desktop Entry Specification: the path in double quotes
// with ", `, $ and \ escaped by a backslash and % doubled; then the string
// escape of the file format doubles every backslash once more.
std::string QuotedExec(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  // A second pass for the file format: /opt/x$y becomes "/opt/x\$y" in the first pass and
  // "/opt/x\\$y" here. A newline, which the first pass leaves alone, becomes \n.
  for (char c : quoted) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::filesystem::path AutostartEntryPath() {
  std::filesystem::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative XDG_CONFIG_HOME falls back to $HOME/.config, and without HOME to
  // .config under the working directory.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return config / "autostart" / "horavel.desktop";
}

std::string AutostartEntryText(const std::filesystem::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Horavel\n"
         "Comment=Shows the world clock strip after log-in\n"
         "Exec=" +
         QuotedExec(executable.string()) +
         "\n"
         "Icon=horavel\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutostartEntry(const std::filesystem::path& executable, std::string& error) {
  return WriteFileAtomically(AutostartEntryPath(), AutostartEntryText(executable), error);
}

bool RemoveAutostartEntry(std::string& error) {
  std::error_code ec;
  // std::filesystem::remove leaves ec clear when the file does not exist, so only real failures
  // reach the error.
  std::filesystem::remove(AutostartEntryPath(), ec);
  if (ec) {
    error = "cannot remove " + AutostartEntryPath().string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace horavel
