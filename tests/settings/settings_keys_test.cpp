// Every key of the settings file, one row each: what a missing key reads as,
// a value set through SetSettingsKey and what the saved file holds after
// loading it again, a value `settings set` refuses, and what reading does
// with a value out of range. The expected texts are worked out by hand from
// the keys' documented ranges, not taken from the key tables.
#include "app/settings/settings_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/settings_edit.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

// The value a key holds in the file that settings would write.
std::string Written(const Settings& settings, const std::string& key) {
  KvInifile file("unused.ini", Settings::kSection);
  settings.Write(file);
  EXPECT_TRUE(file.Contains(key)) << key;
  return file.ReadString(key);
}

Settings ReadText(const std::string& text) {
  KvInifile file("unused.ini", Settings::kSection);
  file.Parse(text);  // no byte-order mark: read as UTF-8
  return Settings::Read(file);
}

struct KeyCase {
  const char* key;
  const char* missing;  // what a missing key reads as (beside CLOCKS=3)
  const char* set;      // a value set accepts ...
  const char* saved;    // ... and how the file holds it after saving and loading
  const char* refused;  // a value set refuses; nullptr: any text is accepted
  const char* outside;  // a value out of range in the file; nullptr: none
  const char* read;     // ... and what reading makes of it
};

const KeyCase kCases[] = {
    {"X", "0", "-1280", "-1280", "1000001", "1234567", "1234567"},  // a window far off is read as it is
    {"Y", "0", "+40", "40", "-1000001", "-2000001", "-2000001"},
    {"HORIZONTAL", "1", "0", "0", "2", "7", "1"},
    {"DRAWSIZE", "100", "200", "200", "80", "80", "100"},
    {"SKYBAND", "1", "2", "2", "3", "7", "0"},
    {"SORT", "1", "3", "3", "5", "-1", "1"},
    {"OPAQUE", "255", "192", "192", "256", "511", "255"},
    {"STAYONTOP", "1", "0", "0", "-1", "-3", "1"},
    {"AUTOSTART", "0", "1", "1", "1.0", "2", "1"},
    {"UPDATETZ", "0", "1", "1", "yes", "5", "1"},
    {"CLOCKS", "0", "2", "2", "257", "300", "256"},
    {"HOME", "0", "2", "2", "3", "5", "0"},
    {"FTPHOST", "", "127.0.0.1", "127.0.0.1", nullptr, nullptr, nullptr},
    {"FTPPORT", "21", "2121", "2121", "0", "70000", "21"},
    {"FTPFOLDER", "pub", "tz", "tz", nullptr, nullptr, nullptr},
    {"FTPPASSWORD", "anonymous@", "me@example.org", "me@example.org", nullptr, nullptr, nullptr},
    {"UPDATEURL", "", "https://example.org/tz/", "https://example.org/tz/", nullptr, nullptr, nullptr},
    {"HELPURL", "", "https://example.org/help/", "https://example.org/help/", nullptr, nullptr, nullptr},
    {"LASTCOUNTRY", "", "CH", "CH", nullptr, nullptr, nullptr},
    {"EXPLOREX", "0", "-1600", "-1600", "1000001", "3000000", "3000000"},  // pulled back when it opens
    {"EXPLOREY", "0", "+25", "25", "-1000001", "-3000000", "-3000000"},
    {"EXPLOREW", "0", "640", "640", "-1", "-20", "0"},  // a width below 0: never placed
    {"EXPLOREH", "0", "420", "420", "100001", "200000", "0"},
    {"LABELTIME", "0", "1", "1", "2", "2", "1"},
    {"MOONPHASE", "1", "0", "0", "-1", "-1", "1"},
    {"HOMEMARK", "1", "0", "0", "7", "7", "1"},
    // A clock's keys, on the first of three clocks.
    {"LAT0", "0", "185430.7", "185431", "324000.5", "400000", "400000"},  // six significant digits
    {"LNG0", "0", "-459.12", "-459.12", "648001", "-700000", "-700000"},
    {"ELEV0", "0", "35.9", "35", "100001", "-250000.7", "-250000"},  // truncated toward zero
    {"ZONE0", "Europe/London", "Asia/Tokyo", "Asia/Tokyo", "", nullptr, nullptr},
    {"NAME0", "", "Z\xC3\xBCrich", "Z\xC3\xBCrich", nullptr, nullptr, nullptr},
};

TEST(SettingsKeys, EveryKeyHasARow) {
  std::set<std::string> rows;
  for (const KeyCase& c : kCases) rows.insert(c.key);
  for (const SettingsKey& key : kSettingsKeys) EXPECT_TRUE(rows.count(key.name)) << key.name;
  for (const SettingsKey& key : kClockKeys) EXPECT_TRUE(rows.count(ClockKeyName(key, 0))) << key.name;
}

TEST(SettingsKeys, SetSaveLoadAndOutOfRange) {
  const fs::path path = fs::path(HORAVEL_BINARY_DIR) / "settings-keys-test" / "tz.ini";
  fs::remove_all(path.parent_path());
  std::string error;
  Settings threeClocks;
  ASSERT_TRUE(SetSettingsKey(threeClocks, "CLOCKS", "3", error)) << error;
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.key);
    const bool clocksRow = std::string(c.key) == "CLOCKS";
    EXPECT_EQ(Written(ReadText(clocksRow ? "[TZ]\n" : "[TZ]\nCLOCKS=3\n"), c.key), c.missing);

    Settings s = threeClocks;
    ASSERT_TRUE(SetSettingsKey(s, c.key, c.set, error)) << error;
    ASSERT_TRUE(s.Save(path, error)) << error;
    EXPECT_EQ(Written(Settings::Load(path), c.key), c.saved);

    if (c.refused) {
      const Settings before = s;
      EXPECT_FALSE(SetSettingsKey(s, c.key, c.refused, error));
      EXPECT_EQ(error.rfind(std::string(c.key) + ": expected ", 0), 0u) << error;
      EXPECT_EQ(s, before);
    }
    if (c.outside) {
      // The key's own line comes first: the first line of a key counts.
      const Settings read = ReadText("[TZ]\n" + std::string(c.key) + "=" + c.outside + "\nCLOCKS=3\n");
      EXPECT_EQ(Written(read, c.key), c.read);
    }
  }
  fs::remove_all(path.parent_path());
}

}  // namespace
}  // namespace horavel
