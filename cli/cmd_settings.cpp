// horavel-cli settings show|set: the settings file (tz.ini) through the
// settings model, as the program reads and writes it.
#include <iostream>
#include <type_traits>

#include "app/settings/data_folder.h"
#include "app/settings/settings.h"
#include "app/settings/settings_edit.h"
#include "app/settings/settings_keys.h"
#include "cli/command.h"

namespace horavel::cli {

namespace {

struct SettingsOptions {
  std::string file;  // empty: the data folder's tz.ini
  std::string key;
  std::string value;
  bool force = false;  // set even while the strip runs on the data folder
};

std::filesystem::path SettingsPath(const Globals& globals, const SettingsOptions& options) {
  return options.file.empty() ? DataPaths{globals.DataFolder()}.Settings()
                              : std::filesystem::path(options.file);
}

// A key's member as JSON: numbers, true or false, text; CLOCKS the number
// of clocks, HOME null without clocks.
template <class Owner>
nlohmann::json KeyJson(const SettingsKey& key, const Owner& owner, const Settings& s) {
  nlohmann::json value;
  VisitKeyField(key, owner, [&](const auto& member) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<Member, ClockCount>) {
      value = s.clocks.size();
    } else if constexpr (std::is_same_v<Member, HomeClock>) {
      if (s.home >= 0) value = s.home;
    } else {
      value = member;
    }
  });
  return value;
}

nlohmann::json ToJson(const Settings& s) {
  nlohmann::json out;
  for (const SettingsKey& key : kSettingsKeys) out[key.name] = KeyJson(key, s, s);
  nlohmann::json clocks = nlohmann::json::array();
  for (const KvPlace& clock : s.clocks) {
    nlohmann::json entry;
    for (const SettingsKey& key : kClockKeys) entry[key.name] = KeyJson(key, clock, s);
    clocks.push_back(std::move(entry));
  }
  out["clocks"] = std::move(clocks);
  return out;
}

// The file read, or Failure when something is there that is not a settings
// file (the defaults would be no answer to what it holds).
KvInifile LoadSettingsFile(const std::filesystem::path& path, std::string_view consequence) {
  KvInifile file(path, Settings::kSection);
  file.Load();
  if (StateOf(file) == SettingsFileState::Unreadable) {
    throw Failure(path.string() + " " + UnreadableReason(file) + std::string(consequence));
  }
  return file;
}

void Show(const Globals& globals, const SettingsOptions& options) {
  const auto path = SettingsPath(globals, options);
  const Settings settings = Settings::Read(LoadSettingsFile(path, ""));
  if (globals.json) {
    nlohmann::json out = ToJson(settings);
    out["file"] = path.string();
    PrintJson(out);
    return;
  }
  // The keys as the program writes them, in the file's order.
  KvInifile file(path, Settings::kSection);
  settings.Write(file);
  for (const KvInifile::Entry& entry : file.Entries()) std::cout << entry.key << '=' << entry.value << '\n';
}

void Set(const Globals& globals, const SettingsOptions& options) {
  const auto path = SettingsPath(globals, options);
  // The running strip writes its own settings over the file when it ends.
  std::error_code ec;
  const bool stripsFile = std::filesystem::weakly_canonical(path, ec) ==
                          std::filesystem::weakly_canonical(DataPaths{globals.DataFolder()}.Settings(), ec);
  if (const auto pid = StripRunningOn(globals.DataFolder()); pid && stripsFile && !options.force) {
    throw Failure("the Horavel strip (process " + std::to_string(*pid) + ") runs on " +
                  globals.DataFolder().string() + " and would write its settings over this change when it " +
                  "ends; close it first, or use --force");
  }
  Settings settings = Settings::Read(LoadSettingsFile(path, "; left unchanged"));
  std::string error;
  if (!SetSettingsKey(settings, options.key, options.value, error)) throw UsageError(error);
  if (!settings.Save(path, error)) throw Failure(error);

  KvInifile written(path, Settings::kSection);
  settings.Write(written);
  std::string key = options.key;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string value = written.ReadString(key);
  if (globals.json) {
    PrintJson({{"file", path.string()}, {"key", key}, {"value", value}});
  } else {
    std::cout << key << '=' << value << '\n';
  }
}

void RegisterSettings(CLI::App& app, Globals& globals) {
  auto* settings = app.add_subcommand("settings", "Show or change the settings file (tz.ini)");
  settings->require_subcommand(1);
  auto options = std::make_shared<SettingsOptions>();

  auto* show = settings->add_subcommand("show", "Print every setting and clock as the program reads them");
  show->add_option("--file", options->file, "Settings file (default: tz.ini in the data folder)")
      ->option_text("PATH");
  show->callback([&globals, options] { Show(globals, *options); });

  auto* set = settings->add_subcommand("set", "Change one key and write the whole file as the program does");
  set->add_option("KEY", options->key, "Key, such as DRAWSIZE, CLOCKS, NAME0 or FTPHOST")->required();
  set->add_option("VALUE", options->value, "New value")->required();
  set->add_option("--file", options->file, "Settings file (default: tz.ini in the data folder)")
      ->option_text("PATH");
  set->add_flag("--force", options->force, "Set the key even while the strip runs on the data folder");
  set->callback([&globals, options] { Set(globals, *options); });
}

const CommandRegistrar kSettings("settings", &RegisterSettings);

}  // namespace

}  // namespace horavel::cli
