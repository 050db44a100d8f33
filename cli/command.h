// The frame of horavel-cli: global options, errors with exit codes, JSON
// output, and the registry through which every subcommand file adds itself.
//
// A subcommand file defines a function that adds its CLI11 subcommand and a
// static CommandRegistrar naming it:
//
//   void RegisterZones(CLI::App& app, Globals& globals) { ... }
//   const CommandRegistrar kZones("zones", &RegisterZones);
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>

namespace horavel::cli {

struct Globals {
  std::string dataFolder;  // --data-folder; empty: the default data folder
  bool json = false;       // --json

  std::filesystem::path DataFolder() const;
};

using RegisterFunction = void (*)(CLI::App& app, Globals& globals);

struct CommandRegistrar {
  CommandRegistrar(const char* name, RegisterFunction function);
};

// A failure to report on standard error as one line; exit status 1.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A usage error found after parsing (a malformed time, say); exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A subcommand that another program of the tool runs (see helper_programs.h).
struct ForwardedCommand {
  const char* name;
  const char* helper;       // the program's file name, e.g. "horavel-cli-render"
  const char* description;  // for the launcher's --help
};

// Parses the command line against the registered subcommands and runs the
// chosen one; returns the exit status (0, 1 failure, 2 usage). forwarded only
// adds names to the help.
int RunCommandLine(int argc, char** argv, std::span<const ForwardedCommand> forwarded = {});

// Prints one JSON document (or one line of a JSON-lines stream).
void PrintJson(const nlohmann::json& value);

}  // namespace horavel::cli
