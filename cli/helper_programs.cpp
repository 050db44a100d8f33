/*
 * Keeps one table of forwarded subcommands that serves both the help and dispatch. HelperFor finds
 * the subcommand word in argv and returns its table entry, or the data entry when --from names a
 * URL. FindHelper locates that helper's executable next to the running program. RunHelper hands it
 * the unchanged argv: on POSIX it replaces this process with execv, and on Windows it spawns the
 * helper and waits for it.
 */
#include "cli/helper_programs.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "app/datasets/data_source.h"
#include "app/settings/install_layout.h"

namespace horavel::cli {

namespace {

namespace fs = std::filesystem;

// render and globe run in one helper, update and untar in another.
constexpr ForwardedCommand kForwarded[] = {
    {"explore", "horavel-cli-explore", "The Explore window's tables for a clock at an instant"},
    {"render", "horavel-cli-render", "Paint the strip as the window shows it at an instant into a PNG file"},
    {"globe", "horavel-cli-render", "Draw the location dialog's globe centred on a location into a PNG file"},
    {"update", "horavel-cli-net", "Check the update server once for a new zoneinfo release and install it"},
    {"untar", "horavel-cli-net", "Unpack a gzip-compressed tar archive into a folder"},
};

// data install --from URL downloads; from a folder it copies in the launcher.
constexpr ForwardedCommand kDataFromUrl = {"data", "horavel-cli-net", ""};

// The value of --from (as "--from X" or "--from=X") after argument first.
std::string_view FromValue(int first, int argc, char** argv) {
  for (int i = first; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A trailing "--from" with no value after it is passed over.
    if (arg == "--from" && i + 1 < argc) return argv[i + 1];
    // 7 is the length of "--from=", so "--from=DIR" yields "DIR".
    if (arg.starts_with("--from=")) return arg.substr(7);
  }
  return {};
}

}  // namespace

std::span<const ForwardedCommand> ForwardedCommands() {
  return kForwarded;
}

// Returns "" for any name not in the table.
const char* ForwardedDescription(std::string_view name) {
  for (const ForwardedCommand& command : kForwarded) {
    if (name == command.name) return command.description;
  }
  return "";
}

const ForwardedCommand* HelperFor(int argc, char** argv) {
  // The subcommand is the first word that is neither an option nor the value
  // of --data-folder (the only global option that takes one).
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Skips the folder value, so in "--data-folder render zone" the subcommand is zone, not
    // render.
    if (arg == "--data-folder") {
      ++i;
      continue;
    }
    // Every other dash word is skipped as a flag; a value that follows it would be taken for the
    // subcommand.
    if (arg.starts_with("-")) continue;
    for (const ForwardedCommand& command : kForwarded) {
      if (arg == command.name) return &command;
    }
    // data goes to the network helper only when its --from value is a URL. A folder, or no --from
    // at all, keeps it in the launcher.
    if (arg == "data" && IsDataSourceUrl(FromValue(i + 1, argc, argv))) return &kDataFromUrl;
    // Only the first plain word is examined.
    return nullptr;
  }
  return nullptr;
}

std::optional<fs::path> FindHelper(const char* helper) {
  const fs::path self = RunningProgram();
  // Without the program's own path no helper is looked for.
  if (self.empty()) return std::nullopt;
  fs::path name(helper);
#ifdef _WIN32
  name += ".exe";
#endif
  const fs::path folder = self.parent_path();
  // Tried in order: the program's own folder first, then ../libexec/horavel.
  for (const fs::path& candidate : {folder / name, folder.parent_path() / "libexec" / "horavel" / name}) {
    // The error_code overload makes filesystem errors count as not found instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

int RunHelper(const ForwardedCommand& command, int argc, char** argv) {
  const auto helper = FindHelper(command.helper);
  if (!helper) {
    std::cerr << "horavel-cli: " << command.name << " needs " << command.helper
              << ", which is not installed beside horavel-cli\n";
    return 1;
  }
  // Flushed because execv discards anything still buffered, and the spawned helper writes to the
  // same stream.
  std::cout.flush();
#ifdef _WIN32
  // No exec on Windows: run the helper and hand on its exit status.
  std::vector<std::wstring> wide;
  std::vector<const wchar_t*> wargs;
  // Each argument is converted to wide text through fs::path.
  for (int i = 0; i < argc; ++i) wide.push_back(fs::path(argv[i]).wstring());
  for (const auto& w : wide) wargs.push_back(w.c_str());
  wargs.push_back(nullptr);
  const intptr_t code = _wspawnv(_P_WAIT, helper->c_str(), wargs.data());
  // _wspawnv returns -1 when it cannot start the program, and that is reported as status 1.
  return code < 0 ? 1 : static_cast<int>(code);
#else
  // execv needs a null-terminated copy of argv.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  execv(helper->c_str(), args.data());
  // Reached only when execv fails, because a successful execv does not return.
  std::cerr << "horavel-cli: cannot start " << helper->string() << ": " << std::strerror(errno) << '\n';
  return 1;
#endif
}

}  // namespace horavel::cli
