// horavel-cli is a small launcher: the query subcommands run in it and load
// nothing but the C++ runtime, while the subcommands that need Qt or the
// network run in helper programs installed beside it. The launcher picks the
// helper from the command line before parsing it and replaces itself by the
// helper, which parses the same arguments again.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "cli/command.h"

namespace horavel::cli {

// The subcommands that helpers run, for the launcher's help.
std::span<const ForwardedCommand> ForwardedCommands();
// The one-line description of such a subcommand, for the launcher's help and
// the helper's alike.
const char* ForwardedDescription(std::string_view name);

// The helper that runs this command line, or nullptr when the launcher runs
// it itself: explore (Qt Core), render and globe (Qt's GUI and OpenGL),
// update and data install from a URL (libcurl), untar (zlib, which the
// statically linked launcher would have to carry a copy of).
const ForwardedCommand* HelperFor(int argc, char** argv);

// Where the helper lies: beside the running program, or in the install
// layout's libexec/horavel beside its bin folder. Found from the program's own
// file (/proc/self/exe), never through PATH or the current folder.
std::optional<std::filesystem::path> FindHelper(const char* helper);

// Runs the helper with the same arguments and returns its exit status;
// 1 with a message when it cannot be started.
int RunHelper(const ForwardedCommand& command, int argc, char** argv);

}  // namespace horavel::cli
