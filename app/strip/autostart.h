// Starting the strip at log-in: an entry in the user's XDG autostart folder
// ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart) that runs the
// executable without arguments. The entry is written atomically and removed
// when autostart is turned off; the program never reads it back (the
// AUTOSTART setting says what the user chose).
#pragma once

#include <filesystem>
#include <string>

namespace horavel {

std::filesystem::path AutostartEntryPath();

// The entry's text for an executable; the path is quoted for the Exec key.
std::string AutostartEntryText(const std::filesystem::path& executable);

bool WriteAutostartEntry(const std::filesystem::path& executable, std::string& error);
// Removing an entry that does not exist succeeds.
bool RemoveAutostartEntry(std::string& error);

}  // namespace horavel
