/*
 * Checks the key tables against their members as the program compiles, so a bad row stops the
 * build. It also gives the two run-time lookups: building a clock's key name, and finding a file
 * key by its name.
 */
#include "app/settings/settings_keys.h"

#include <algorithm>
#include <string>

namespace horavel {

namespace {

// The tables' own consistency, checked as they compile: every form fits its
// member, every default is an accepted value, and CLOCKS comes before HOME
// (reading places home among the clocks).
constexpr bool FormFitsMember(const SettingsKey& key) {
  return std::visit(
      [&key](auto field) {
        using Field = decltype(field);
        if constexpr (std::is_same_v<Field, bool Settings::*>) return key.form == SettingsForm::Flag;
        if constexpr (std::is_same_v<Field, std::string Settings::*> ||
                      std::is_same_v<Field, std::string KvPlace::*>)
          return key.form == SettingsForm::Text;
        if constexpr (std::is_same_v<Field, double KvPlace::*>) return key.form == SettingsForm::Number;
        if constexpr (std::is_same_v<Field, int KvPlace::*>) return key.form == SettingsForm::Metres;
        // Every other member, the int and uint8_t members of Settings and the CLOCKS and HOME
        // tags, must be Whole.
        return key.form == SettingsForm::Whole;
      },
      key.field);
}

constexpr bool DefaultAccepted(const SettingsKey& key) {
  // A text default must meet the least length; ZONE's "Europe/London" is checked against 1.
  if (key.form == SettingsForm::Text) return std::char_traits<char>::length(key.byDefault.text) >= key.low;
  return key.Accepts(key.byDefault.number);
}

static_assert(std::ranges::all_of(kSettingsKeys, FormFitsMember) &&
              std::ranges::all_of(kClockKeys, FormFitsMember));
static_assert(std::ranges::all_of(kSettingsKeys, DefaultAccepted) &&
              std::ranges::all_of(kClockKeys, DefaultAccepted));
// Both rows sit in one array, so comparing their addresses compares their order.
static_assert(&KeyFor(ClockCount{}) < &KeyFor(HomeClock{}));

}  // namespace

std::string ClockKeyName(const SettingsKey& key, std::size_t position) {
  return key.name + std::to_string(position);
}

const SettingsKey* FindSettingsKey(std::string_view name) {
  for (const SettingsKey& key : kSettingsKeys) {
    // The compare is exact and case-sensitive and covers only kSettingsKeys, so callers upper-case
    // the name first; clock keys are found by splitting the name instead.
    if (name == key.name) return &key;
  }
  return nullptr;
}

}  // namespace horavel
