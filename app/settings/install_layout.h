// Where the running program lies, and the folders of its install layout
// that it reads: <prefix>/bin/horavel and horavel-cli, the helpers in
// <prefix>/libexec/horavel, the data sets installed with the program in
// <prefix>/share/horavel/data (the relative folders are the build's
// GNUInstallDirs ones). Found from the program's own file, never from a
// compiled-in prefix, so that an unpacked or moved tree reads its own files.
#pragma once

#include <filesystem>

namespace horavel {

// The running program's file (/proc/self/exe); empty when it cannot be told.
std::filesystem::path RunningProgram();

// The system data folder for a program file, from its path alone (nothing
// is read): <prefix>/share/horavel/data when the program lies in
// <prefix>/bin or <prefix>/libexec/horavel; empty otherwise (a program run
// from the build folder has none).
std::filesystem::path SystemDataFolderOf(const std::filesystem::path& program);

// SystemDataFolderOf(RunningProgram()), worked out once per process.
const std::filesystem::path& SystemDataFolder();

}  // namespace horavel
