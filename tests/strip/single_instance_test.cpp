// One strip per data folder: a later claim asks the first to restore; other
// data folders do not see each other; a lock left by a dead process is
// taken over.
#include "app/strip/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/gui_application.h"

namespace horavel {
namespace {

using Role = SingleInstance::Role;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    ASSERT_TRUE(root.isValid());
  }
  std::filesystem::path Folder(const char* name) const {
    return std::filesystem::path(root.path().toStdString()) / name;
  }
  QTemporaryDir root;
};

TEST_F(SingleInstanceTest, ASecondClaimAsksTheFirstToRestore) {
  SingleInstance first(Folder("a"));
  QString error;
  ASSERT_EQ(first.Claim(error), Role::First) << error.toStdString();
  QSignalSpy restore(&first, &SingleInstance::RestoreRequested);

  SingleInstance second(Folder("a"));
  EXPECT_EQ(second.Claim(error), Role::Second);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(restore.wait(3000));
  EXPECT_EQ(restore.count(), 1);
}

TEST_F(SingleInstanceTest, OtherDataFoldersRunSideBySide) {
  EXPECT_NE(SingleInstance::ServerName(Folder("a")), SingleInstance::ServerName(Folder("b")));
  EXPECT_EQ(SingleInstance::ServerName(Folder("a")), SingleInstance::ServerName(Folder("b/../a")));
  EXPECT_TRUE(SingleInstance::ServerName(Folder("a")).startsWith("QuillonInc-HRV-"));
  SingleInstance a(Folder("a")), b(Folder("b"));
  QString error;
  EXPECT_EQ(a.Claim(error), Role::First);
  EXPECT_EQ(b.Claim(error), Role::First);
}

TEST_F(SingleInstanceTest, ALockAndSocketLeftByADeadProgramAreReplaced) {
  const std::filesystem::path folder = Folder("a");
  QDir().mkpath(QString::fromStdString(folder.string()));
  // A lock file naming a process that no longer runs, as kill -9 leaves it.
  QFile stale(QString::fromStdString((folder / ".horavel.lock").string()));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("999999\nhoravel\n\n");
  stale.close();
  // And the socket file of the dead program.
  QLocalServer leftOver;
  ASSERT_TRUE(leftOver.listen(SingleInstance::ServerName(folder)));

  SingleInstance next(folder);
  QString error;
  EXPECT_EQ(next.Claim(error), Role::First);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

}  // namespace
}  // namespace horavel
