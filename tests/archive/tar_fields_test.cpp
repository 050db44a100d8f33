// Header fields and entry names of the tar reader. Whole archives are tested
// against GNU tar in untar_cli_test.py.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/update/entry_path.h"
#include "app/update/tar_reader.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

// Each field is passed with its exact length, NULs included, and -1 is the expected answer for a
// field the parser refuses; the size case is 12 bytes, and octal 1000 is 512.
TEST(TarFields, OctalFieldForms) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view field;
    std::int64_t value;
    const char* form;
  };
  const Case cases[] = {
      {"0000644\0"sv, 0644, "GNU tar: zero-padded, NUL-ended"},
      {"   644 \0"sv, 0644, "old tar: blank-padded"},
      {"0000644 "sv, 0644, "blank-ended, no NUL"},
      {"6 4 4\0\0\0"sv, 0644, "blanks anywhere are skipped"},
      {"00000001000\0"sv, 512, "size field"},
      {"15100101430\0"sv, 015100101430, "mtime field"},
      {"\0\0\0\0\0\0\0\0"sv, 0, "empty field"},
      {"0000648\0"sv, -1, "digit 8"},
      {"000064a\0"sv, -1, "letter"},
      {"\x80\0\0\0\0\0\0\x01"sv, -1, "GNU base-256 form is not read"},
      {"0644\0"
       "999"sv,
       0644, "bytes after the NUL are ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(ParseOctalField(c.field), c.value);
  }
}

// Names must land under root: "real" exists as a folder, and "link" is a symlink leading out of
// root.
TEST(TarFields, EntryNamesStayInsideTheFolder) {
  const fs::path root = fs::temp_directory_path() / ("horavel-entry-" + std::to_string(::getpid()));
  // Clearing first matters because create_symlink fails if "link" is still there.
  fs::remove_all(root);
  fs::create_directories(root / "real");
  fs::create_symlink(fs::temp_directory_path(), root / "link");
  struct Case {
    const char* name;
    // An empty string means root itself, as for "./".
    const char* placed;  // relative to root; nullptr: refused
  };
  const Case cases[] = {
      {"africa", "africa"},
      {"./africa", "africa"},
      {"a//b/./c", "a/b/c"},
      {"real/new/file", "real/new/file"},
      {"./", ""},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"a/..", nullptr},
      {"..\\x", nullptr},
      {"/etc/passwd", nullptr},
      {"\\x", nullptr},
      {"C:x", nullptr},
      {"link", nullptr},
      {"link/x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryPlace place = PlaceEntry(root, c.name);
    if (c.placed) {
      EXPECT_TRUE(place.Accepted()) << place.refusal;
      // When placed is empty, root is used without appending anything, because root / "" would add
      // a trailing separator and fail the comparison.
      EXPECT_EQ(place.path.lexically_normal(), (*c.placed ? root / c.placed : root).lexically_normal());
    } else {
      EXPECT_FALSE(place.Accepted());
    }
  }
  // remove_all deletes the symlink itself, not the temporary folder it points to.
  fs::remove_all(root);
}

}  // namespace
}  // namespace horavel
