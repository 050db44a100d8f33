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

TEST(LineCursor, Endings) {
  LineCursor cursor(
      "\xEF\xBB\xBF"
      "a\r\nb\n\nc");
  EXPECT_EQ(Lines(cursor), (std::vector<std::string>{"a", "b", "", "c"}));
}

}  // namespace
}  // namespace horavel
