/*
 * Reads a coordinate in one pass from left to right, filling up to three number strings by place
 * (degrees, minutes, seconds). ReadMark sets each number's place from the mark that follows it; an
 * unmarked number takes the place after the one before. The strings are then checked one by one,
 * joined with blanks and handed to ParseSexagesimal, whose result is compared and returned as
 * arc-seconds. ReadCoordinate wraps ParseCoordinate and turns its fault into a UsageError.
 */
#include "cli/coordinate_option.h"

#include <charconv>
#include <cmath>

#include "cli/command.h"
#include "engine/time/kvstd.h"

namespace horavel::cli {

namespace {

// place indexes the places array in ParseCoordinate.
struct Mark {
  std::string_view text;
  int place;  // 0 degrees, 1 minutes, 2 seconds
};

// Longer marks before their prefixes ('' before ').
constexpr Mark kMarks[] = {
    {"\xC2\xB0", 0},      // ° degree sign
    {"\xC2\xBA", 0},      // º ordinal indicator, often typed for it
    {"d", 0},             // d
    {"''", 2},            // '' two apostrophes
    {"'", 1},             // ' apostrophe
    {"\xE2\x80\xB2", 1},  // ′ prime
    {"m", 1},             // m
    {"\"", 2},            // " quotation mark
    {"\xE2\x80\xB3", 2},  // ″ double prime
};

// Upper-cases ASCII letters only, whatever the locale.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the mark at the start of rest, and its place; 0 when none.
std::size_t ReadMark(std::string_view rest, bool afterMinutesMark, int& place) {
  // An s straight after a minutes-marked number marks seconds, as in "51d30m15s". Anywhere else s
  // matches no mark and is left for the hemisphere-letter check.
  if (afterMinutesMark && !rest.empty() && rest.front() == 's') {
    place = 2;
    return 1;
  }
  // The first matching mark wins. When nothing matches, place keeps the caller's default.
  for (const Mark& mark : kMarks) {
    if (rest.substr(0, mark.text.size()) == mark.text) {
      place = mark.place;
      return mark.text.size();
    }
  }
  return 0;
}

}  // namespace

std::optional<double> ParseCoordinate(std::string_view text, CoordinateAxis axis, std::string* fault) {
  const bool latitude = axis == CoordinateAxis::Latitude;
  const char positive = latitude ? 'N' : 'E';
  const char negative = latitude ? 'S' : 'W';
  const double limitDegrees = latitude ? 90.0 : 180.0;
  // quoted is shared by both messages, e.g. latitude "33 51 54 S".
  const std::string quoted =
      std::string(latitude ? "latitude" : "longitude") + " \"" + std::string(text) + "\"";
  const auto unreadable = [&]() -> std::optional<double> {
    if (fault) {
      *fault = "cannot read the " + quoted + " (degrees such as " +
               (latitude ? "51.5, -33.865, \"51d30m N\" or \"33 51 54 S\")"
                         : "-0.1275, \"0d7m39s W\" or \"151 12 30 E\")");
    }
    return std::nullopt;
  };
  const auto beyond = [&]() -> std::optional<double> {
    if (fault) {
      const std::string limit = latitude ? "90" : "180";
      *fault = "the " + quoted + " is out of range (-" + limit + " to " + limit + " degrees)";
    }
    return std::nullopt;
  };

  std::size_t i = 0;
  // Colons count as separators only until the hemisphere letter has been read.
  const auto skip = [&](bool colons) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || (colons && text[i] == ':'))) ++i;
  };
  skip(false);
  bool sign = false, minus = false;
  // A leading sign is recorded here; a hemisphere letter after it is refused.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    sign = true;
    minus = text[i] == '-';
    ++i;
  }
  std::string_view places[3];  // the numbers as written, by place
  int last = -1;               // the place of the number before
  bool fraction = false, minutesMark = false, letter = false;
  for (skip(false); i < text.size(); skip(!letter)) {
    // Because colons are no longer skipped after the letter, "33:51:54S:" is refused too.
    if (letter) return unreadable();  // nothing follows the hemisphere letter
    const char c = Upper(text[i]);
    // A letter counts only after a number. So "S33" fails as an empty number, while in "33 51 54s"
    // the s becomes S, the southern letter.
    if (last >= 0 && (c == positive || c == negative)) {
      if (sign) return unreadable();
      letter = true;
      minus = c == negative;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
    }
    const std::string_view number = text.substr(start, i - start);
    // fraction still describes the previous number, so "51.5 30" is refused: only the last number
    // may have a fraction.
    if (number.empty() || number == "." || fraction) return unreadable();
    fraction = number.find('.') != std::string_view::npos;
    int place = last + 1;
    const std::size_t mark = ReadMark(text.substr(i), minutesMark, place);
    i += mark;
    // Places must rise and stop at seconds. "30m 51d" is refused (0 <= 1), and so is a fourth
    // unmarked number (place 3).
    if (place <= last || place > 2) return unreadable();
    // Remembered only for the next number, so that a following s can mark seconds.
    minutesMark = mark > 0 && place == 1;
    places[place] = number;
    last = place;
  }
  // Blank text, or text holding only a sign, has no number.
  if (last < 0) return unreadable();

  std::string sexagesimal;
  for (int place = 0; place < 3; ++place) {
    // Skipped places are read as 0: "51°7″" becomes "51 0 7 ".
    const std::string_view number = places[place].empty() ? std::string_view("0") : places[place];
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) return beyond();
    if (error != std::errc() || end != number.data() + number.size()) return unreadable();
    // Degrees are not limited here; the range check below covers them.
    if (place > 0 && value >= 60.0) return unreadable();
    sexagesimal += std::string(number) + ' ';
  }
  const double arcseconds = ParseSexagesimal(sexagesimal);
  // "51d30m N" gives 51*3600 + 30*60 = 185400, within the 324000 allowed for a latitude. The sign
  // is applied after this check, so the range is symmetric.
  if (!std::isfinite(arcseconds) || arcseconds > limitDegrees * 3600.0) return beyond();
  return minus ? -arcseconds : arcseconds;
}

double ReadCoordinate(std::string_view text, CoordinateAxis axis) {
  std::string fault;
  const auto arcseconds = ParseCoordinate(text, axis, &fault);
  // A UsageError makes the frame exit with status 2.
  if (!arcseconds) throw UsageError(fault);
  return *arcseconds;
}

}  // namespace horavel::cli
