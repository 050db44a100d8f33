#include "engine/places/fold_text.h"

#include "engine/time/utf.h"

namespace horavel {

namespace {

// What each Latin letter and sign from U+00A0 to U+024F, and from U+1E00 to
// U+1EFF, is matched as: its plain ASCII letters, " " for a word separator,
// or "" where the character is kept as it is (letters of no Latin base, such
// as tone letters and clicks). Made by scripts/latin-folds from the Unicode
// decompositions, with the usual spellings of letters that do not decompose.
constexpr std::string_view kLatinFolds[] = {
    " ",  " ",  " ",  " ",  " ",  " ",  " ",  " ",   // U+00A0
    " ",  " ",  "a",  " ",  " ",  " ",  " ",  " ",   // U+00A8
    " ",  " ",  "2",  "3",  " ",  "",   " ",  " ",   // U+00B0
    " ",  "1",  "o",  " ",  " ",  " ",  " ",  " ",   // U+00B8
    "a",  "a",  "a",  "a",  "a",  "a",  "ae", "c",   // U+00C0
    "e",  "e",  "e",  "e",  "i",  "i",  "i",  "i",   // U+00C8
    "d",  "n",  "o",  "o",  "o",  "o",  "o",  " ",   // U+00D0
    "o",  "u",  "u",  "u",  "u",  "y",  "th", "ss",  // U+00D8
    "a",  "a",  "a",  "a",  "a",  "a",  "ae", "c",   // U+00E0
    "e",  "e",  "e",  "e",  "i",  "i",  "i",  "i",   // U+00E8
    "d",  "n",  "o",  "o",  "o",  "o",  "o",  " ",   // U+00F0
    "o",  "u",  "u",  "u",  "u",  "y",  "th", "y",   // U+00F8
    "a",  "a",  "a",  "a",  "a",  "a",  "c",  "c",   // U+0100
    "c",  "c",  "c",  "c",  "c",  "c",  "d",  "d",   // U+0108
    "d",  "d",  "e",  "e",  "e",  "e",  "e",  "e",   // U+0110
    "e",  "e",  "e",  "e",  "g",  "g",  "g",  "g",   // U+0118
    "g",  "g",  "g",  "g",  "h",  "h",  "h",  "h",   // U+0120
    "i",  "i",  "i",  "i",  "i",  "i",  "i",  "i",   // U+0128
    "i",  "i",  "ij", "ij", "j",  "j",  "k",  "k",   // U+0130
    "k",  "l",  "l",  "l",  "l",  "l",  "l",  "l",   // U+0138
    "l",  "l",  "l",  "n",  "n",  "n",  "n",  "n",   // U+0140
    "n",  "n",  "n",  "n",  "o",  "o",  "o",  "o",   // U+0148
    "o",  "o",  "oe", "oe", "r",  "r",  "r",  "r",   // U+0150
    "r",  "r",  "s",  "s",  "s",  "s",  "s",  "s",   // U+0158
    "s",  "s",  "t",  "t",  "t",  "t",  "t",  "t",   // U+0160
    "u",  "u",  "u",  "u",  "u",  "u",  "u",  "u",   // U+0168
    "u",  "u",  "u",  "u",  "w",  "w",  "y",  "y",   // U+0170
    "y",  "z",  "z",  "z",  "z",  "z",  "z",  "s",   // U+0178
    "b",  "b",  "b",  "b",  "",   "",   "o",  "c",   // U+0180
    "c",  "d",  "d",  "d",  "d",  "",   "e",  "e",   // U+0188
    "e",  "f",  "f",  "g",  "g",  "hv", "i",  "i",   // U+0190
    "k",  "k",  "l",  "",   "m",  "n",  "n",  "o",   // U+0198
    "o",  "o",  "oi", "oi", "p",  "p",  "r",  "",    // U+01A0
    "",   "s",  "",   "t",  "t",  "t",  "t",  "u",   // U+01A8
    "u",  "u",  "v",  "y",  "y",  "z",  "z",  "z",   // U+01B0
    "z",  "z",  "z",  "",   "",   "",   "",   "w",   // U+01B8
    "",   "",   "",   "",   "dz", "dz", "dz", "lj",  // U+01C0
    "lj", "lj", "nj", "nj", "nj", "a",  "a",  "i",   // U+01C8
    "i",  "o",  "o",  "u",  "u",  "u",  "u",  "u",   // U+01D0
    "u",  "u",  "u",  "u",  "u",  "e",  "a",  "a",   // U+01D8
    "a",  "a",  "ae", "ae", "g",  "g",  "g",  "g",   // U+01E0
    "k",  "k",  "o",  "o",  "o",  "o",  "z",  "z",   // U+01E8
    "j",  "dz", "dz", "dz", "g",  "g",  "hv", "w",   // U+01F0
    "n",  "n",  "a",  "a",  "ae", "ae", "o",  "o",   // U+01F8
    "a",  "a",  "a",  "a",  "e",  "e",  "e",  "e",   // U+0200
    "i",  "i",  "i",  "i",  "o",  "o",  "o",  "o",   // U+0208
    "r",  "r",  "r",  "r",  "u",  "u",  "u",  "u",   // U+0210
    "s",  "s",  "t",  "t",  "y",  "y",  "h",  "h",   // U+0218
    "n",  "d",  "ou", "ou", "z",  "z",  "a",  "a",   // U+0220
    "e",  "e",  "o",  "o",  "o",  "o",  "o",  "o",   // U+0228
    "o",  "o",  "y",  "y",  "l",  "n",  "t",  "j",   // U+0230
    "db", "qp", "a",  "c",  "c",  "l",  "t",  "s",   // U+0238
    "z",  "",   "",   "b",  "u",  "v",  "e",  "e",   // U+0240
    "j",  "j",  "q",  "q",  "r",  "r",  "y",  "y",   // U+0248
};
constexpr std::string_view kLatinAdditionalFolds[] = {
    "a", "a", "b",  "b",  "b", "b", "b",  "b",  // U+1E00
    "c", "c", "d",  "d",  "d", "d", "d",  "d",  // U+1E08
    "d", "d", "d",  "d",  "e", "e", "e",  "e",  // U+1E10
    "e", "e", "e",  "e",  "e", "e", "f",  "f",  // U+1E18
    "g", "g", "h",  "h",  "h", "h", "h",  "h",  // U+1E20
    "h", "h", "h",  "h",  "i", "i", "i",  "i",  // U+1E28
    "k", "k", "k",  "k",  "k", "k", "l",  "l",  // U+1E30
    "l", "l", "l",  "l",  "l", "l", "m",  "m",  // U+1E38
    "m", "m", "m",  "m",  "n", "n", "n",  "n",  // U+1E40
    "n", "n", "n",  "n",  "o", "o", "o",  "o",  // U+1E48
    "o", "o", "o",  "o",  "p", "p", "p",  "p",  // U+1E50
    "r", "r", "r",  "r",  "r", "r", "r",  "r",  // U+1E58
    "s", "s", "s",  "s",  "s", "s", "s",  "s",  // U+1E60
    "s", "s", "t",  "t",  "t", "t", "t",  "t",  // U+1E68
    "t", "t", "u",  "u",  "u", "u", "u",  "u",  // U+1E70
    "u", "u", "u",  "u",  "v", "v", "v",  "v",  // U+1E78
    "w", "w", "w",  "w",  "w", "w", "w",  "w",  // U+1E80
    "w", "w", "x",  "x",  "x", "x", "y",  "y",  // U+1E88
    "z", "z", "z",  "z",  "z", "z", "h",  "t",  // U+1E90
    "w", "y", "a",  "s",  "s", "s", "ss", "",   // U+1E98
    "a", "a", "a",  "a",  "a", "a", "a",  "a",  // U+1EA0
    "a", "a", "a",  "a",  "a", "a", "a",  "a",  // U+1EA8
    "a", "a", "a",  "a",  "a", "a", "a",  "a",  // U+1EB0
    "e", "e", "e",  "e",  "e", "e", "e",  "e",  // U+1EB8
    "e", "e", "e",  "e",  "e", "e", "e",  "e",  // U+1EC0
    "i", "i", "i",  "i",  "o", "o", "o",  "o",  // U+1EC8
    "o", "o", "o",  "o",  "o", "o", "o",  "o",  // U+1ED0
    "o", "o", "o",  "o",  "o", "o", "o",  "o",  // U+1ED8
    "o", "o", "o",  "o",  "u", "u", "u",  "u",  // U+1EE0
    "u", "u", "u",  "u",  "u", "u", "u",  "u",  // U+1EE8
    "u", "u", "y",  "y",  "y", "y", "y",  "y",  // U+1EF0
    "y", "y", "ll", "ll", "v", "v", "y",  "y",  // U+1EF8
};

// Characters that are neither letters nor separators: a word goes on across
// them ("Zu" U+0308 "rich" is "zurich").
bool Ignored(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) ||  // combining diacritical marks
         c == 0x00AD ||                   // soft hyphen
         (c >= 0x200B && c <= 0x200F) ||  // zero-width space, joiners, direction marks
         (c >= 0x2060 && c <= 0x2064) ||  // word joiner, invisible operators
         (c >= 0xFE00 && c <= 0xFE0F) ||  // variation selectors
         c == 0xFEFF;                     // zero-width no-break space
}

bool Separator(char32_t c) {
  return (c >= 0x0080 && c <= 0x009F) ||  // C1 controls
         (c >= 0x02B0 && c <= 0x02FF) ||  // modifier letters: apostrophes such as the okina
         (c >= 0x2000 && c <= 0x206F) ||  // general punctuation and spaces
         (c >= 0x3000 && c <= 0x3004) ||  // ideographic space, comma, full stop
         (c >= 0x3008 && c <= 0x301F) ||  // CJK brackets
         c == 0x30FB ||                   // katakana middle dot
         (c >= 0xFF61 && c <= 0xFF65);    // half-width CJK punctuation
}

// The simple lower case of Greek, Cyrillic and Armenian capitals; c itself
// for every other character.
char32_t LowerCase(char32_t c) {
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 0x20;  // Α..Ϋ
  if (c == 0x0386) return 0x03AC;                                  // Ά
  if (c >= 0x0388 && c <= 0x038A) return c + 0x25;                 // Έ Ή Ί
  if (c == 0x038C) return 0x03CC;                                  // Ό
  if (c == 0x038E || c == 0x038F) return c + 0x3F;                 // Ύ Ώ
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;                 // Ѐ..Џ
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;                 // А..Я
  if (c == 0x04C0) return 0x04CF;                                  // Ӏ
  // Pairs of capital and small letter, the capital first.
  if (((c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x052F)) &&
      c % 2 == 0) {
    return c + 1;
  }
  if (c >= 0x04C1 && c <= 0x04CE && c % 2 == 1) return c + 1;
  if (c >= 0x0531 && c <= 0x0556) return c + 0x30;  // Armenian Ա..Ֆ
  return c;
}

// Appends folded text to a string: letters as they come, one blank for each
// run of separators between two letters, none before the first or after the
// last.
class Folder {
 public:
  explicit Folder(std::string& out) : out_(out), start_(out.size()) {}

  void Letters(std::string_view letters) {
    if (blank_ && out_.size() > start_) out_ += ' ';
    blank_ = false;
    out_ += letters;
  }
  void Character(char32_t c) {
    if (blank_ && out_.size() > start_) out_ += ' ';
    blank_ = false;
    AppendUtf8(out_, c);
  }
  void Ascii(char c) {
    if (c >= 'A' && c <= 'Z') {
      const char lower = static_cast<char>(c - 'A' + 'a');
      Letters({&lower, 1});
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      Letters({&c, 1});
    } else {
      Separate();
    }
  }
  void Separate() { blank_ = true; }

 private:
  std::string& out_;
  std::size_t start_;
  bool blank_ = false;  // a separator came since the last letter
};

void FoldFromTable(std::string_view fold, char32_t c, Folder& folder) {
  if (fold.empty()) {
    folder.Character(c);
  } else if (fold == " ") {
    folder.Separate();
  } else {
    folder.Letters(fold);
  }
}

}  // namespace

void AppendFolded(std::string_view text, std::string& out) {
  Folder folder(out);
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      folder.Ascii(text[i++]);
      continue;
    }
    const char32_t c = DecodeUtf8(text, i);
    if (Ignored(c)) continue;
    if (c >= 0x00A0 && c <= 0x024F) {
      FoldFromTable(kLatinFolds[c - 0x00A0], c, folder);
    } else if (c >= 0x1E00 && c <= 0x1EFF) {
      FoldFromTable(kLatinAdditionalFolds[c - 0x1E00], c, folder);
    } else if (c == 0x0259) {  // ə, the Azerbaijani schwa: as Ə in the table
      folder.Letters("e");
    } else if (c >= 0xFF01 && c <= 0xFF5E) {  // full-width ASCII
      folder.Ascii(static_cast<char>(c - 0xFEE0));
    } else if (Separator(c)) {
      folder.Separate();
    } else {
      folder.Character(LowerCase(c));
    }
  }
}

std::string FoldText(std::string_view text) {
  std::string out;
  AppendFolded(text, out);
  return out;
}

}  // namespace horavel
