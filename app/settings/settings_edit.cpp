#include "app/settings/settings_edit.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/time/kvangle.h"

namespace horavel {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The whole text as a number; nothing else may follow.
std::optional<double> ParseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseInteger(std::string_view text, long long low, long long high) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// "LAT12" -> ("LAT", 12); nullopt when the key is not a clock key.
std::optional<std::pair<std::string, int>> SplitClockKey(const std::string& key) {
  for (const char* prefix : {"LAT", "LNG", "ELEV", "ZONE", "NAME"}) {
    const std::string_view p(prefix);
    if (key.size() <= p.size() || key.compare(0, p.size(), p) != 0) continue;
    const std::string_view digits = std::string_view(key).substr(p.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;  // written without leading zeros
    if (const auto index = ParseInteger(digits, 0, Settings::kMaxClocks - 1);
        index && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      return std::make_pair(std::string(p), *index);
    }
  }
  return std::nullopt;
}

}  // namespace

bool SetSettingsKey(Settings& settings, std::string_view keyText, std::string_view value,
                    std::string& error) {
  const std::string key = Upper(keyText);
  const auto bad = [&](std::string_view what) {
    error = key + ": " + std::string(what) + ", not \"" + std::string(value) + "\"";
    return false;
  };
  const auto integer = [&](int& field, long long low, long long high, std::string_view what) {
    const auto number = ParseInteger(value, low, high);
    if (!number) return bad(what);
    field = *number;
    return true;
  };
  const auto flag = [&](bool& field) {
    int number = 0;
    if (!integer(number, 0, 1, "expected 0 or 1")) return false;
    field = number != 0;
    return true;
  };

  if (key == "X" || key == "Y") {
    return integer(key == "X" ? settings.x : settings.y, -1000000, 1000000,
                   "expected a whole number of pixels");
  }
  if (key == "HORIZONTAL") return flag(settings.horizontal);
  if (key == "STAYONTOP") return flag(settings.stayOnTop);
  if (key == "AUTOSTART") return flag(settings.autoStart);
  if (key == "UPDATETZ") return flag(settings.updateTz);
  if (key == "DRAWSIZE") {
    const auto size = ParseInteger(value, 0, 1000);
    if (!size || (*size != 75 && *size != 100 && *size != 134)) return bad("expected 75, 100 or 134");
    settings.drawSize = *size;
    return true;
  }
  if (key == "SKYBAND") return integer(settings.skyband, 0, 2, "expected 0 (hidden), 1 or 2");
  if (key == "SORT") return integer(settings.sort, 0, 4, "expected 0 to 4");
  if (key == "OPAQUE") {
    int alpha = 0;
    if (!integer(alpha, 0, 255, "expected an alpha from 0 to 255")) return false;
    settings.opacity = static_cast<std::uint8_t>(alpha);
    return true;
  }
  if (key == "CLOCKS") {
    int count = 0;
    if (!integer(count, 0, Settings::kMaxClocks, "expected 0 to 256")) return false;
    settings.clocks.resize(count);
    if (settings.home < 0 || settings.home >= count) settings.home = count > 0 ? 0 : -1;
    return true;
  }
  const int clockCount = static_cast<int>(settings.clocks.size());
  if (key == "HOME") {
    if (clockCount == 0) return bad("there is no clock to be home");
    return integer(settings.home, 0, clockCount - 1, "expected a clock position below CLOCKS");
  }
  const std::pair<const char*, std::string*> texts[] = {{"FTPHOST", &settings.ftpHost},
                                                        {"FTPFOLDER", &settings.ftpFolder},
                                                        {"FTPPASSWORD", &settings.ftpPassword},
                                                        {"HELPURL", &settings.helpUrl}};
  for (const auto& [name, field] : texts) {
    if (key == name) {
      *field = value;
      return true;
    }
  }
  if (key == "FTPPORT") return integer(settings.ftpPort, 1, 65535, "expected a port from 1 to 65535");

  const auto clockKey = SplitClockKey(key);
  if (!clockKey) {
    error = "unknown settings key " + key;
    return false;
  }
  const auto& [name, index] = *clockKey;
  if (index >= clockCount) {
    error =
        key + ": there is no clock " + std::to_string(index) + " (CLOCKS=" + std::to_string(clockCount) + ")";
    return false;
  }
  ClockSettings& clock = settings.clocks[index];
  if (name == "ZONE") {
    if (value.empty()) return bad("expected a zone name");
    clock.zone = value;
    return true;
  }
  if (name == "NAME") {
    clock.name = value;
    return true;
  }
  const auto number = ParseNumber(value);
  if (name == "LAT") {
    if (!number || std::fabs(*number) > KvAngle::ArcsecondsPerQuarterTurn)
      return bad("expected arc-seconds from -324000 to 324000");
    clock.latitude = *number;
  } else if (name == "LNG") {
    if (!number || std::fabs(*number) > KvAngle::ArcsecondsPerHalfTurn)
      return bad("expected arc-seconds from -648000 to 648000");
    clock.longitude = *number;
  } else {
    if (!number || std::fabs(*number) > 100000) return bad("expected metres from -100000 to 100000");
    clock.elevation = static_cast<int>(std::trunc(*number));
  }
  return true;
}

}  // namespace horavel
