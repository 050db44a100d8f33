#include "app/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace horavel {

namespace {

std::string ClockKey(const char* name, std::size_t i) {
  std::string key(name);
  key += std::to_string(i);
  return key;
}

bool ReadFlag(const KvInifile& file, const char* key, const char* fallback) {
  return IniTextToInt(file.ReadString(key, fallback)) != 0;
}

int ReadInt(const KvInifile& file, const char* key, const char* fallback) {
  return IniTextToInt(file.ReadString(key, fallback));
}

// Metres as a whole number, truncated toward zero and kept inside int.
int TruncateElevation(double metres) {
  return static_cast<int>(std::clamp(std::trunc(metres), -2147483648.0, 2147483647.0));
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& path) {
  KvInifile file(path, kSection);
  file.Load();
  return Read(file);
}

Settings Settings::Read(const KvInifile& file) {
  Settings s;
  // The order of the program's start-up reading.
  s.x = ReadInt(file, "X", "0");
  s.y = ReadInt(file, "Y", "0");
  s.horizontal = ReadFlag(file, "HORIZONTAL", "1");
  s.sort = ReadInt(file, "SORT", "1");
  if (s.sort < 0 || s.sort > 4) s.sort = 1;
  s.drawSize = ReadInt(file, "DRAWSIZE", "100");
  if (s.drawSize != 75 && s.drawSize != 134) s.drawSize = 100;
  s.skyband = ReadInt(file, "SKYBAND", "1");
  if (s.skyband < 0 || s.skyband > 2) s.skyband = 0;
  s.opacity = static_cast<std::uint8_t>(ReadInt(file, "OPAQUE", "255"));  // the low 8 bits
  s.stayOnTop = ReadFlag(file, "STAYONTOP", "1");
  s.autoStart = ReadFlag(file, "AUTOSTART", "0");
  s.updateTz = ReadFlag(file, "UPDATETZ", "0");
  const int count = std::clamp(ReadInt(file, "CLOCKS", "0"), 0, kMaxClocks);
  s.clocks.resize(count);
  for (int i = count - 1; i >= 0; --i) {
    ClockSettings& clock = s.clocks[i];
    clock.latitude = IniTextToDouble(file.ReadString(ClockKey("LAT", i), "0"));
    clock.longitude = IniTextToDouble(file.ReadString(ClockKey("LNG", i), "0"));
    clock.elevation = TruncateElevation(IniTextToDouble(file.ReadString(ClockKey("ELEV", i), "0")));
    clock.zone = file.ReadString(ClockKey("ZONE", i), "Europe/London");
    clock.name = file.ReadString(ClockKey("NAME", i), "");
  }
  s.home = ReadInt(file, "HOME", "0");
  if (s.home < 0 || s.home >= count) s.home = count > 0 ? 0 : -1;

  s.ftpHost = file.ReadString("FTPHOST", "");
  s.ftpPort = ReadInt(file, "FTPPORT", "21");
  if (s.ftpPort < 1 || s.ftpPort > 65535) s.ftpPort = 21;
  s.ftpFolder = file.ReadString("FTPFOLDER", "pub");
  s.ftpPassword = file.ReadString("FTPPASSWORD", "anonymous@");
  s.helpUrl = file.ReadString("HELPURL", "");
  return s;
}

void Settings::Write(KvInifile& file) const {
  // Whole numbers are written in full: %.6g would turn 1234567 into
  // "1.23457e+06", which the integer reading takes as 1. Below a million
  // both forms are the same text.
  const auto writeInt = [&file](const std::string& key, long long value) {
    file.WriteString(key, std::to_string(value));
  };
  writeInt("X", x);
  writeInt("Y", y);
  file.WriteBool("HORIZONTAL", horizontal);
  writeInt("DRAWSIZE", drawSize);
  writeInt("SKYBAND", skyband);
  writeInt("SORT", sort);
  writeInt("OPAQUE", opacity);
  file.WriteBool("STAYONTOP", stayOnTop);
  file.WriteBool("AUTOSTART", autoStart);
  file.WriteBool("UPDATETZ", updateTz);
  const std::size_t count = std::min<std::size_t>(clocks.size(), kMaxClocks);
  writeInt("CLOCKS", static_cast<long long>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const ClockSettings& clock = clocks[i];
    file.WriteNumber(ClockKey("LAT", i), clock.latitude);
    file.WriteNumber(ClockKey("LNG", i), clock.longitude);
    writeInt(ClockKey("ELEV", i), clock.elevation);
    file.WriteString(ClockKey("ZONE", i), clock.zone);
    file.WriteString(ClockKey("NAME", i), clock.name);
    if (static_cast<int>(i) == home) writeInt("HOME", home);
  }
  file.WriteString("FTPHOST", ftpHost);
  writeInt("FTPPORT", ftpPort);
  file.WriteString("FTPFOLDER", ftpFolder);
  file.WriteString("FTPPASSWORD", ftpPassword);
  file.WriteString("HELPURL", helpUrl);
}

bool Settings::Save(const std::filesystem::path& path, std::string& error) const {
  KvInifile file(path, kSection);  // empty: the file is written anew
  Write(file);
  return file.Save(error);
}

}  // namespace horavel
