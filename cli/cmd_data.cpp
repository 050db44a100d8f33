// horavel-cli data install|status: the data sets in the data folder.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/datasets/data_install.h"
#include "app/datasets/data_status.h"
#include "app/datasets/zoneinfo_release.h"
#include "cli/command.h"
#include "engine/io/line_source.h"

namespace horavel::cli {

namespace {

// Options for both data subcommands. RegisterData makes one instance behind a shared pointer, so
// the --manifest options of install and status write the same manifestPath. Each callback keeps
// its own copy of the pointer, so the options outlive RegisterData.
struct DataOptions {
  // The --from source. It is required for install and stays empty for status, which never reads
  // it.
  std::string from;
  std::string manifestPath;  // empty: the built-in manifest
};

// A manifest lists a few dozen files; far more is not one.
constexpr std::size_t kMaxManifestBytes = 1 << 20;

// Starts from the built-in manifest text and swaps in the file's contents only when --manifest was
// given. The file may be at most kMaxManifestBytes (1 << 20 = 1048576 bytes). A manifest that
// parses with any problem is refused as a whole, so neither command ever works from part of a
// manifest.
Manifest LoadManifest(const DataOptions& options) {
  std::string text(BuiltInManifestText());
  if (!options.manifestPath.empty()) {
    ReadFailure failure;
    // ReadWholeFile fills failure with the cause. ReadFailureText turns it into the tail of the
    // message after "it ".
    if (!ReadWholeFile(options.manifestPath, kMaxManifestBytes, text, &failure))
      throw Failure("cannot read manifest " + options.manifestPath + ": it " + ReadFailureText(failure));
  }
  Manifest manifest = ParseManifest(text);
  // Only the first problem is reported; the rest show once it is fixed and the command is run
  // again.
  if (!manifest.problems.empty()) throw Failure("manifest " + manifest.problems.front());
  return manifest;
}

// A one-line progress bar on standard error, only when it is a terminal.
DataSource::Progress ProgressBar(const ManifestEntry& entry) {
  // When standard error is redirected, an empty callback is handed back, so logs and pipes receive
  // no carriage returns or escape codes.
  if (!isatty(STDERR_FILENO)) return {};
  // The lambda captures its own copy of the entry's path, so it does not depend on the entry once
  // it is returned.
  return [name = entry.path](std::uint64_t received, std::uint64_t total) {
    constexpr int kWidth = 30;
    // Integer arithmetic on 64-bit counts: 512 of 2048 bytes gives 30 * 512 / 2048 = 7 cells and
    // 100 * 512 / 2048 = 25%. A total of 0, an unknown size, gives an empty bar and 0% instead of
    // dividing by zero.
    const int filled = total ? static_cast<int>(kWidth * received / total) : 0;
    // "%-40.40s" pads or cuts the name to exactly 40 columns. "%-*.*s" prints the first `filled`
    // characters of the 30 '#' string, padded to 30 columns. The leading \r makes each call
    // overwrite the same line.
    std::fprintf(stderr, "\r%-40.40s [%-*.*s] %3d%%", name.c_str(), kWidth, filled,
                 "##############################", total ? static_cast<int>(100 * received / total) : 0);
    // Once the file is complete, \r and ESC[K clear the line, so the next log line does not start
    // after a stale bar.
    if (total && received >= total) std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  };
}

// The manifest is read before the source is opened, so a bad manifest fails without touching the
// mirror. The summary is printed before the final throw, so the counts are still shown when some
// files fail and the command exits with an error.
void Install(const Globals& globals, const DataOptions& options) {
  const Manifest manifest = LoadManifest(options);
  std::string error;
  auto source = OpenDataSource(options.from, error);
  if (!source) throw Failure(error);
  const auto folder = globals.DataFolder();
  DataInstallCallbacks callbacks;
  // ProgressBar is handed over as the factory for an entry's bar, not as a bar itself.
  callbacks.progressFor = &ProgressBar;
  // No log callback is set in JSON mode, so standard output holds only the JSON document.
  if (!globals.json) callbacks.log = [](std::string_view line) { std::cout << line << std::endl; };
  const DataInstallReport report = InstallDataSets(manifest, *source, folder, callbacks);
  if (globals.json) {
    PrintJson({{"data_folder", folder.string()},
               {"source", source->Describe()},
               {"installed", report.installed},
               {"already_present", report.alreadyPresent},
               {"failures", report.failures}});
  } else {
    std::cout << report.installed << " installed, " << report.alreadyPresent << " already present, "
              << report.failures.size() << " failed, in " << folder.string() << '\n';
  }
  // A report that is not Ok is read here as having at least one failure, because front() names the
  // first of them.
  if (!report.Ok()) {
    throw Failure(std::to_string(report.failures.size()) + " file(s) could not be installed; first: " +
                  report.failures.front());
  }
}

// The zoneinfo release the program reads, and whether it was seeded from the
// system's tzdata.zi rather than installed.
nlohmann::json ZoneinfoJson(const std::filesystem::path& folder) {
  // Returns JSON null when no release is current, so the "zoneinfo" key is still present in the
  // status output.
  const auto release = CurrentZoneinfoRelease(folder);
  if (!release) return nullptr;
  nlohmann::json out{{"version", release->version},
                     {"folder", release->folder.string()},
                     {"installed_with_program", release->installedWithProgram},
                     {"seeded_from_system", release->seededFromSystem}};
  // seed_source and skipped appear only when they carry something; their absence means not seeded
  // and nothing skipped.
  if (release->seededFromSystem) out["seed_source"] = release->seedSource;
  if (!release->skipped.empty()) out["skipped"] = release->skipped;
  return out;
}

// Builds "VERSION (FOLDER[, installed with the program][, seeded from SOURCE])", followed by one
// "zoneinfo skipped:" line for each skipped item.
std::string ZoneinfoText(const std::filesystem::path& folder) {
  const auto release = CurrentZoneinfoRelease(folder);
  // With no release, the message names kSystemTzdataZi as the file the program seeds from.
  if (!release) return "none (the program seeds one from " + std::string(kSystemTzdataZi) + ")";
  std::string text = release->version + " (" + release->folder.string();
  if (release->installedWithProgram) text += ", installed with the program";
  if (release->seededFromSystem) text += ", seeded from " + release->seedSource;
  text += ")";
  for (const std::string& skipped : release->skipped) text += "\nzoneinfo skipped: " + skipped;
  return text;
}

// The manifest, each set's state and any temporaries left by a cut-off install are all gathered
// first, then printed either as one JSON object or as text.
void Status(const Globals& globals, const DataOptions& options) {
  const Manifest manifest = LoadManifest(options);
  const auto folder = globals.DataFolder();
  const auto sets = CheckDataSets(manifest, folder);
  const auto stale = StaleTemporaries(manifest, folder);
  if (globals.json) {
    // Both arrays start empty, so the keys exist even when there is nothing to list.
    nlohmann::json out{{"data_folder", folder.string()},
                       {"zoneinfo", ZoneinfoJson(folder)},
                       {"stale_temporaries", nlohmann::json::array()},
                       {"sets", nlohmann::json::array()}};
    for (const DataSetStatus& set : sets) {
      nlohmann::json files = nlohmann::json::array();
      for (const DataFileStatus& file : set.files) {
        nlohmann::json item{
            {"path", file.entry.path}, {"state", DataStateName(file.state)}, {"folder", file.folder.string()}};
        if (!file.detail.empty()) item["detail"] = file.detail;
        files.push_back(item);
      }
      out["sets"].push_back({{"name", set.name},
                             {"state", DataStateName(set.state)},
                             {"licence", set.files.front().entry.licence},
                             {"folder", set.folder.string()},
                             {"files", files}});
    }
    for (const auto& path : stale) out["stale_temporaries"].push_back(path.string());
    PrintJson(out);
    return;
  }
  std::cout << "data folder: " << folder.string() << '\n';
  // This line appears only when SystemDataFolder returns a non-empty path.
  if (!SystemDataFolder().empty()) std::cout << "installed with the program: " << SystemDataFolder().string() << '\n';
  std::cout << "zoneinfo in use: " << ZoneinfoText(folder) << '\n';
  for (const auto& path : stale) std::cout << "stale temporary file (left by a cut-off install): " << path.string() << '\n';
  // Each set with the folder it is read from.
  for (const DataSetStatus& set : sets) {
    std::cout << set.name << '\t' << DataStateName(set.state) << '\t' << set.folder.string() << '\n';
    for (const DataFileStatus& file : set.files) {
      // The text form lists under a set only the files that are not installed, so a fully
      // installed set takes one line.
      if (file.state == DataState::Installed) continue;
      std::cout << "  " << file.entry.path << '\t' << DataStateName(file.state)
                << (file.detail.empty() ? "" : ": " + file.detail)
                << (file.folder == set.folder ? "" : " (in " + file.folder.string() + ")") << '\n';
    }
  }
}

void RegisterData(CLI::App& app, Globals& globals) {
  auto* data = app.add_subcommand("data", "Install or check the data sets in the data folder");
  // A bare "data" with no install or status is a usage error.
  data->require_subcommand(1);
  auto options = std::make_shared<DataOptions>();

  auto* install = data->add_subcommand("install", "Install missing or damaged data sets from a mirror");
  install->add_option("--from", options->from, "Mirror folder, or http/https/ftp base URL, laid out like the data folder")
      ->required()
      ->option_text("SOURCE");
  install->add_option("--manifest", options->manifestPath, "Use this manifest instead of the built-in one")
      ->option_text("FILE");
  // globals is captured by reference, so it must outlive the parse that runs this callback.
  install->callback([&globals, options] { Install(globals, *options); });

  auto* status = data->add_subcommand("status", "List each data set as installed, missing or damaged");
  status->add_option("--manifest", options->manifestPath, "Use this manifest instead of the built-in one")
      ->option_text("FILE");
  status->callback([&globals, options] { Status(globals, *options); });
}

// A namespace-scope object, so it is constructed before main runs; it pairs the name "data" with
// RegisterData.
const CommandRegistrar kData("data", &RegisterData);

}  // namespace

}  // namespace horavel::cli
