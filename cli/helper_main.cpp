// A helper program of horavel-cli: the same frame with the subcommands linked
// into it, started by the launcher with the user's arguments.
#include "cli/command.h"

int main(int argc, char** argv) {
  return horavel::cli::RunCommandLine(argc, argv);
}
