/*
 * Locates the running executable and works out its install prefix from its folder alone. It does
 * this by peeling the layout's relative bin or libexec/horavel folder off the end of the path. The
 * system data folder is placed under that prefix, and the result is kept once per process.
 */
#include "app/settings/install_layout.h"

#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace horavel {

namespace fs = std::filesystem;

namespace {

// The prefix when folder is <prefix>/<relative>; none when it is not (or the
// layout's folder is absolute, which no moved tree can follow).
std::optional<fs::path> PrefixOf(const fs::path& folder, const fs::path& relative) {
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  fs::path prefix = folder;
  // Compares components from the last one backwards. Folder /opt/h/bin with relative bin gives
  // /opt/h; folder /opt/h/tools gives none.
  for (auto part = relative.end(); part != relative.begin();) {
    --part;
    if (prefix.filename() != *part) return std::nullopt;
    prefix = prefix.parent_path();
  }
  // An empty prefix means the folder was nothing but the relative part (for example just "bin"),
  // so there is no prefix.
  if (prefix.empty()) return std::nullopt;
  return prefix;
}

}  // namespace

fs::path RunningProgram() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  // A length that fills the whole buffer means the name was cut short, so the buffer doubles and
  // the call is tried again; a length of 0 means failure.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return fs::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code ec;
  // On error, ec is set and an empty path comes back.
  return fs::read_symlink("/proc/self/exe", ec);
#endif
}

fs::path SystemDataFolderOf(const fs::path& program) {
  const fs::path folder = program.parent_path();
  auto prefix = PrefixOf(folder, HORAVEL_BINDIR);
  // The helpers' folder is tried only when bin did not match.
  if (!prefix) prefix = PrefixOf(folder, fs::path(HORAVEL_LIBEXECDIR) / "horavel");
  if (!prefix) return {};
  return *prefix / HORAVEL_DATADIR / "horavel" / "data";
}

const fs::path& SystemDataFolder() {
  // A function-local static, initialised on the first call only.
  static const fs::path folder = SystemDataFolderOf(RunningProgram());
  return folder;
}

}  // namespace horavel
