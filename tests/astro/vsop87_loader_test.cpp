// Reading the VSOP87D series file: variants of the real file written to a
// temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

// Returns the shared series file's lines without their newline; an unreadable or missing file
// yields an empty vector, which SetUp takes as the sign to skip.
std::vector<std::string> RealLines() {
  std::ifstream in(SharedVsop87Path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes the prefix before the first line and a bare '\n' after each line; binary mode keeps any
// '\r' already in a line exactly as written, and a second call with the same name overwrites the
// file.
std::filesystem::path Write(const std::string& name, const std::vector<std::string>& lines,
                            const std::string& prefix = "") {
  const auto path = std::filesystem::path(testing::TempDir()) / name;
  std::ofstream out(path, std::ios::binary);
  out << prefix;
  for (const auto& line : lines) out << line << '\n';
  return path;
}

class Vsop87Loader : public testing::Test {
 protected:
  void SetUp() override {
    lines_ = RealLines();
    if (lines_.empty()) GTEST_SKIP() << "VSOP87D.ear not found in the shared data beside the repository";
  }
  // Clearing and then reloading the real file means each later test starts from the real series,
  // whatever series or state this test's damaged loads left.
  void TearDown() override {
    ClearVsop87();
    EnsureVsop87();
  }
  // The Earth's direction and distance at an instant, to compare loads.
  static std::vector<double> Probe() {
    double r = 0.0;
    // The distance comes back through the pointer, so the probe compares both the direction and
    // the radius between two loads.
    const KvXyz e = EarthHeliocentric(KvTime::FromDate(2024, 6, 21.0), &r);
    return {e.x, e.y, e.z, r};
  }
  std::vector<std::string> lines_;
};

TEST_F(Vsop87Loader, ByteOrderMarkAndLineEndingsReadTheSame) {
  ASSERT_EQ(LoadVsop87(Write("plain.ear", lines_)), 0);
  const auto plain = Probe();
  std::vector<std::string> crlf = lines_;
  for (auto& line : crlf) line += '\r';
  std::vector<KvLoadProblem> problems;
  ClearVsop87();
  // Exact equality of the probes shows that the three-byte mark and the '\r' endings change no
  // parsed value.
  ASSERT_EQ(LoadVsop87(Write("bom.ear", crlf, "\xEF\xBB\xBF"), &problems), 0);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(Vsop87Loaded());
  EXPECT_EQ(Probe(), plain);
  EXPECT_NEAR(plain[3], 1.0163, 0.0001);  // about the aphelion distance
}

TEST_F(Vsop87Loader, ExtraTermLinesAreIgnoredAndReported) {
  std::vector<std::string> longer = lines_;
  // Three copies of a term line after the file's end; a single problem is expected, located at the
  // first surplus line.
  for (int i = 0; i < 3; ++i) longer.push_back(lines_[1]);
  std::vector<KvLoadProblem> problems;
  ASSERT_EQ(LoadVsop87(Write("longer.ear", longer), &problems), 0);
  EXPECT_TRUE(Vsop87Loaded());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Line, static_cast<int>(lines_.size()) + 1);
  EXPECT_NE(problems[0].What.find("3 term line"), std::string::npos) << problems[0].What;
}

TEST_F(Vsop87Loader, UnreadableTermsAreReportedWithTheirLine) {
  EnsureVsop87();
  const auto good = Probe();
  // Line 5 holds the fourth term of L0, which the evaluation uses; line 200 one that it does not.
  struct Case {
    int line;
    bool staysUsable;
  } cases[] = {{5, false}, {200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> damaged = lines_;
    // Keeping the first 80 characters and appending a non-numeric field makes that term
    // unreadable.
    damaged[c.line - 1] = damaged[c.line - 1].substr(0, 80) + "  x.y  1.0  2.0";
    std::vector<KvLoadProblem> problems;
    ClearVsop87();
    ASSERT_EQ(LoadVsop87(Write("damaged.ear", damaged), &problems), 0);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].Line, c.line);
    EXPECT_EQ(problems[0].File, "damaged.ear");
    EXPECT_EQ(Vsop87Loaded(), c.staysUsable);
  }
  // A damaged file does not replace series already loaded.
  ASSERT_TRUE(EnsureVsop87());
  std::vector<std::string> damaged = lines_;
  // Truncating a term line fails the load, yet the call still returns 0 and the series loaded
  // before stays in use.
  damaged[4] = damaged[4].substr(0, 40);
  ASSERT_EQ(LoadVsop87(Write("damaged.ear", damaged)), 0);
  EXPECT_TRUE(Vsop87Loaded());
  EXPECT_EQ(Probe(), good);
}

TEST_F(Vsop87Loader, ShortOrMissingFile) {
  ClearVsop87();
  std::vector<KvLoadProblem> problems;
  // With only the first 1000 lines the call returns 0 but nothing is loaded; only a missing file
  // returns -1.
  const std::vector<std::string> shorter(lines_.begin(), lines_.begin() + 1000);
  ASSERT_EQ(LoadVsop87(Write("short.ear", shorter), &problems), 0);
  EXPECT_FALSE(Vsop87Loaded());
  EXPECT_FALSE(problems.empty());
  EXPECT_EQ(LoadVsop87(std::filesystem::path(testing::TempDir()) / "no-such-file.ear"), -1);
  EXPECT_FALSE(Vsop87Loaded());
}

}  // namespace
}  // namespace horavel
