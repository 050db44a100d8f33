#include "app/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "app/settings/settings_keys.h"

namespace horavel {

namespace {

// Metres as a whole number, truncated toward zero and kept inside int.
int TruncateElevation(double metres) {
  return static_cast<int>(std::clamp(std::trunc(metres), -2147483648.0, 2147483647.0));
}

// Sets the member that key fills in owner to the key's default.
template <class Owner>
void SetDefault(const SettingsKey& key, Owner& owner) {
  VisitKeyField(key, owner, [&key](auto& member) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<Member, std::string>) {
      member = key.byDefault.text;
    } else if constexpr (std::is_arithmetic_v<Member>) {
      member = static_cast<Member>(key.byDefault.number);
    }
  });
}

// A whole number of the file as key brings it into range; its default when
// the key is missing.
long long ReadWhole(const KvInifile& file, const SettingsKey& key) {
  if (!file.Contains(key.name)) return static_cast<long long>(key.byDefault.number);
  return key.Settle(IniTextToInt(file.ReadString(key.name)));
}

// Sets the member that key fills in owner from the file's value under name;
// a missing key leaves the member as it is (at its default).
template <class Owner>
void ReadKey(const KvInifile& file, const std::string& name, const SettingsKey& key, Owner& owner) {
  if (!file.Contains(name)) return;
  const std::string text = file.ReadString(name);
  VisitKeyField(key, owner, [&](auto& member) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<Member, std::string>) {
      member = text;
    } else if constexpr (std::is_same_v<Member, bool>) {
      member = IniTextToInt(text) != 0;
    } else if constexpr (std::is_same_v<Member, double>) {
      member = IniTextToDouble(text);
    } else if constexpr (std::is_same_v<Member, int>) {
      member = key.form == SettingsForm::Metres ? TruncateElevation(IniTextToDouble(text))
                                                : static_cast<int>(key.Settle(IniTextToInt(text)));
    } else if constexpr (std::is_same_v<Member, std::uint8_t>) {
      member = static_cast<std::uint8_t>(key.Settle(IniTextToInt(text)));
    }
  });
}

// Writes the member that key fills in owner under name. Whole numbers are
// written in full: %.6g would turn 1234567 into "1.23457e+06", which the
// integer reading takes as 1. Below a million both forms are the same text.
template <class Owner>
void WriteKey(KvInifile& file, const std::string& name, const SettingsKey& key, const Owner& owner) {
  VisitKeyField(key, owner, [&](const auto& member) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<Member, std::string>) {
      file.WriteString(name, member);
    } else if constexpr (std::is_same_v<Member, bool>) {
      file.WriteBool(name, member);
    } else if constexpr (std::is_same_v<Member, double>) {
      file.WriteNumber(name, member);
    } else if constexpr (std::is_integral_v<Member>) {
      file.WriteString(name, std::to_string(member));
    }
  });
}

}  // namespace

Settings::Settings() {
  for (const SettingsKey& key : kSettingsKeys) SetDefault(key, *this);
  home = HomeAmong(static_cast<long long>(KeyFor(HomeClock{}).byDefault.number), clocks.size());
}

KvPlace Settings::NewClock() {
  KvPlace clock;
  for (const SettingsKey& key : kClockKeys) SetDefault(key, clock);
  return clock;
}

Settings Settings::Load(const std::filesystem::path& path) {
  KvInifile file(path, kSection);
  file.Load();
  return Read(file);
}

Settings Settings::Read(const KvInifile& file) {
  Settings s;
  // CLOCKS comes before HOME in the table: home is placed among the clocks.
  for (const SettingsKey& key : kSettingsKeys) {
    if (std::holds_alternative<ClockCount>(key.field)) {
      s.clocks.assign(static_cast<std::size_t>(ReadWhole(file, key)), NewClock());
      for (std::size_t i = 0; i < s.clocks.size(); ++i) {
        for (const SettingsKey& clockKey : kClockKeys)
          ReadKey(file, ClockKeyName(clockKey, i), clockKey, s.clocks[i]);
      }
    } else if (std::holds_alternative<HomeClock>(key.field)) {
      s.home = HomeAmong(ReadWhole(file, key), s.clocks.size());
    } else {
      ReadKey(file, key.name, key, s);
    }
  }
  return s;
}

void Settings::Write(KvInifile& file) const {
  for (const SettingsKey& key : kSettingsKeys) {
    if (std::holds_alternative<ClockCount>(key.field)) {
      const std::size_t count = std::min<std::size_t>(clocks.size(), kMaxClocks);
      file.WriteString(key.name, std::to_string(count));
      for (std::size_t i = 0; i < count; ++i) {
        for (const SettingsKey& clockKey : kClockKeys)
          WriteKey(file, ClockKeyName(clockKey, i), clockKey, clocks[i]);
        if (static_cast<int>(i) == home) file.WriteString(KeyFor(HomeClock{}).name, std::to_string(home));
      }
    } else if (!std::holds_alternative<HomeClock>(key.field)) {  // HOME goes with its clock
      WriteKey(file, key.name, key, *this);
    }
  }
}

bool Settings::Save(const std::filesystem::path& path, std::string& error) const {
  KvInifile file(path, kSection);  // empty: the file is written anew
  Write(file);
  return file.Save(error);
}

SettingsFileState StateOf(const KvInifile& loaded) {
  switch (loaded.LoadFailure()) {
    case ReadFailure::None:
      if (loaded.HasSection()) return SettingsFileState::Read;
      return loaded.HeldNothing() ? SettingsFileState::Empty : SettingsFileState::Unreadable;
    case ReadFailure::Missing:
      return SettingsFileState::Missing;
    default:
      return SettingsFileState::Unreadable;
  }
}

std::string UnreadableReason(const KvInifile& loaded) {
  return loaded.LoadFailure() == ReadFailure::None ? "is not a settings file (no [TZ] section)"
                                                   : ReadFailureText(loaded.LoadFailure());
}

std::filesystem::path MoveSettingsAside(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  std::filesystem::path aside = path;
  aside += ".unreadable";
  for (int n = 1; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found;
       ++n) {
    if (n > 999) {
      error = "too many unreadable settings files beside " + path.string();
      return {};
    }
    aside = path;
    aside += ".unreadable." + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error = "cannot move " + path.string() + " aside: " + ec.message();
    return {};
  }
  return aside;
}

}  // namespace horavel
