// Texture pixels from bitmap files and Qt resources. The fixture
// (fixtures/asymmetric-3x2.bmp) was written byte by byte from the format's
// description: a 40-byte information header, 24 bits a pixel, rows bottom
// first, each pixel blue, green, red, each row padded from 9 to 12 bytes.
#include "ui/gl/file_texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/gui_application.h"

namespace horavel {
namespace {

// The fixture is read from the source tree, so the test needs no copy in the build folder.
const std::filesystem::path kFixture =
    std::filesystem::path(HORAVEL_SOURCE_DIR) / "tests/gl/fixtures/asymmetric-3x2.bmp";
// The same bytes compiled into the Qt resources, so file and resource loaders can be compared.
const QString kResource = QStringLiteral(":/fixtures/asymmetric-3x2.bmp");

// The fixture's pixels as the loaders give them: top row first (red, green,
// blue), then the bottom row.
const std::vector<unsigned char> kTopRowFirst = {255, 0,  0,  0,  255, 0,  0,  0,  255,
                                                 10,  20, 30, 40, 50,  60, 70, 80, 90};

// Appends 255 after each red, green, blue triple: the 18 fixture bytes become 24.
std::vector<unsigned char> WithAlpha(const std::vector<unsigned char>& rgb) {
  std::vector<unsigned char> rgba;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return rgba;
}

// Reads the whole file as raw bytes; the braced {} is the end-of-stream iterator.
std::string FixtureBytes() {
  std::ifstream in(kFixture, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes value little-endian at byte offset at, the order the header fields use; for example -2
// becomes FE FF FF FF.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileTexture, FileAndResourceGiveTheRowsTopFirstAsRedGreenBlue) {
  test::GuiApplication();
  QTemporaryDir folder;
  // The same pixels stored top row first (a negative height).
  std::string topDown = FixtureBytes();
  // 78 bytes: a 14-byte file header, the 40-byte information header, and two 12-byte rows.
  ASSERT_EQ(topDown.size(), 78u);
  // Offset 22 (14 + 8) is the height; a negative height marks the rows as stored top first.
  Put32(topDown, 22, static_cast<std::uint32_t>(-2));
  // Swaps the two 12-byte rows: bytes 54..65 held the bottom row and 66..77 the top row, so the
  // top row now comes first.
  topDown = topDown.substr(0, 54) + topDown.substr(66, 12) + topDown.substr(54, 12);
  const std::filesystem::path topDownFile = folder.filePath("top-down.bmp").toStdString();
  Write(topDownFile, topDown);

  using Loader = std::function<std::unique_ptr<BMPTexture>(bool, std::string*)>;
  // Four sources that must all give the same pixels, each with and without alpha.
  const std::pair<const char*, Loader> sources[] = {
      {"file", [](bool alpha, std::string* error) { return LoadBMPTexture(kFixture, alpha, error); }},
      {"resource",
       [](bool alpha, std::string* error) { return LoadResourceTexture(kResource, alpha, error); }},
      {"resource without :/",
       [](bool alpha, std::string* error) { return LoadResourceTexture(kResource.mid(2), alpha, error); }},
      {"top-down file",
       [&](bool alpha, std::string* error) { return LoadBMPTexture(topDownFile, alpha, error); }},
  };
  for (const auto& [name, load] : sources) {
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(std::string(name) + (alpha ? ", alpha" : ""));
      std::string error;
      const auto texture = load(alpha, &error);
      ASSERT_NE(texture, nullptr) << error;
      EXPECT_EQ(texture->Width, 3);
      EXPECT_EQ(texture->Height, 2);
      EXPECT_EQ(texture->Components, alpha ? 4 : 3);
      EXPECT_EQ(texture->Format, alpha ? GL_RGBA : GL_RGB);
      EXPECT_EQ(texture->Type, GL_UNSIGNED_BYTE);
      // Whatever the stored order, every loader yields the top row first.
      EXPECT_EQ(texture->Pixels, alpha ? WithAlpha(kTopRowFirst) : kTopRowFirst);
    }
  }
}

TEST(FileTexture, ABadFileGivesNoneAndSaysWhyBeforeReservingWhatItClaims) {
  test::GuiApplication();
  QTemporaryDir folder;
  const std::string fixture = FixtureBytes();
  // The fixture with 32-bit fields of its headers changed: {offset, value}.
  auto patched = [&](std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields) {
    std::string bytes = fixture;
    for (const auto& [at, value] : fields) Put32(bytes, at, value);
    return bytes;
  };
  // Byte 28 is the bit count; compression 1 with 8 bits is the format's run-length encoding.
  std::string runLength = patched({{18, 30000}, {22, 30000}, {30, 1}});  // 8 bits, run-length compressed
  runLength[28] = 8;
  struct Row {
    const char* name;
    std::string bytes;  // none: the path is a folder
    const char* why;
  };
  // The 70-byte cut keeps the header, the bottom row and 4 bytes of the top row; the 75-byte cut
  // keeps all 9 pixel bytes of the top row but not its 3 padding bytes, and both are rejected. An
  // offset of 5000 points past the 78-byte file.
  const Row rows[] = {
      {"not a bitmap", "GIF89a and so on, long enough to have a header", "is not a bitmap file"},
      {"100000 x 100000 pixels", patched({{18, 100000}, {22, 100000}}),
       "claims 100000 x 100000 pixels, more than is taken"},
      {"4000 x 4000 pixels in 78 bytes", patched({{18, 4000}, {22, 4000}}),
       "claims 4000 x 4000 pixels, more than the file holds"},
      {"run-length, 30000 x 30000", runLength, "claims 30000 x 30000 pixels, more than is taken"},
      {"cut short in the top row", fixture.substr(0, 70), "claims 3 x 2 pixels, more than the file holds"},
      {"without the top row's padding", fixture.substr(0, 75),
       "claims 3 x 2 pixels, more than the file holds"},
      {"no width", patched({{18, 0}}), "holds no pixels"},
      {"pixels beyond the end", patched({{10, 5000}}), "has its pixels outside the file"},
      {"a folder", "", "is not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case gets its own file, named after the case.
    std::filesystem::path path = folder.filePath(row.name).toStdString();
    if (row.bytes.empty()) {
      std::filesystem::create_directory(path);
    } else {
      Write(path, row.bytes);
    }
    std::string error;
    // Alpha is requested, yet each case still fails with the message for its header or size.
    EXPECT_EQ(LoadBMPTexture(path, true, &error), nullptr);
    EXPECT_EQ(error, path.string() + " " + row.why);
  }
  std::string error;
  // A missing path reports "does not exist", which differs from the folder case above.
  EXPECT_EQ(LoadBMPTexture(folder.filePath("missing.bmp").toStdString(), false, &error), nullptr);
  EXPECT_EQ(error, folder.filePath("missing.bmp").toStdString() + " does not exist");
  EXPECT_EQ(LoadResourceTexture(QStringLiteral(":/fixtures/missing.bmp"), false, &error), nullptr);
  EXPECT_EQ(error, "resource :/fixtures/missing.bmp does not exist");
}

}  // namespace
}  // namespace horavel
