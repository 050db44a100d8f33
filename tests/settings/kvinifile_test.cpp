// KvInifile: the reading rules, the number forms and the file form.
#include "app/settings/kvinifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/time/utf.h"

namespace horavel {
namespace {

std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(KvInifile, ReadingRules) {
  KvInifile file("unused.ini", "TZ");
  file.Parse(Utf16File(
      u"; a comment\r\n[Other]\r\nX=99\r\n[ tz ]\r\n  name0 =  Z\u00FCrich  \r\nQUOTED=\"  padded \"\r\n"
      u"EMPTY=\r\nX=1\r\nx=2\r\nno equals sign\r\nHALF=\"open\r\nEQ=a=b\r\n[Next]\r\nY=5\r\n"));
  struct Case {
    const char* key;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"NAME0", "", "Z\xC3\xBCrich"},  // case-insensitive key, trimmed value
      {"Quoted", "", "  padded "},     // a pair of quotes protects blanks
      {"EMPTY", "default", ""},        // present but empty: not the default
      {"X", "0", "1"},                 // the first line of a key counts; [Other] is not read
      {"Y", "7", "7"},                 // only in another section
      {"HALF", "", "\"open"},          // one quote is kept
      {"EQ", "", "a=b"},
      {"MISSING", "fallback", "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(file.ReadString(c.key, c.fallback), c.expected);
  }
  EXPECT_TRUE(file.HasSection());
}

TEST(KvInifile, Utf8FileWithoutByteOrderMark) {
  KvInifile file("unused.ini", "TZ");
  file.Parse("\xEF\xBB\xBF[TZ]\nNAME0=K\xC3\xB6ln\nCLOCKS=1");
  EXPECT_EQ(file.ReadString("NAME0"), "K\xC3\xB6ln");
  EXPECT_EQ(file.ReadString("CLOCKS"), "1");
  file.Parse("CLOCKS=1\n");
  EXPECT_FALSE(file.HasSection());
  EXPECT_EQ(file.ReadString("CLOCKS", "0"), "0");
}

TEST(KvInifile, LongValuesAreCutWithoutSplittingACharacter) {
  const std::u16string a253(253, u'a');
  const std::u16string clef = u"\U0001D11E";  // two UTF-16 units
  KvInifile file("unused.ini", "TZ");
  file.Parse(Utf16File(u"[TZ]\r\nA=" + std::u16string(300, u'a') + u"\r\nB=" + a253 + clef + u"\r\n"));
  EXPECT_EQ(file.ReadString("A"), std::string(254, 'a'));
  EXPECT_EQ(file.ReadString("B"), std::string(253, 'a'));  // the pair would straddle 254

  file.WriteString("C", std::string(252, 'b') + "\xF0\x9D\x84\x9E" + "tail");
  EXPECT_EQ(file.ReadString("C"), std::string(252, 'b') + "\xF0\x9D\x84\x9E");
}

std::string Key(int i) {
  std::string key = "K";
  key += std::to_string(i);
  return key;
}

TEST(KvInifile, WrittenValuesReadBackUnchanged) {
  KvInifile file("unused.ini", "TZ");
  const char* values[] = {"", "plain", " lead", "trail ", "\"quoted\"", "semi;colon", "K\xC3\xB6ln"};
  for (int i = 0; i < 7; ++i) file.WriteString(Key(i), values[i]);
  file.WriteString("BROKEN", "line\r\nCLOCKS=256");  // a value never starts a new line
  KvInifile again("unused.ini", "TZ");
  again.Parse(file.Bytes());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(values[i]);
    EXPECT_EQ(again.ReadString(Key(i), "missing"), values[i]);
  }
  EXPECT_EQ(again.ReadString("BROKEN"), "line  CLOCKS=256");
  EXPECT_FALSE(again.Contains("CLOCKS"));
}

TEST(KvInifile, FileForm) {
  KvInifile file("unused.ini", "TZ");
  file.WriteNumber("X", -1280);
  file.WriteBool("HORIZONTAL", true);
  file.WriteString("NAME0", "");
  file.WriteNumber("X", 5);  // replaced in place
  EXPECT_EQ(file.Bytes(), Utf16File(u"[TZ]\r\nX=5\r\nHORIZONTAL=1\r\nNAME0=\r\n"));
}

// The C library's printf in the C locale is the reference for the number form.
TEST(IniNumbers, FormatLikePrintfG6) {
  std::vector<double> values = {0,   -0.0, 1,      -1280,    185430.7, -459.12, 100000,  999999.5,
                                1e6, 1e-5, 0.0001, 123456.5, 3.0e300,  -648000, 1296000, 0.1 + 0.2};
  std::mt19937_64 random(5);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(std::uniform_real_distribution<double>(-700000, 700000)(random));
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                                std::uniform_int_distribution<int>(-40, 40)(random)));
  }
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6g", v);
    ASSERT_EQ(FormatIniNumber(v), expected) << v;
  }
}

// atoi and strtod are the reference for reading, except where they go beyond
// decimal numbers (hex, inf, nan) or overflow.
TEST(IniNumbers, ReadLikeAtoiAndStrtod) {
  const char* texts[] = {"0",   "12", "-1280", "+7",  "  42", "\t-3x",  "12abc",
                         "abc", "",   "-",     "1.9", "-0.5", "185431", "-459.12",
                         "1e3", ".5", "5.",    "+-5", "--5",  " 7 8",   "2147483647"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IniTextToInt(text), std::atoi(text));
    EXPECT_EQ(IniTextToDouble(text), std::strtod(text, nullptr));
  }
  EXPECT_EQ(IniTextToInt("99999999999"), 2147483647);
  EXPECT_EQ(IniTextToInt("-99999999999"), -2147483647 - 1);
  for (const char* odd : {"inf", "nan", "1e999", "-infinity"}) {
    SCOPED_TRACE(odd);
    EXPECT_EQ(IniTextToDouble(odd), 0.0);
  }
}

}  // namespace
}  // namespace horavel
