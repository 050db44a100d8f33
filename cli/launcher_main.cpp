// horavel-cli: zones, sky, places, data and settings from the command line.
// The query subcommands run here without Qt, a display or the network; the
// others are handed to their helper programs (see helper_programs.h).
#include "cli/command.h"
#include "cli/helper_programs.h"

int main(int argc, char** argv) {
  using namespace horavel::cli;
  if (const ForwardedCommand* command = HelperFor(argc, argv)) return RunHelper(*command, argc, argv);
  return RunCommandLine(argc, argv, ForwardedCommands());
}
