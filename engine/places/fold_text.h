// Text folded for matching place names: what a user types and what a name
// holds compare equal when they differ only in case, accents or punctuation.
#pragma once

#include <string>
#include <string_view>

namespace horavel {

// The text (UTF-8) folded for matching:
// - Latin letters lose their case and their diacritics, and letters of no
//   accented base take their usual plain spelling: "Zürich" -> "zurich",
//   "Straße" -> "strasse", "Łódź" -> "lodz", "Ærø" -> "aero", "Đà Nẵng" ->
//   "da nang". Combining marks, soft hyphens and zero-width joiners are
//   dropped; full-width ASCII counts as ASCII.
// - Greek, Cyrillic and Armenian letters are lower-cased; the letters of
//   other scripts are kept as they are.
// - Everything else (blanks, punctuation, symbols, control characters)
//   separates words: each run becomes one blank, and none is kept at either
//   end: "Saint-Denis" -> "saint denis", " St. John's " -> "st john s".
// Invalid UTF-8 is kept as U+FFFD.
std::string FoldText(std::string_view text);
// The same, appended to out: the way to fold many names into one buffer.
void AppendFolded(std::string_view text, std::string& out);

}  // namespace horavel
