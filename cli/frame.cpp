// The frame every horavel-cli program shares: the registry of subcommands,
// the global options, and errors turned into one line and an exit status.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string_view>

#include "app/settings/data_folder.h"
#include "cli/command.h"

namespace horavel::cli {

namespace {

std::map<std::string, RegisterFunction>& Registry() {
  static std::map<std::string, RegisterFunction> registry;
  return registry;
}

// Whether to build the subcommand: when its name stands among the arguments,
// or for the help. A subcommand is chosen by its name only, so the others
// would change nothing but the help, while building the options of all of
// them took two thirds of the instructions of `horavel-cli --version`.
bool Wanted(std::string_view name, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == name || arg == "-h" || arg == "--help") return true;
  }
  return false;
}

}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, RegisterFunction function) {
  Registry()[name] = function;
}

std::filesystem::path Globals::DataFolder() const {
  return dataFolder.empty() ? DefaultDataFolder() : std::filesystem::path(dataFolder);
}

void PrintJson(const nlohmann::json& value) {
  std::cout << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int RunCommandLine(int argc, char** argv, std::span<const ForwardedCommand> forwarded) {
  CLI::App app{"horavel-cli: zones, sky, places, data and settings of the Horavel world clock",
               "horavel-cli"};
  app.set_version_flag("--version", std::string("horavel-cli ") + HORAVEL_VERSION);
  app.require_subcommand(1);
  Globals globals;
  app.add_option("--data-folder", globals.dataFolder, "Use DIR instead of the default data folder")
      ->option_text("DIR");
  app.add_flag("--json", globals.json, "Print JSON instead of text");
  app.fallthrough();  // the global options may also follow the subcommand
  for (const auto& [name, function] : Registry()) {
    if (Wanted(name, argc, argv)) function(app, globals);
  }
  // Listed in the help; the launcher hands them to their helper before parsing.
  for (const ForwardedCommand& command : forwarded) {
    if (Wanted(command.name, argc, argv) && !Registry().contains(command.name)) {
      app.add_subcommand(command.name, command.description)->allow_extras()->prefix_command();
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "horavel-cli: " << e.what() << " (see --help)\n";
    return 2;
  } catch (const UsageError& e) {
    std::cerr << "horavel-cli: " << e.what() << " (see --help)\n";
    return 2;
  } catch (const Failure& e) {
    std::cout.flush();
    std::cerr << "horavel-cli: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "horavel-cli: " << e.what() << '\n';
    return 1;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace horavel::cli
