// The update server as typed in the Zoneinfo Updates dialog or given to
// horavel-cli update --url, read into its parts, written back, and kept in the
// settings.
#include "app/update/update_server.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

constexpr auto kFtp = UpdateScheme::Ftp;
constexpr auto kHttps = UpdateScheme::Https;
constexpr auto kHttp = UpdateScheme::Http;

TEST(UpdateServer, TypedFormsReadIntoTheirParts) {
  struct Case {
    const char* typed;
    UpdateScheme scheme;
    const char* host;
    int port;
    const char* folder;
    const char* file;
  } cases[] = {
      {"ftp.example.org", kFtp, "ftp.example.org", 21, "pub", ""},
      {"  ftp.example.org  ", kFtp, "ftp.example.org", 21, "pub", ""},
      {"127.0.0.1:2121", kFtp, "127.0.0.1", 2121, "pub", ""},
      {"ftp://ftp.iana.org/tz/releases", kFtp, "ftp.iana.org", 21, "tz/releases", ""},
      {"ftp://127.0.0.1:2121/tz/", kFtp, "127.0.0.1", 2121, "tz", ""},
      {"ftp://mirror.example.org", kFtp, "mirror.example.org", 21, "pub", ""},
      {"ftp://mirror.example.org/", kFtp, "mirror.example.org", 21, "", ""},
      {"ftp://mirror.example.org/tz/tzdata-latest.tar.gz", kFtp, "mirror.example.org", 21, "tz",
       "tzdata-latest.tar.gz"},
      {"https://data.iana.org/time-zones/releases/", kHttps, "data.iana.org", 443, "time-zones/releases", ""},
      {"HTTPS://data.iana.org/time-zones/tzdata-latest.tar.gz", kHttps, "data.iana.org", 443, "time-zones",
       "tzdata-latest.tar.gz"},
      {"https://mirror.example.org:8443", kHttps, "mirror.example.org", 8443, "", ""},
      {"https://mirror.example.org/latest.tar.gz", kHttps, "mirror.example.org", 443, "", "latest.tar.gz"},
      {"http://127.0.0.1:8000/releases", kHttp, "127.0.0.1", 8000, "releases", ""},
      {"http://localhost/tzdata-latest.tar.gz", kHttp, "localhost", 80, "", "tzdata-latest.tar.gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    UpdateSource config;
    // A password set beforehand must come through the read untouched.
    config.password = "me@example.org";
    std::string error;
    ASSERT_TRUE(ReadUpdateServer(c.typed, config, error)) << error;
    EXPECT_EQ(config.scheme, c.scheme);
    EXPECT_EQ(config.host, c.host);
    EXPECT_EQ(config.port, c.port);
    EXPECT_EQ(config.folder, c.folder);
    EXPECT_EQ(config.file, c.file);
    EXPECT_EQ(config.password, "me@example.org");
    // Written back, it reads the same.
    UpdateSource again;
    again.password = config.password;
    // again gets the same password first, so the equality below holds whether or not the text
    // carries one.
    ASSERT_TRUE(ReadUpdateServer(UpdateServerText(config), again, error));
    EXPECT_EQ(again, config) << UpdateServerText(config);
    if (std::string_view(c.typed).starts_with("https://data.iana.org/time-zones/r")) {
      EXPECT_EQ(UpdateServerText(config), c.typed);  // a web folder keeps its closing slash
    }
  }
}

TEST(UpdateServer, EmptyClearsAndBadFormsChangeNothing) {
  UpdateSource config{"ftp.example.org", 2121, "tz", "anonymous@"};
  std::string error;
  for (const char* bad : {"http://example.org/tz", "gopher://example.org/", "file:///etc", "host:0", "host:70000", "host:21x", "ftp://:21/x", "a b",
                          "host;rm -rf"}) {
    SCOPED_TRACE(bad);
    error.clear();
    // A refused form must fill error and leave the previous host and port as they were.
    EXPECT_FALSE(ReadUpdateServer(bad, config, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(config.host, "ftp.example.org");
    EXPECT_EQ(config.port, 2121);
  }
  // An empty text is accepted and clears the server, and a cleared source writes back as empty
  // text.
  EXPECT_TRUE(ReadUpdateServer("", config, error));
  EXPECT_TRUE(config.host.empty());
  EXPECT_EQ(UpdateServerText(config), "");
}

// A folder on an FTP server stays in the FTP keys that older readers know;
// anything else goes whole into UPDATEURL, and FTPHOST is cleared so that
// nothing asks the server the user left.
TEST(UpdateServer, KeptInTheSettingsAndReadBack) {
  for (const char* typed : {"ftp://127.0.0.1:2121/tz", "https://data.example.org/time-zones/releases/",
                            "https://data.example.org/tzdata-latest.tar.gz", "ftp://h.example.org/tz/x.tar.gz", ""}) {
    SCOPED_TRACE(typed);
    Settings settings;
    // Both keys start filled, so the test sees which one StoreUpdateServer clears.
    settings.ftpHost = "old.example.org";
    settings.updateUrl = "https://old.example.org/";
    UpdateSource source;
    std::string error;
    ASSERT_TRUE(ReadUpdateServer(typed, source, error)) << error;
    StoreUpdateServer(source, settings);
    const bool ftpFolder = std::string_view(typed).starts_with("ftp://") && !std::string_view(typed).ends_with(".gz");
    EXPECT_EQ(settings.updateUrl.empty(), ftpFolder || !*typed);
    EXPECT_EQ(settings.ftpHost.empty(), !ftpFolder);
    std::string problem;
    // Whichever key was used, reading the settings back gives the same source with no problem
    // reported.
    EXPECT_EQ(UpdateServer(settings, &problem), source);
    EXPECT_EQ(problem, "");
  }
  Settings settings;
  settings.ftpHost = "ftp.example.org";
  settings.updateUrl = "https://a b/";
  std::string problem;
  // An UPDATEURL that cannot be read wins over a valid FTPHOST. The result has no host, and the
  // problem quotes the key and its value.
  EXPECT_EQ(UpdateServer(settings, &problem).host, "");
  EXPECT_NE(problem.find("UPDATEURL \"https://a b/\" cannot be read"), std::string::npos) << problem;
}

}  // namespace
}  // namespace horavel
