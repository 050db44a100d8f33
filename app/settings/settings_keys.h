// The settings file's keys, each described once: its name, the value a
// missing key reads as, the values `horavel-cli settings set` accepts, what
// reading does with a value outside them, and the member it fills. Reading
// (Settings::Read), writing (Settings::Write), the defaults of Settings and
// SetSettingsKey all walk these tables; nothing else names a key.
//
// Beside them, the modes: the values of SORT, SKYBAND and DRAWSIZE, and the
// opacity levels the strip's menu offers.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "app/settings/settings.h"
#include "engine/places/kvplace.h"
#include "engine/time/kvangle.h"

namespace horavel {

// SORT: the orders of the strip's clocks (app/strip/strip_sort.h).
enum SortModes : int {
  kSortManual = 0,
  kSortByTime = 1,
  kSortWestToEast = 2,
  kSortWestToEastOfHome = 3,
  kSortAlphabetical = 4,
};

// SKYBAND: the band of the Sun and the Moon around every face, hidden or
// running clockwise (the Sun rises on the left) or counterclockwise.
enum SkybandModes : int {
  kSkybandHidden = 0,
  kSkybandClockwise = 1,
  kSkybandCounterclockwise = 2,
};
inline constexpr std::array<int, 3> kSkybandModes = {kSkybandHidden, kSkybandClockwise,
                                                     kSkybandCounterclockwise};

// DRAWSIZE: the clocks' sizes, logical pixels of a face's square.
enum ClockSizes : int {
  kClockSmall = 75,
  kClockMedium = 100,
  kClockLarge = 134,
  kClockExtraLarge = 200,  // for large screens; an older reader takes it for an unknown size (100)
};
inline constexpr std::array<int, 4> kClockSizes = {kClockSmall, kClockMedium, kClockLarge, kClockExtraLarge};

// OPAQUE holds any alpha from 0 to 255; the menu offers these levels, named
// by their opacity in percent ("Transparent" keeps the faces faintly seen).
enum OpacityLevels : int {
  kOpaque = 255,
  kOpacity75 = 192,
  kOpacity50 = 128,
  kOpacity25 = 64,
  kTransparent = 16,
};
inline constexpr std::array<int, 5> kOpacityLevels = {kOpaque, kOpacity75, kOpacity50, kOpacity25,
                                                      kTransparent};

// How a key's value is written and read.
enum class SettingsForm {
  Whole,   // a whole number ("-1280"); reads like C's atoi
  Flag,    // 0 or 1; any number but 0 reads as 1
  Number,  // a real number as %.6g writes it ("185431", "-459.12"); reads like C's atof
  Metres,  // reads like atof, truncated toward zero (and kept inside int); written whole
  Text,    // UTF-8 text
};

// What reading does with a whole number outside the accepted values.
enum class OutOfRange {
  Keep,      // keeps it: the accepted values bind only `settings set`
  Fallback,  // takes the key's fallback
  Clamp,     // takes the nearer end of the range
  LowByte,   // keeps its low 8 bits
};

// The members that are not plain values: CLOCKS sizes Settings::clocks, HOME
// sets Settings::home, a position among them (-1 only without clocks).
struct ClockCount {
  bool operator==(const ClockCount&) const = default;
};
struct HomeClock {
  bool operator==(const HomeClock&) const = default;
};

// The member a key fills: one of Settings for the file's keys, one of the
// clock's KvPlace for a clock's keys.
using SettingsField =
    std::variant<int Settings::*, bool Settings::*, std::uint8_t Settings::*, std::string Settings::*,
                 ClockCount, HomeClock, double KvPlace::*, int KvPlace::*, std::string KvPlace::*>;

// The value a missing key reads as: a number (flags 0 or 1) or a text.
struct SettingsDefault {
  constexpr SettingsDefault(int value) : number(value) {}
  constexpr SettingsDefault(double value) : number(value) {}
  constexpr SettingsDefault(const char* value) : text(value) {}
  double number = 0;
  const char* text = "";
};

struct SettingsKey {
  const char* name;  // as written; a clock's key is followed by the clock's position (LAT0)
  SettingsForm form;
  SettingsDefault byDefault;
  // The values `settings set` accepts: low to high, and of those only the
  // choices when there are any; for Text, low is the least length.
  double low, high;
  std::span<const int> choices;
  OutOfRange outOfRange;  // what reading does with any other whole number
  int fallback;           // for OutOfRange::Fallback
  const char* expected;   // `settings set`'s complaint about any other value
  SettingsField field;

  constexpr bool Accepts(double value) const {
    if (value < low || value > high) return false;
    if (choices.empty()) return true;
    for (int choice : choices) {
      if (value == choice) return true;
    }
    return false;
  }

  // A whole number read from the file, brought into range as the key says.
  constexpr long long Settle(long long value) const {
    if (Accepts(static_cast<double>(value))) return value;
    switch (outOfRange) {
      case OutOfRange::Fallback:
        return fallback;
      case OutOfRange::Clamp:
        return value < low ? static_cast<long long>(low) : static_cast<long long>(high);
      case OutOfRange::LowByte:
        return value & 0xFF;
      case OutOfRange::Keep:
        break;
    }
    return value;
  }
};

inline constexpr double kAnyLength = std::numeric_limits<double>::max();

// The file's keys in the order Save writes them. The clock keys follow
// CLOCKS, clock by clock, with HOME right after the home clock's; a file
// without clocks has no HOME. Each row: name, form, default; the accepted
// low and high (and choices), what reading does with others, the fallback;
// `settings set`'s complaint and the member.
// clang-format off
inline constexpr auto kSettingsKeys = std::to_array<SettingsKey>({
    {"X", SettingsForm::Whole, 0,  // the strip's left edge, screen pixels
     -1000000, 1000000, {}, OutOfRange::Keep, 0,
     "expected a whole number of pixels", &Settings::x},
    {"Y", SettingsForm::Whole, 0,  // its top edge
     -1000000, 1000000, {}, OutOfRange::Keep, 0,
     "expected a whole number of pixels", &Settings::y},
    {"HORIZONTAL", SettingsForm::Flag, 1,  // a row (1) or a column (0)
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::horizontal},
    {"DRAWSIZE", SettingsForm::Whole, kClockMedium,
     kClockSmall, kClockExtraLarge, kClockSizes, OutOfRange::Fallback, kClockMedium,
     "expected 75, 100, 134 or 200", &Settings::drawSize},
    {"SKYBAND", SettingsForm::Whole, kSkybandClockwise,
     kSkybandHidden, kSkybandCounterclockwise, {}, OutOfRange::Fallback, kSkybandHidden,
     "expected 0 (hidden), 1 or 2", &Settings::skyband},
    {"SORT", SettingsForm::Whole, kSortByTime,
     kSortManual, kSortAlphabetical, {}, OutOfRange::Fallback, kSortByTime,
     "expected 0 to 4", &Settings::sort},
    {"OPAQUE", SettingsForm::Whole, kOpaque,  // the faces' alpha
     0, 255, {}, OutOfRange::LowByte, 0,
     "expected an alpha from 0 to 255", &Settings::opacity},
    {"STAYONTOP", SettingsForm::Flag, 1,
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::stayOnTop},
    {"AUTOSTART", SettingsForm::Flag, 0,
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::autoStart},
    {"UPDATETZ", SettingsForm::Flag, 0,
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::updateTz},
    {"CLOCKS", SettingsForm::Whole, 0,
     0, Settings::kMaxClocks, {}, OutOfRange::Clamp, 0,
     "expected 0 to 256", ClockCount{}},
    {"HOME", SettingsForm::Whole, 0,  // below CLOCKS too; else the first clock (HomeAmong)
     0, Settings::kMaxClocks - 1, {}, OutOfRange::Fallback, 0,
     "expected a clock position below CLOCKS", HomeClock{}},
    {"FTPHOST", SettingsForm::Text, "",  // the update server; empty: none known
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::ftpHost},
    {"FTPPORT", SettingsForm::Whole, 21,
     1, 65535, {}, OutOfRange::Fallback, 21,
     "expected a port from 1 to 65535", &Settings::ftpPort},
    {"FTPFOLDER", SettingsForm::Text, "pub",  // the server's folder of the tzdata archives
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::ftpFolder},
    {"FTPPASSWORD", SettingsForm::Text, "anonymous@",  // the anonymous login's password
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::ftpPassword},
    {"UPDATEURL", SettingsForm::Text, "",  // an update server's address beyond the FTP keys' folder
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::updateUrl},
    {"HELPURL", SettingsForm::Text, "",  // the help pages; empty: the installed ones
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::helpUrl},
    {"LASTCOUNTRY", SettingsForm::Text, "",  // a new location starts in this country; empty: the locale's
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &Settings::lastCountry},
    // The Explore window's place as it was last saved: its frame's top-left
    // corner and its client size. A width or height of 0: never placed, it
    // opens at its content's size where the window manager puts it.
    {"EXPLOREX", SettingsForm::Whole, 0,
     -1000000, 1000000, {}, OutOfRange::Keep, 0,
     "expected a whole number of pixels", &Settings::exploreX},
    {"EXPLOREY", SettingsForm::Whole, 0,
     -1000000, 1000000, {}, OutOfRange::Keep, 0,
     "expected a whole number of pixels", &Settings::exploreY},
    {"EXPLOREW", SettingsForm::Whole, 0,
     0, 100000, {}, OutOfRange::Fallback, 0,
     "expected a width from 0 to 100000 pixels", &Settings::exploreW},
    {"EXPLOREH", SettingsForm::Whole, 0,
     0, 100000, {}, OutOfRange::Fallback, 0,
     "expected a height from 0 to 100000 pixels", &Settings::exploreH},
    // What the faces show beyond the dial: each an item of the strip's menu.
    {"LABELTIME", SettingsForm::Flag, 0,  // the local weekday and time under the name (Medium and larger)
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::labelTime},
    {"MOONPHASE", SettingsForm::Flag, 1,  // the Moon's disc shows its lit part
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::moonPhase},
    {"HOMEMARK", SettingsForm::Flag, 1,  // the home clock's label carries a mark
     0, 1, {}, OutOfRange::Keep, 0,
     "expected 0 or 1", &Settings::homeMark},
});

// A clock's keys, in the order Save writes them; they fill the clock's place.
inline constexpr auto kClockKeys = std::to_array<SettingsKey>({
    {"LAT", SettingsForm::Number, 0,
     -KvAngle::ArcsecondsPerQuarterTurn, KvAngle::ArcsecondsPerQuarterTurn, {}, OutOfRange::Keep, 0,
     "expected arc-seconds from -324000 to 324000", &KvPlace::Lat},
    {"LNG", SettingsForm::Number, 0,
     -KvAngle::ArcsecondsPerHalfTurn, KvAngle::ArcsecondsPerHalfTurn, {}, OutOfRange::Keep, 0,
     "expected arc-seconds from -648000 to 648000", &KvPlace::Lng},
    {"ELEV", SettingsForm::Metres, 0,
     -100000, 100000, {}, OutOfRange::Keep, 0,
     "expected metres from -100000 to 100000", &KvPlace::Elev},
    {"ZONE", SettingsForm::Text, "Europe/London",
     1, kAnyLength, {}, OutOfRange::Keep, 0,
     "expected a zone name", &KvPlace::Zone},
    {"NAME", SettingsForm::Text, "",  // may be empty
     0, kAnyLength, {}, OutOfRange::Keep, 0,
     "", &KvPlace::Name},
});
// clang-format on

// HOME's rule: a position among count clocks stays; any other gives the
// first clock, and without clocks there is no home (-1).
constexpr int HomeAmong(long long home, std::size_t count) {
  if (home >= 0 && home < static_cast<long long>(count)) return static_cast<int>(home);
  return count > 0 ? 0 : -1;
}

// The key that fills a member, found as the program compiles:
// KeyFor(&Settings::drawSize) is DRAWSIZE's, KeyFor(&KvPlace::Zone) ZONE's.
consteval const SettingsKey& KeyFor(SettingsField field) {
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.field == field) return key;
  }
  for (const SettingsKey& key : kClockKeys) {
    if (key.field == field) return key;
  }
  throw "no settings key fills this member";
}

// The key of a clock's entry at a position: "LAT" and 12 give "LAT12".
std::string ClockKeyName(const SettingsKey& key, std::size_t position);

// The file's key of that name (upper case), or nullptr.
const SettingsKey* FindSettingsKey(std::string_view name);

namespace settings_detail {
template <class Member>
struct MemberOf;
template <class Owner, class Value>
struct MemberOf<Value Owner::*> {
  using OwnerType = Owner;
};
}  // namespace settings_detail

// Calls visit with the member key fills in owner (a Settings for the file's
// keys, a KvPlace for a clock's), or with the ClockCount or HomeClock tag; a
// member of the other owner is not visited.
template <class Owner, class Visit>
void VisitKeyField(const SettingsKey& key, Owner& owner, Visit&& visit) {
  std::visit(
      [&](auto field) {
        using Field = decltype(field);
        if constexpr (std::is_member_object_pointer_v<Field>) {
          using FieldOwner = typename settings_detail::MemberOf<Field>::OwnerType;
          if constexpr (std::is_same_v<FieldOwner, std::remove_const_t<Owner>>) visit(owner.*field);
        } else {
          visit(field);
        }
      },
      key.field);
}

}  // namespace horavel
