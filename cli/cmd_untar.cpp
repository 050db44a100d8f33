// horavel-cli untar ARCHIVE DIR: unpacks a gzip-compressed tar archive with
// the same reader that installs zoneinfo releases.
#include <iostream>
#include <system_error>

#include "app/update/tar_reader.h"
#include "cli/command.h"
#include "cli/helper_programs.h"

namespace horavel::cli {

namespace {

struct UntarOptions {
  std::string archive;
  std::string folder;
  // Bytes turned into whole megabytes of 2^20 bytes (the shift by 20), rounded down; Untar shifts
  // the value back into bytes.
  std::uint64_t maxMegabytes = kMaxUnpackedBytes >> 20;
};

void Untar(const Globals& globals, const UntarOptions& options) {
  std::error_code ec;
  const std::filesystem::path folder(options.folder);
  // An existing folder is used as it is. Otherwise the folder and any missing parents are created,
  // and a failure throws with the filesystem's message.
  if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec)) {
    throw Failure("cannot create folder " + options.folder + ": " + ec.message());
  }
  TarOutput output;
  // The --max-size check allows at most 2^20, so the shift yields at most 2^40 bytes and stays
  // well within 64 bits.
  output.maxBytes = options.maxMegabytes << 20;
  output.prefix = "horavel-cli";
  // In JSON mode no progress is printed, so standard output carries only the one JSON document.
  if (!globals.json) output.progress = [](std::string_view line) { std::cout << line << '\n'; };
  output.message = [](std::string_view line) {
    // Flushing first keeps progress already written ahead of the message when both streams reach
    // one terminal.
    std::cout.flush();
    std::cerr << line << std::endl;
  };
  const TarResult result = ExtractTarGzFile(options.archive, folder, output);
  if (globals.json) {
    nlohmann::json out{{"files", result.filesWritten},
                       {"directories", result.directoriesCreated},
                       {"skipped", result.entriesSkipped}};
    // A failed extraction still prints its counts and the error; the throw below then sets exit
    // status 1.
    if (!result.Ok()) out["error"] = result.error;
    PrintJson(out);
  }
  if (!result.Ok()) throw Failure(result.error);
  // Skipped entries also fail the command: 1 gives "1 entry of ARCHIVE skipped", 3 give "3 entries
  // of ARCHIVE skipped".
  if (result.entriesSkipped > 0) {
    throw Failure(std::to_string(result.entriesSkipped) + " entr" +
                  (result.entriesSkipped == 1 ? "y" : "ies") + " of " + options.archive + " skipped");
  }
}

void RegisterUntar(CLI::App& app, Globals& globals) {
  auto* untar = app.add_subcommand("untar", ForwardedDescription("untar"));
  // The callback captures the shared_ptr, so the fields bound to the options outlive this
  // function.
  auto options = std::make_shared<UntarOptions>();
  untar->add_option("ARCHIVE", options->archive, "The archive (.tar.gz or plain .tar)")->required();
  untar->add_option("DIR", options->folder, "The folder to unpack into (created when missing)")->required();
  untar->add_option("--max-size", options->maxMegabytes, "Stop when the archive unpacks to more than MB megabytes")
      ->option_text("MB")
      ->capture_default_str()
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 20));
  untar->callback([&globals, options] { Untar(globals, *options); });
}

const CommandRegistrar kUntar("untar", &RegisterUntar);

}  // namespace

}  // namespace horavel::cli
