// The settings model: reading with its clamps, the written file, round trips,
// and files cut short at any byte.
#include "app/settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/time/utf.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

// Builds the bytes of a UTF-16 little-endian file: the FF FE byte-order mark, then each code unit
// low byte first, so u"A=1" becomes FF FE 41 00 3D 00 31 00.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Converts the UTF-8 test text to UTF-16 and adds the byte-order mark, so Parse sees text in the
// same form Save writes.
Settings ReadText(std::string_view utf8Text) {
  KvInifile file("unused.ini", Settings::kSection);
  file.Parse(Utf16File(FromUtf8(utf8Text)));
  return Settings::Read(file);
}

// The bytes a save would hold, produced in memory; the file name passed to KvInifile is never
// loaded or written here.
std::string BytesOf(const Settings& settings) {
  KvInifile file("unused.ini", Settings::kSection);
  settings.Write(file);
  return file.Bytes();
}

// Parses the bytes exactly as given, so cut-short or BOM-less input reaches Settings::Read
// unchanged.
Settings ReadBytes(std::string_view bytes) {
  KvInifile file("unused.ini", Settings::kSection);
  file.Parse(bytes);
  return Settings::Read(file);
}

// Most keys are set away from their defaults, with negative window positions and three clocks. One
// clock name is non-ASCII, one is empty, and one has blanks at both ends, which the written file
// must put in quotes. FTPFOLDER and FTPPASSWORD are left alone, so their defaults appear in the
// file.
Settings Sample() {
  Settings s;
  s.x = -1280;  // a monitor left of the primary one
  s.y = 40;
  s.horizontal = false;
  s.drawSize = 134;
  s.skyband = 2;
  s.sort = 3;
  s.opacity = 192;
  s.stayOnTop = false;
  s.autoStart = true;
  s.updateTz = true;
  // 185430.7 has seven significant digits, so the six-digit number form writes it as 185431, which
  // is why the loaded copies below change Lat.
  s.clocks = {
      {185430.7, -459.12, 35, "Europe/London", "Z\xC3\xBCrich \xE2\x80\x94 K\xC3\xB6ln"},
      {-122400, 648000, -12, "Pacific/Auckland", ""},
      {0, 0, 0, "Etc/GMT-1", " padded "},
  };
  s.home = 1;
  s.ftpHost = "127.0.0.1";
  s.ftpPort = 2121;
  s.exploreX = -1600;  // the Explore window on the left monitor too
  s.exploreY = 25;
  s.exploreW = 640;
  s.exploreH = 420;
  return s;
}

TEST(Settings, FileFormAndKeyOrder) {
  const fs::path path = fs::path(HORAVEL_BINARY_DIR) / "settings-test" / "tz.ini";
  fs::remove_all(path.parent_path());
  std::string error;
  ASSERT_TRUE(Sample().Save(path, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The global keys come first, then CLOCKS, then LAT, LNG, ELEV, ZONE and NAME for each clock.
  // HOME=1 comes right after clock 1's keys. The keys never set by Sample still appear, holding
  // their defaults.
  const std::string expected =
      "[TZ]\r\nX=-1280\r\nY=40\r\nHORIZONTAL=0\r\nDRAWSIZE=134\r\nSKYBAND=2\r\nSORT=3\r\nOPAQUE=192\r\n"
      "STAYONTOP=0\r\nAUTOSTART=1\r\nUPDATETZ=1\r\nCLOCKS=3\r\n"
      "LAT0=185431\r\nLNG0=-459.12\r\nELEV0=35\r\nZONE0=Europe/London\r\n"
      "NAME0=Z\xC3\xBCrich \xE2\x80\x94 K\xC3\xB6ln\r\n"
      "LAT1=-122400\r\nLNG1=648000\r\nELEV1=-12\r\nZONE1=Pacific/Auckland\r\nNAME1=\r\nHOME=1\r\n"
      "LAT2=0\r\nLNG2=0\r\nELEV2=0\r\nZONE2=Etc/GMT-1\r\nNAME2=\" padded \"\r\n"
      "FTPHOST=127.0.0.1\r\nFTPPORT=2121\r\nFTPFOLDER=pub\r\nFTPPASSWORD=anonymous@\r\nUPDATEURL=\r\nHELPURL=\r\n"
      "LASTCOUNTRY=\r\nEXPLOREX=-1600\r\nEXPLOREY=25\r\nEXPLOREW=640\r\nEXPLOREH=420\r\n"
      "LABELTIME=0\r\nMOONPHASE=1\r\nHOMEMARK=1\r\n";
  // The saved file is UTF-16 with a byte-order mark and CRLF line ends, so the expected UTF-8 text
  // is converted the same way before comparing.
  EXPECT_EQ(bytes.str(), Utf16File(FromUtf8(expected)));

  // Loading gives back every field of Sample except the latitude rounded to 185431.
  Settings expectedBack = Sample();
  expectedBack.clocks[0].Lat = 185431;  // six significant digits
  EXPECT_EQ(Settings::Load(path), expectedBack);
  fs::remove_all(path.parent_path());
}

TEST(Settings, WholeNumbersAreWrittenInFull) {
  Settings s;
  s.x = 1234567;  // %.6g would write 1.23457e+06, read back as 1
  s.y = -2000001;
  // The elevation is a whole number too, and it is past six digits as well.
  s.clocks = {{0, 0, 1234567, "Etc/UTC", ""}};
  s.home = 0;
  // The round trip through bytes is exact only if each of these whole numbers is written out in
  // full.
  EXPECT_EQ(ReadBytes(BytesOf(s)), s);
}

TEST(Settings, DefaultsAndClamps) {
  // A path that does not exist loads as a default-constructed Settings: draw size 100, and home -1
  // because there are no clocks.
  const Settings defaults = Settings::Load("no/such/tz.ini");
  EXPECT_EQ(defaults, Settings{});
  EXPECT_EQ(defaults.drawSize, 100);
  EXPECT_EQ(defaults.home, -1);

  // Each row is traced through Read. DRAWSIZE 80 falls back to 100, but 75 is kept, and "134x"
  // reads as 134. SKYBAND 7 or -1 gives 0. SORT 9 gives 1, while 0 and 4 are kept. OPAQUE 511 or
  // -1 gives 255, and 64.9 is truncated to 64. CLOCKS 300 is capped at 256, and -3 or "abc" gives
  // 0. HOME becomes 0 when it is missing or outside the clock count, or -1 when there are no
  // clocks.
  struct Case {
    const char* text;
    int drawSize, skyband, sort, opacity, clocks, home;
  } cases[] = {
      {"[TZ]\nDRAWSIZE=80\nSKYBAND=7\n", 100, 0, 1, 255, 0, -1},
      {"[TZ]\nDRAWSIZE=75\nSKYBAND=-1\nSORT=9\n", 75, 0, 1, 255, 0, -1},
      {"[TZ]\nDRAWSIZE=134x\nSKYBAND=2\nSORT=4\nOPAQUE=511\n", 134, 2, 4, 255, 0, -1},
      {"[TZ]\nOPAQUE=-1\nSORT=0\nCLOCKS=300\n", 100, 1, 0, 255, 256, 0},
      {"[TZ]\nOPAQUE=64.9\nCLOCKS=-3\nHOME=2\n", 100, 1, 1, 64, 0, -1},
      {"[TZ]\nCLOCKS=2\nHOME=5\n", 100, 1, 1, 255, 2, 0},
      {"[TZ]\nCLOCKS=2\nHOME=1\n", 100, 1, 1, 255, 2, 1},
      {"[TZ]\nCLOCKS=abc\nHOME=-1\n", 100, 1, 1, 255, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Settings s = ReadText(c.text);
    EXPECT_EQ(s.drawSize, c.drawSize);
    EXPECT_EQ(s.skyband, c.skyband);
    EXPECT_EQ(s.sort, c.sort);
    EXPECT_EQ(s.opacity, c.opacity);
    EXPECT_EQ(static_cast<int>(s.clocks.size()), c.clocks);
    EXPECT_EQ(s.home, c.home);
  }
}

TEST(Settings, ClockKeysBelongToTheirPosition) {
  const Settings s = ReadText(
      "[TZ]\nCLOCKS=3\nLAT2=100.5\nLNG2=-7\nELEV2=-12.9\nZONE2=Asia/Tokyo\nNAME2=Third\n"
      "ELEV0=99.99\nLAT3=1\nFTPPORT=70000\nFTPFOLDER=\n");
  // Only LAT, LNG, ELEV, ZONE and NAME with an index below CLOCKS are read, so LAT3 is ignored.
  // ELEV2=-12.9 becomes -12 and ELEV0=99.99 becomes 99, both truncated toward zero. FTPPORT=70000
  // falls back to 21. An empty FTPFOLDER stays empty instead of taking its default of pub.
  ASSERT_EQ(s.clocks.size(), 3u);
  EXPECT_EQ(s.clocks[2], (KvPlace{100.5, -7, -12, "Asia/Tokyo", "Third"}));
  EXPECT_EQ(s.clocks[0].Elev, 99);
  EXPECT_EQ(s.clocks[1], (KvPlace{0, 0, 0, "Europe/London", ""}));  // every key missing: the defaults
  EXPECT_EQ(s.ftpPort, 21);
  EXPECT_EQ(s.ftpFolder, "");
}

// A file cut short anywhere (a full disk, a copy interrupted) still loads,
// and what the next save writes is complete: read again it gives the same.
TEST(Settings, TruncatedAtAnyByte) {
  const std::string full = BytesOf(Sample());
  // Every length from 0 to the full size is tried, so odd lengths split a UTF-16 unit and cut a
  // key or value in half. Whatever is loaded must write bytes that read back the same.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    const Settings loaded = ReadBytes(full.substr(0, n));
    const std::string saved = BytesOf(loaded);
    ASSERT_EQ(ReadBytes(saved), loaded) << "cut at byte " << n;
    // substr(2) drops the byte-order mark so that only the key's own UTF-16 bytes are searched
    // for. HELPURL is near the end of the file, so finding it shows the whole key set is written
    // even when the input was cut before it.
    ASSERT_NE(saved.find(Utf16File(u"HELPURL=").substr(2)), std::string::npos);
  }
  Settings expected = Sample();
  expected.clocks[0].Lat = 185431;
  // The uncut bytes read exactly like a load of the saved file.
  EXPECT_EQ(ReadBytes(full), expected);
}

TEST(Settings, FailedSaveKeepsTheOldFile) {
  const fs::path folder = fs::path(HORAVEL_BINARY_DIR) / "settings-fail-test";
  fs::remove_all(folder);
  // A directory at the settings path cannot be replaced by a file, so the save must fail.
  fs::create_directories(folder / "tz.ini");  // a folder cannot be replaced by the file
  std::ofstream(folder / "tz.ini" / "keep") << "x";
  std::string error;
  EXPECT_FALSE(Sample().Save(folder / "tz.ini", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::exists(folder / "tz.ini" / "keep"));
  // The folder holds only the tz.ini directory, so no other file is left beside it after the
  // failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left
  fs::remove_all(folder);
}

// What a file at the settings path is found to be: an empty file or the
// byte-order mark alone holds nothing to keep; content without the section,
// a folder or a pipe is unreadable (and the pipe is never waited on).
TEST(Settings, StatesOfTheFileFound) {
  const fs::path folder = fs::path(HORAVEL_BINARY_DIR) / "settings-state-test";
  fs::remove_all(folder);
  fs::create_directories(folder / "folder.ini");
  const auto write = [&](const char* name, std::string_view bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  std::string sampleBytes;
  {
    KvInifile sample("unused.ini", Settings::kSection);
    Sample().Write(sample);
    sampleBytes = sample.Bytes();
  }
  // An empty file, a file holding only the byte-order mark, or one holding the mark followed by
  // CR, LF and a blank all count as Empty. Text without the [TZ] section and a directory count as
  // Unreadable.
  const std::vector<std::pair<fs::path, SettingsFileState>> cases = {
      {folder / "missing.ini", SettingsFileState::Missing},
      {write("empty.ini", ""), SettingsFileState::Empty},
      {write("bom.ini", "\xFF\xFE"), SettingsFileState::Empty},
      {write("blank.ini", "\xFF\xFE\r\0\n\0 \0"), SettingsFileState::Empty},
      {write("settings.ini", sampleBytes), SettingsFileState::Read},
      {write("garbage.ini", "\x01\x02 not a settings file"), SettingsFileState::Unreadable},
      {folder / "folder.ini", SettingsFileState::Unreadable},
  };
  for (const auto& [path, state] : cases) {
    KvInifile file(path, Settings::kSection);
    file.Load();
    EXPECT_EQ(StateOf(file), state) << path.filename();
  }
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0600), 0);
  KvInifile pipe(folder / "pipe.ini", Settings::kSection);
  EXPECT_FALSE(pipe.Load());
  EXPECT_EQ(pipe.LoadFailure(), ReadFailure::NotAFile);
  EXPECT_EQ(StateOf(pipe), SettingsFileState::Unreadable);
#endif
  fs::remove_all(folder);
}

TEST(Settings, AnUnreadableFileIsMovedAsideUnderAFreeName) {
  const fs::path folder = fs::path(HORAVEL_BINARY_DIR) / "settings-aside-test";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path path = folder / "tz.ini";
  // Each round writes the name it expects as the file's content. The first move takes the plain
  // .unreadable suffix, and later ones add .1, then .2, because earlier names are taken.
  for (const char* expected : {"tz.ini.unreadable", "tz.ini.unreadable.1", "tz.ini.unreadable.2"}) {
    std::ofstream(path) << expected;
    std::string error;
    const fs::path aside = MoveSettingsAside(path, error);
    EXPECT_EQ(aside.filename(), expected) << error;
    EXPECT_FALSE(fs::exists(path));
    std::ifstream in(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  }
  fs::remove_all(folder);
}

#ifndef _WIN32
// A settings file kept elsewhere and linked in stays where it is: the save
// replaces the link's target (atomically there), and the link stays a link.
TEST(Settings, SavingWritesThroughASymbolicLink) {
  const fs::path folder = fs::path(HORAVEL_BINARY_DIR) / "settings-link-test";
  fs::remove_all(folder);
  fs::create_directories(folder / "elsewhere");
  std::ofstream(folder / "elsewhere" / "real.ini") << "old";
  // The link target is relative, so it is resolved from the link's own folder.
  fs::create_symlink("elsewhere/real.ini", folder / "tz.ini");
  std::string error;
  ASSERT_TRUE(Sample().Save(folder / "tz.ini", error)) << error;
  EXPECT_TRUE(fs::is_symlink(folder / "tz.ini"));
  // The target is read directly and through the link, and both must give the saved values.
  const Settings saved = Settings::Load(folder / "elsewhere" / "real.ini");
  EXPECT_EQ(saved.x, Sample().x);
  EXPECT_EQ(saved.clocks.size(), Sample().clocks.size());
  EXPECT_EQ(Settings::Load(folder / "tz.ini"), saved);
  fs::remove_all(folder);
}
#endif

}  // namespace
}  // namespace horavel
