// The update dialog's three choices against a real FTP server on 127.0.0.1
// that offers a real release archive, with the balloons that follow.
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "tests/strip/strip_window_support.h"
#include "ui/dialogs/kvupdatetzdlg.h"

namespace horavel {
namespace {

using test::Place;

class UpdatePolicyTest : public test::StripWindowTest {
 protected:
  void SetUp() override {
    StripWindowTest::SetUp();
    if (IsSkipped()) return;
    const QString archive = HORAVEL_SHARED_DATA "/tz-archives/tzdata2026c.tar.gz";
    if (!QFile::exists(archive)) GTEST_SKIP() << "the shared data's tz-archives are missing";
    ASSERT_TRUE(serverRoot.isValid());
    QDir(serverRoot.path()).mkpath("pub");
    ASSERT_TRUE(QFile::copy(archive, serverRoot.path() + "/pub/tzdata2026c.tar.gz"));
    passwordLog = serverRoot.path() + "/passwords.log";
    server.start("/usr/bin/python3", {HORAVEL_SOURCE_DIR "/tests/update/ftp_server.py", serverRoot.path(),
                                      "--password-log", passwordLog});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "the FTP server did not start";
    port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    server.terminate();
    server.waitForFinished(5000);
    StripWindowTest::TearDown();
  }

  TMainWindow& StartWithServer(int serverPort) {
    Settings s = WithClocks({Place("Oslo", 59.9, 10.75, "Europe/Oslo")});
    s.ftpHost = "127.0.0.1";
    s.ftpPort = serverPort;
    return Start(s);
  }

  // Answers the dialog the menu opens with one of its choices, then OK.
  void Choose(TMainWindow& w, int choice) {
    QTimer::singleShot(0, [choice] {
      auto* dialog = qobject_cast<TKvUpdateTzDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      QRadioButton* buttons[] = {dialog->RadioButton1, dialog->RadioButton2, dialog->RadioButton3};
      buttons[choice - 1]->click();
      dialog->OKBtn->click();
    });
    w.UpdateTimezonesClick();
  }

  bool ServerWasContacted() const { return QFile::exists(passwordLog); }

  QTemporaryDir serverRoot;
  QString passwordLog;
  QProcess server;
  int port = 0;
};

TEST_F(UpdatePolicyTest, TheThreeChoices) {
  TMainWindow& w = StartWithServer(port);
  QSignalSpy balloons(&w, &TMainWindow::BalloonShown);
  QSignalSpy finished(&w, &TMainWindow::UpdateCheckFinished);

  // Don't install: no connection, the timer stays off.
  Choose(w, 1);
  QTest::qWait(300);
  EXPECT_FALSE(ServerWasContacted());
  EXPECT_FALSE(w.UpdateTz);
  EXPECT_FALSE(w.TZDownloadTimer->isActive());
  EXPECT_EQ(finished.count(), 0);

  // Only now: one check installs the newer release; automatic updates stay off.
  Choose(w, 2);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished[0][0].toInt(), 1);
  EXPECT_TRUE(ServerWasContacted());
  EXPECT_TRUE(std::filesystem::exists(Folder() / "tz" / "2026c" / "europe"));
  ASSERT_GE(balloons.count(), 1);
  EXPECT_EQ(balloons.last()[1].toString(), "Updated timezone files have been downloaded and installed");
  EXPECT_FALSE(w.UpdateTz);
  EXPECT_FALSE(w.TZDownloadTimer->isActive());
  w.SaveSettings();
  EXPECT_FALSE(Settings::Load(SettingsPath()).updateTz);

  // Now and automatically: nothing newer, said because the user asked; the
  // timer runs every six hours from now on.
  Choose(w, 3);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished[1][0].toInt(), 0);
  EXPECT_EQ(balloons.last()[1].toString(), "No new timezone files are currently available");
  EXPECT_TRUE(w.UpdateTz);
  EXPECT_TRUE(w.TZDownloadTimer->isActive());
  EXPECT_EQ(w.TZDownloadTimer->interval(), TMainWindow::kUpdateCheckMs);

  // A timer check that finds nothing new stays silent.
  const qsizetype shown = balloons.count();
  w.TZDownloadTimerTimer(true);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(balloons.count(), shown);
}

// The dialog shows the server and takes a new one typed as an ftp://
// address; with none set it says so, and a check's balloon blames no network.
TEST_F(UpdatePolicyTest, TheServerIsSetInTheDialog) {
  TMainWindow& w = Start(WithClocks({Place("Oslo", 59.9, 10.75, "Europe/Oslo")}));
  QSignalSpy balloons(&w, &TMainWindow::BalloonShown);
  QSignalSpy finished(&w, &TMainWindow::UpdateCheckFinished);
  // No server: the dialog says so; "only now" then fails honestly.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TKvUpdateTzDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ServerEdit->text().isEmpty());
    EXPECT_TRUE(dialog->ServerNote->isVisible());
    ASSERT_NE(dialog->ServerEdit->completer(), nullptr);
    dialog->RadioButton2->click();
    dialog->OKBtn->click();
  });
  w.UpdateTimezonesClick();
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(finished[0][0].toInt(), -1);
  EXPECT_EQ(balloons.last()[1].toString(), "No update server is set");

  // A server typed as an address, taken without a check.
  QTimer::singleShot(0, [this] {
    auto* dialog = qobject_cast<TKvUpdateTzDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->ServerEdit->setText(QString("ftp://127.0.0.1:%1/pub").arg(port));
    EXPECT_FALSE(dialog->ServerNote->isVisible());
    dialog->RadioButton1->click();
    dialog->OKBtn->click();
  });
  w.UpdateTimezonesClick();
  w.SaveSettings();
  const Settings saved = Settings::Load(SettingsPath());
  EXPECT_EQ(saved.ftpHost, "127.0.0.1");
  EXPECT_EQ(saved.ftpPort, port);
  EXPECT_EQ(saved.ftpFolder, "pub");
  EXPECT_FALSE(ServerWasContacted());
}

TEST_F(UpdatePolicyTest, AServerThatCannotBeReachedIsReported) {
  server.terminate();
  server.waitForFinished(5000);  // nothing listens on the port any more
  TMainWindow& w = StartWithServer(port);
  QSignalSpy balloons(&w, &TMainWindow::BalloonShown);
  QSignalSpy finished(&w, &TMainWindow::UpdateCheckFinished);
  Choose(w, 2);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished[0][0].toInt(), -1);
  ASSERT_EQ(balloons.count(), 1);
  EXPECT_EQ(balloons[0][1].toString(),
            "The programme was unable to access the internet to check for updates");
  EXPECT_TRUE(w.isVisible());  // and the strip goes on
}

}  // namespace
}  // namespace horavel
