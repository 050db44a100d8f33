/*
 * Turns a key name and value text from the command line into a change of one Settings member.
 * SetSettingsKey upper-cases the name and looks it up among the file's keys. Failing that, it
 * splits the name into a clock key and a position. CLOCKS and HOME get their own checks against
 * the clock list. Every other key goes through SetValue, which parses with ParseValue and checks
 * the key's accepted values.
 */
#include "app/settings/settings_edit.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

#include "app/settings/settings_keys.h"

namespace horavel {

namespace {

// Only ASCII a to z change; other bytes stay as they are, which is enough because every key name
// in the tables is ASCII.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The whole text as a number of the key's form; nothing else may follow.
std::optional<double> ParseValue(std::string_view text, SettingsForm form) {
  // from_chars takes no leading plus sign, so one is dropped here: "+12" parses as 12, while
  // "++12" still fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  if (form == SettingsForm::Number || form == SettingsForm::Metres) {
    double value = 0;
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // The end check refuses trailing text such as "12x", and the finite check refuses "inf" and
    // "nan", which from_chars accepts.
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
  }
  // Whole and Flag values parse as integers, so "1e3" or "2.5" given to a whole key stops early
  // and is refused.
  long long value = 0;
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return static_cast<double>(value);
}

// Sets the member that key fills in owner from value; false, leaving it, when
// the key does not accept the value.
template <class Owner>
bool SetValue(const SettingsKey& key, std::string_view value, Owner& owner) {
  bool accepted = false;
  VisitKeyField(key, owner, [&](auto& member) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<Member, std::string>) {
      // For text, low is a least length in bytes: ZONE's 1 refuses the empty value, while keys
      // with 0 take anything.
      accepted = static_cast<double>(value.size()) >= key.low;
      if (accepted) member = value;
    } else if constexpr (std::is_arithmetic_v<Member>) {
      const auto number = ParseValue(value, key.form);
      accepted = number && key.Accepts(*number);
      // Metres are truncated toward zero as reading does: "12.9" sets 12, and "-12.9" sets -12.
      if (accepted)
        member = static_cast<Member>(key.form == SettingsForm::Metres ? std::trunc(*number) : *number);
    }
  });
  return accepted;
}

// "LAT12" -> (LAT's key, 12); nullopt when the name is no clock's key.
std::optional<std::pair<const SettingsKey*, int>> SplitClockKey(const std::string& name) {
  for (const SettingsKey& key : kClockKeys) {
    const std::string_view prefix(key.name);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    // A leading zero ends the search instead of trying the next key, so "LAT01" is refused and
    // each clock key has one spelling.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;  // written without leading zeros
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const auto index = ParseValue(digits, SettingsForm::Whole);
    // Positions from 256 up are no clock's key, because CLOCKS never exceeds kMaxClocks.
    if (index && *index < Settings::kMaxClocks) return std::make_pair(&key, static_cast<int>(*index));
  }
  return std::nullopt;
}

}  // namespace

bool SetSettingsKey(Settings& settings, std::string_view keyText, std::string_view value,
                    std::string& error) {
  const std::string name = Upper(keyText);
  // An example message: DRAWSIZE: expected 75, 100, 134 or 200, not "90".
  const auto bad = [&](std::string_view what) {
    error = name + ": " + std::string(what) + ", not \"" + std::string(value) + "\"";
    return false;
  };
  const int clockCount = static_cast<int>(settings.clocks.size());

  if (const SettingsKey* key = FindSettingsKey(name)) {
    if (std::holds_alternative<ClockCount>(key->field)) {
      const auto count = ParseValue(value, key->form);
      if (!count || !key->Accepts(*count)) return bad(key->expected);
      // Growing the list appends default clocks. HomeAmong then keeps a home still inside the list
      // and moves one that was cut off to 0 (3 clocks with home 2, then CLOCKS=2, gives home 0).
      // It turns -1 into 0 once clocks appear.
      settings.clocks.resize(static_cast<std::size_t>(*count), Settings::NewClock());
      settings.home = HomeAmong(settings.home, settings.clocks.size());
      return true;
    }
    if (std::holds_alternative<HomeClock>(key->field)) {
      if (clockCount == 0) return bad("there is no clock to be home");
      const auto home = ParseValue(value, key->form);
      // The table's range stops at 255; the current clock count narrows it further.
      if (!home || !key->Accepts(*home) || *home >= clockCount) return bad(key->expected);
      settings.home = static_cast<int>(*home);
      return true;
    }
    // bad runs only when SetValue refuses, and SetValue leaves the member untouched then, so a
    // failure changes nothing.
    return SetValue(*key, value, settings) || bad(key->expected);
  }

  const auto clockKey = SplitClockKey(name);
  if (!clockKey) {
    error = "unknown settings key " + name;
    return false;
  }
  const auto& [key, index] = *clockKey;
  // Clock keys reach only existing clocks, so CLOCKS must be raised first.
  if (index >= clockCount) {
    error = name + ": there is no clock " + std::to_string(index) + " (CLOCKS=" + std::to_string(clockCount) +
            ")";
    return false;
  }
  return SetValue(*key, value, settings.clocks[index]) || bad(key->expected);
}

}  // namespace horavel
