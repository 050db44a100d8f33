// The XDG autostart entry: where it goes, how the executable is quoted, and
// writing and removing it.
#include "app/strip/autostart.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace horavel {
namespace {

// Inside the quotes, $ and " get a backslash, and then every backslash is doubled by the entry's
// string escaping, so $ becomes \\$ in the file; % is doubled to %%. A space needs only the
// surrounding quotes.
TEST(Autostart, ExecQuotesThePathForTheDesktopEntryFormat) {
  struct Case {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/horavel", "Exec=\"/usr/bin/horavel\"\n"},
      {"/opt/my clocks/horavel", "Exec=\"/opt/my clocks/horavel\"\n"},
      {"/home/a$b/100%/x\"y", "Exec=\"/home/a\\\\$b/100%%/x\\\\\"y\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string text = AutostartEntryText(c.path);
    EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    // Every entry must begin with the [Desktop Entry] group line and declare Type=Application.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
  }
}

TEST(Autostart, EntryIsWrittenUnderTheConfigHomeAndRemoved) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  // XDG_CONFIG_HOME is pointed at a temporary folder so the entry lands there. The old value is
  // saved and put back at the end.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const std::filesystem::path entry = AutostartEntryPath();
  EXPECT_EQ(entry, std::filesystem::path(config.path().toStdString()) / "autostart" / "horavel.desktop");

  std::string error;
  ASSERT_TRUE(WriteAutostartEntry("/usr/bin/horavel", error)) << error;
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), AutostartEntryText("/usr/bin/horavel"));
  ASSERT_TRUE(RemoveAutostartEntry(error)) << error;
  EXPECT_FALSE(std::filesystem::exists(entry));
  // A second removal finds no entry and still reports success.
  EXPECT_TRUE(RemoveAutostartEntry(error)) << "removing an absent entry is no failure";
  qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
}  // namespace horavel
