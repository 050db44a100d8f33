// horavel-cli update: one zoneinfo update check, as the program runs it when
// the user asks from the update dialog.
//
// Output: "result=1", "result=0" or "result=-1" on the first line, then the
// balloon text. Exit status 0 for 1 and 0, 1 for -1 (the reason on standard
// error).
#include <iostream>

#include "app/settings/data_folder.h"
#include "app/settings/settings.h"
#include "app/update/tz_update_check.h"
#include "cli/command.h"
#include "cli/helper_programs.h"

namespace horavel::cli {

namespace {

struct UpdateOptions {
  std::string url;  // empty: the configured server
  std::string host;
  int port = 0;  // 0: the configured port
};

void Update(const Globals& globals, const UpdateOptions& options) {
  const DataPaths paths{globals.DataFolder()};
  const Settings settings = Settings::Load(paths.Settings());
  std::string unreadable;
  UpdateSource config = UpdateServer(settings, &unreadable);
  if (!options.url.empty()) {
    std::string error;
    if (!ReadUpdateServer(options.url, config, error)) throw Failure("--url " + options.url + ": " + error);
    unreadable.clear();
  }
  if (!options.host.empty()) {
    // A host alone names an FTP server, as FTPHOST does.
    if (config.scheme != UpdateScheme::Ftp || !config.file.empty()) {
      UpdateSource ftp;
      ftp.password = config.password;
      config = ftp;
    }
    config.host = options.host;
    unreadable.clear();
  }
  if (options.port != 0) config.port = options.port;
  std::vector<std::string> clockZones;
  for (const KvPlace& clock : settings.clocks) clockZones.push_back(clock.Zone);
  const TzCheckResult check = RunTzCheck(config, paths.TzFolder(), CheckOrigin::Dialog, clockZones);
  if (globals.json) {
    nlohmann::json out{{"result", check.result}, {"balloon", check.balloon}};
    if (!check.version.empty()) out["version"] = check.version;
    if (!check.detail.empty()) out["detail"] = check.detail;
    PrintJson(out);
  } else {
    std::cout << "result=" << check.result << '\n' << check.balloon << '\n';
  }
  if (check.result >= 0) return;
  if (!unreadable.empty()) throw Failure(unreadable);
  if (config.host.empty())
    throw Failure(check.detail + "; set one with: horavel-cli settings set UPDATEURL https://HOST/FOLDER/ (or FTPHOST HOST)");
  throw Failure(check.detail);
}

void RegisterUpdate(CLI::App& app, Globals& globals) {
  auto* update = app.add_subcommand("update", ForwardedDescription("update"));
  auto options = std::make_shared<UpdateOptions>();
  auto* url = update->add_option("--url", options->url,
                                 "update server: an https:// or ftp:// address of a folder of tzdata<version>.tar.gz "
                                 "releases or of one archive such as tzdata-latest.tar.gz (instead of the settings)");
  update->add_option("--host", options->host, "FTP host (instead of the FTPHOST setting)")->excludes(url);
  update->add_option("--port", options->port, "FTP port (instead of the FTPPORT setting)")
      ->check(CLI::Range(1, 65535));
  update->callback([&globals, options] { Update(globals, *options); });
}

const CommandRegistrar kUpdate("update", &RegisterUpdate);

}  // namespace

}  // namespace horavel::cli
