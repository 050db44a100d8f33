// Finding the newest release archive in a server's detailed listing.
#include "app/update/release_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horavel {
namespace {

TEST(ReleaseListing, FileNameOfListingLines) {
  struct Case {
    const char* line;
    const char* name;
    const char* source;
  };
  const Case cases[] = {
      {"-rw-r--r--   1 ftp      ftp        331086 Jul 08  2026 tzdata2026c.tar.gz", "tzdata2026c.tar.gz",
       "Unix ls -l line (pyftpdlib, vsftpd)"},
      {"drwxr-xr-x   2 ftp      ftp          4096 Jan 01 10:00 tzdata2011n.tar.gz", "tzdata2011n.tar.gz",
       "Unix directory line"},
      {"07-08-26  10:15AM               331086 tzdata2026c.tar.gz", "tzdata2026c.tar.gz", "DOS-style line"},
      {"-rw-r--r-- 1 ftp ftp 5 Jul 08 2026\ttzdata2026c.tar.gz", "tzdata2026c.tar.gz", "tab before the name"},
      {"tzdata2026c.tar.gz", "tzdata2026c.tar.gz", "a bare name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The name is taken as the last field after spaces or a tab. So ls -l, DOS-style and bare
    // lines all work, and a directory line still yields its name.
    EXPECT_EQ(ListedFileName(c.line), c.name);
  }
}

TEST(ReleaseListing, FileNamesOfIndexPageLinks) {
  struct Case {
    const char* page;
    std::vector<std::string> names;
    const char* source;
  };
  const Case cases[] = {
      {"<ul>\n<li><a href=\"tzdata2026c.tar.gz\">tzdata2026c.tar.gz</a></li>\n<li><a href=\"sub/\">sub/</a></li>",
       {"tzdata2026c.tar.gz"}, "Python's http.server (a folder's link ends in a slash)"},
      {"<a href=\"?C=N;O=D\">Name</a><a HREF='/time-zones/releases/tzdata2026c.tar.gz'>x</a>",
       {"tzdata2026c.tar.gz"}, "Apache: sort links, an absolute path, single quotes, upper case"},
      {"<a href=https://data.example.org/r/tzdata2024a.tar.gz#top>a</a> <A Href=tzdata2026c.tar.gz?x=1>",
       {"tzdata2024a.tar.gz", "tzdata2026c.tar.gz"}, "bare values, a full address, fragment and query"},
      {"<a href=\"tzdata2026c.tar.gz", {}, "a quote that never ends"},
      {"href=", {}, "nothing after the attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Only the last path segment of each href survives, with its query and fragment cut off. Links
    // ending in a slash, query-only sort links, and an unclosed quote or an empty value give no
    // name.
    EXPECT_EQ(IndexPageFileNames(c.page), c.names);
  }
}

TEST(ReleaseListing, VersionIsAReleaseName) {
  struct Case {
    const char* name;
    const char* version;  // "": not a release archive
  };
  const Case cases[] = {
      {"tzdata2026c.tar.gz", "2026c"},
      {"tzdata2011n.tar.gz", "2011n"},
      {"tzdata1996l.tar.gz", "1996l"},
      {"tzdata../../x.tar.gz", ""},
      {"tzdata2026c/..tar.gz", ""},
      {"tzdata-latest.tar.gz", ""},
      {"tzdata.tar.gz", ""},
      {"tzdata2026c.tar.gz.asc", ""},
      {"tzcode2026c.tar.gz", ""},
      {"tzdata2026c.tar.bz2", ""},
      {"tzdata2026 c.tar.gz", ""},
      {"tzdataZZZ.tar.gz", ""},
      {"tzdata2026C.tar.gz", ""},
      {"tzdata20261a.tar.gz", ""},
      {"tzdata\xc3\xa9"
       "2026.tar.gz",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A release is exactly tzdata, four digits, one or more lower-case letters and .tar.gz.
    // Anything else gives the empty string: path pieces, an upper-case or non-ASCII letter, a
    // fifth digit, or a suffix after .gz.
    EXPECT_EQ(ReleaseVersion(c.name), c.version);
  }
}

// Release names as the tz folder takes them (four digits, lower-case
// letters), in the release order: za after z; anything else is no release.
TEST(ReleaseListing, NewestInTheReleaseOrder) {
  const std::vector<std::string> lines = {
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 tzdata2011n.tar.gz",
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 tzdata2011m.tar.gz",
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 tzdata2011zz..tar.gz",  // not a release name: ignored
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 tzdata2011Z.tar.gz",    // upper case: ignored
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 tzdataZZZ.tar.gz",      // no year: ignored
      "-rw-r--r-- 1 ftp ftp 1 Jan 01 2011 README",
  };
  // The lines go through the same name extraction as ListedFileName, so the ls -l lines and README
  // need no preparation. Of the two valid names, 2011n is later than 2011m.
  EXPECT_EQ(NewestReleaseArchive(lines), "tzdata2011n.tar.gz");
  // A longer letter run comes later within a year (za after z), but the year decides first, so
  // 2010zz loses to 2011za.
  EXPECT_EQ(NewestReleaseArchive({"tzdata2011z.tar.gz", "tzdata2011za.tar.gz", "tzdata2010zz.tar.gz"}),
            "tzdata2011za.tar.gz");
  // As a plain string, tzdataZZZ would sort after the digits. It is no release name, though, so
  // 2099a wins.
  EXPECT_EQ(NewestReleaseArchive({"tzdataZZZ.tar.gz", "tzdata2099a.tar.gz"}), "tzdata2099a.tar.gz");
  EXPECT_EQ(NewestReleaseArchive({"README", "tzdata-latest.tar.gz"}), "");
  // With no valid name, or no lines at all, the result is the empty string.
  EXPECT_EQ(NewestReleaseArchive({}), "");
}

}  // namespace
}  // namespace horavel
