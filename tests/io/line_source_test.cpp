// Reading lines from a file in blocks gives exactly the lines of the same
// text in memory, whatever the line lengths and block boundaries; a file's
// whole text is its bytes.
#include "engine/io/line_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace horavel {
namespace {

std::vector<std::string> Lines(LineSource& source) {
  std::vector<std::string> lines;
  std::string_view line;
  while (source.Next(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(source.Number(), static_cast<int>(lines.size()));
  }
  return lines;
}

TEST(FileLines, SameAsInMemory) {
  const auto path = std::filesystem::path(HORAVEL_BINARY_DIR) / "file-lines-test.txt";
  std::mt19937 random(7);
  std::vector<std::string> texts = {
      "", "\n", "one", "one\r\n", "\xEF\xBB\xBFwith mark\r\nsecond", "a\n\nb\n", "\r\n\r\n"};
  for (std::size_t length : {65535u, 65536u, 65537u, 131072u, 300000u}) {
    std::string text(length, 'x');  // one line longer than the first block, or ending at its edge
    text += "\r\nshort\n";
    texts.push_back(text);
  }
  std::string many;  // lines of random lengths, some CR LF
  for (int i = 0; i < 3000; ++i) {
    many += std::string(std::uniform_int_distribution<int>(0, 300)(random), 'a' + i % 26);
    many += i % 3 ? "\n" : "\r\n";
  }
  texts.push_back(many);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::ofstream(path, std::ios::binary) << text;
    FileLines file(path);
    ASSERT_TRUE(file.Open());
    LineCursor memory(text);
    EXPECT_EQ(Lines(file), Lines(memory));
    const FileText whole(path);
    ASSERT_TRUE(whole.Open());
    EXPECT_EQ(whole.Text(), text);
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(FileLines("no/such/file").Open());
  EXPECT_FALSE(FileText("no/such/file").Open());
}

// Passing over comments and empty lines gives the other lines with their
// numbers, as reading every line does: runs of comments and empty lines of
// every length, and text ends of every kind.
TEST(LineCursor, SkippingCommentsKeepsTheOtherLinesAndTheirNumbers) {
  std::mt19937 random(11);
  std::vector<std::string> texts = {"",      "#",      "#\n",       "\n\n",
                                    "#a\nb", "#a\n#b", "x\n#\n\ny", "\xEF\xBB\xBF#a\r\nb\r\n"};
  for (int t = 0; t < 40; ++t) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      const int kind = std::uniform_int_distribution<int>(0, 5)(random);
      const int length = std::uniform_int_distribution<int>(0, 40)(random);
      if (kind > 0) {  // kind 0: an empty line; 1 to 3: a comment; 4 and 5: another line
        text += kind < 4 ? '#' : 'R';
        text.append(length, kind < 4 ? '-' : 'r');
      }
      if (i < 199 || t % 2) text += kind == 5 ? "\r\n" : "\n";
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::vector<std::pair<int, std::string>> expected, found;
    LineCursor all(text), skipping(text);
    std::string_view line;
    while (all.Next(line)) {
      if (!line.empty() && line[0] != '#') expected.emplace_back(all.Number(), line);
    }
    while (skipping.NextSkipping('#', line)) {
      if (!line.empty()) found.emplace_back(skipping.Number(), line);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(skipping.Number(), all.Number());
  }
}

TEST(LineCursor, Endings) {
  LineCursor cursor(
      "\xEF\xBB\xBF"
      "a\r\nb\n\nc");
  EXPECT_EQ(Lines(cursor), (std::vector<std::string>{"a", "b", "", "c"}));
}

}  // namespace
}  // namespace horavel
