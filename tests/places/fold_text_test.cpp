// Folding for matching: each row is a spelling and the plain form a user
// would type for it (the usual transliterations of the letters).
#include "engine/places/fold_text.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(FoldText, CaseAccentsAndSeparators) {
  const struct {
    const char* text;
    const char* folded;
  } rows[] = {
      {"Tokyo", "tokyo"},
      {"ZÜRICH", "zurich"},
      {"São Paulo", "sao paulo"},
      {"München", "munchen"},
      {"Zu\u0308rich", "zurich"},    // the umlaut as a combining mark
      {"Mün\u00ADchen", "munchen"},  // a soft hyphen inside the word
      {"Straße", "strasse"},
      {"Łódź", "lodz"},
      {"Ærøskøbing", "aeroskobing"},
      {"Þórshöfn", "thorshofn"},
      {"Đà Nẵng", "da nang"},
      {"Cœuvres-et-Valsery", "coeuvres et valsery"},
      {"İstanbul", "istanbul"},
      {"Diyarbakır", "diyarbakir"},
      {"Gəncə", "gence"},
      {"Ştefăneşti", "stefanesti"},
      {"Świętochłowice", "swietochlowice"},
      {"Saint-Denis", "saint denis"},
      {"  Los   Angeles!! ", "los angeles"},
      {"St. John's", "st john s"},
      {"Hawaiʻi", "hawai i"},
      {"Zürich (Kreis 1) / City", "zurich kreis 1 city"},
      {"Ｔｏｋｙｏ", "tokyo"},
      {"Москва", "москва"},
      {"МОСКВА", "москва"},
      {"Αθήνα", "αθήνα"},
      {"ΑΘΉΝΑ", "αθήνα"},
      {"ԵՐԵՎԱՆ", "երեվան"},
      {"東京都", "東京都"},
      {"サン・ジュリア", "サン ジュリア"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},  // invalid UTF-8
      {"", ""},
      {" -/. ", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FoldText(row.text), row.folded);
  }
}

TEST(FoldText, AppendsAfterWhatIsThere) {
  std::string out = "tokyo\n";
  AppendFolded(" -Zürich- ", out);
  EXPECT_EQ(out, "tokyo\nzurich");
}

}  // namespace
}  // namespace horavel
