// The update server as typed in the Zoneinfo Updates dialog, read into the
// FTP settings and written back.
#include "app/update/update_server.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(UpdateServer, TypedFormsReadIntoHostPortAndFolder) {
  struct Case {
    const char* typed;
    const char* host;
    int port;
    const char* folder;
  } cases[] = {
      {"ftp.example.org", "ftp.example.org", 21, "pub"},
      {"  ftp.example.org  ", "ftp.example.org", 21, "pub"},
      {"127.0.0.1:2121", "127.0.0.1", 2121, "pub"},
      {"ftp://ftp.iana.org/tz/releases", "ftp.iana.org", 21, "tz/releases"},
      {"ftp://127.0.0.1:2121/tz/", "127.0.0.1", 2121, "tz"},
      {"ftp://mirror.example.org", "mirror.example.org", 21, "pub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FtpConfig config;
    config.password = "me@example.org";
    std::string error;
    ASSERT_TRUE(ReadUpdateServer(c.typed, config, error)) << error;
    EXPECT_EQ(config.host, c.host);
    EXPECT_EQ(config.port, c.port);
    EXPECT_EQ(config.folder, c.folder);
    EXPECT_EQ(config.password, "me@example.org");
    // Written back, it reads the same.
    FtpConfig again;
    ASSERT_TRUE(ReadUpdateServer(UpdateServerText(config), again, error));
    EXPECT_EQ(again.host, config.host);
    EXPECT_EQ(again.port, config.port);
    EXPECT_EQ(again.folder, config.folder);
  }
}

TEST(UpdateServer, EmptyClearsAndBadFormsChangeNothing) {
  FtpConfig config{"ftp.example.org", 2121, "tz", "anonymous@"};
  std::string error;
  for (const char* bad : {"http://example.org/tz", "host:0", "host:70000", "host:21x", "ftp://:21/x", "a b",
                          "host;rm -rf"}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(ReadUpdateServer(bad, config, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(config.host, "ftp.example.org");
    EXPECT_EQ(config.port, 2121);
  }
  EXPECT_TRUE(ReadUpdateServer("", config, error));
  EXPECT_TRUE(config.host.empty());
  EXPECT_EQ(UpdateServerText(config), "");
}

}  // namespace
}  // namespace horavel
