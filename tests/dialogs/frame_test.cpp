// The dialog frame's conversions, the help addresses and the buttons that
// open them, and the About and update dialogs.
#include <gtest/gtest.h>

#include <QApplication>

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "tests/support/gui_application.h"
#include "ui/dialogs/datetime_conversion.h"
#include "ui/dialogs/help_pages.h"
#include "ui/dialogs/kvaboutdlg.h"
#include "ui/dialogs/kvupdatetzdlg.h"

namespace horavel {
namespace {

// Day values count from midnight at the start of 1899-12-30. The whole part picks the day and the
// fraction runs forward from that midnight even for negative values, so noon on 1899-12-29 is
// -1.5, not -0.5, and 18:00 on 1899-12-28 is -2.75.
TEST(DateTimeConversion, CountsDaysFromTheEndOf1899WithTheTimeOfDayForward) {
  struct Case {
    int year, month;
    double day;
    double dateTime;
  } cases[] = {
      {1899, 12, 30.0, 0.0}, {1899, 12, 29.5, -1.5},  {1899, 12, 29.0, -1.0},    {1899, 12, 28.75, -2.75},
      {1900, 1, 1.25, 2.25}, {2000, 1, 1.5, 36526.5}, {1600, 3, 1.0, -109511.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    const KvTime t = KvTime::FromDate(c.year, c.month, c.day);
    EXPECT_NEAR(KvTimeToDateTime(t), c.dateTime, 1e-9);
    EXPECT_NEAR(DateTimeToKvTime(c.dateTime).Value, t.Value, 1e-6);
    // The date comes from the day value and the time of day from its fraction, for example 0.25
    // day gives 21600000 ms.
    const QDateTime shown = DateTimeToQDateTime(c.dateTime);
    EXPECT_EQ(shown.date(), QDate(c.year, c.month, static_cast<int>(c.day)));
    EXPECT_EQ(shown.time().msecsSinceStartOfDay(), qRound((c.day - static_cast<int>(c.day)) * 86400000.0));
    EXPECT_NEAR(QDateTimeToDateTime(shown), c.dateTime, 1e-9);
  }
}

TEST(DateTimeConversion, HintTextHasDayDateAndTimeButNoZone) {
  test::GuiApplication();
  // The current default locale is saved and restored afterwards, so later tests don't format in
  // German.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(FormatDayDateTime(KvTime::FromDateTime(2024, 3, 5, 13, 4, 5.4)), "Tue 3/5/24  1:04:05 PM");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatDayDateTime(KvTime::FromDateTime(2024, 3, 5, 13, 4, 5)), "Di. 05.03.24  13:04:05");
  QLocale::setDefault(saved);
}

class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    // Each URL the code would open is recorded, so no browser is launched; TearDown clears the
    // opener and the help base so later tests get the defaults.
    SetUrlOpener([this](const QUrl& url) { opened.push_back(url); });
  }
  void TearDown() override {
    SetUrlOpener({});
    SetHelpBase({});
  }
  std::vector<QUrl> opened;
};

TEST_F(HelpPages, ASetBaseAddressPrefixesThePaths) {
  SetHelpBase("https://help.example.org/");
  EXPECT_EQ(HelpPageUrl(kHelpAddClock).toString(),
            "https://help.example.org/horavel/help/add-clock-location");
  EXPECT_EQ(HelpPageUrl(kHelpMain).toString(), "https://help.example.org/horavel/help");
  EXPECT_EQ(WebSiteUrl().toString(), "https://help.example.org/");
}

TEST_F(HelpPages, WithoutABaseTheInstalledPagesAreOpened) {
  ASSERT_FALSE(InstalledHelpFolder().isEmpty()) << "the help pages are missing from share/horavel/help";
  for (const char* path : {kHelpMain, kHelpAddClock, kHelpEditClock, kHelpExplore, kHelpAutoUpdates}) {
    SCOPED_TRACE(path);
    const QUrl url = HelpPageUrl(path);
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    // mid(8) drops the path's first eight characters, so the installed file must end with the rest
    // of the page path followed by /index.html.
    EXPECT_TRUE(url.toLocalFile().endsWith(QString(path).mid(8) + "/index.html"));
  }
}

TEST_F(HelpPages, AboutBoxOpensTheWebSiteAndTheMainHelpPage) {
  SetHelpBase("http://127.0.0.1:9");
  TKvAboutDlg1 about;
  EXPECT_TRUE(about.CancelBtn->isHidden());
  EXPECT_FALSE(about.HelpBtn->isHidden());
  // Emitting linkActivated acts like a click on the label's link, which opens the web-site
  // address.
  emit about.Label8->linkActivated("#");
  QTest::mouseClick(about.HelpBtn, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2u);
  // The base was set without a trailing slash, and the web-site address gains one, while the help
  // page is appended as horavel/help.
  EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:9/");
  EXPECT_EQ(opened[1].toString(), "http://127.0.0.1:9/horavel/help");
}

TEST_F(HelpPages, UpdateDialogOffersThreeChoicesAndItsOwnHelpPage) {
  SetHelpBase("http://127.0.0.1:9");
  TKvUpdateTzDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Zoneinfo Updates");
  EXPECT_EQ(dialog.RadioButton1->text(), "Don't install any zoneinfo data updates");
  dialog.RadioButton1->setChecked(true);
  dialog.RadioButton3->setChecked(true);
  // Checking RadioButton3 unchecked RadioButton1, so the choices are exclusive.
  EXPECT_FALSE(dialog.RadioButton1->isChecked());  // one choice at a time
  QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:9/horavel/help/auto-updates");
}

// With no program to open a web page, the user is told where the page is.
TEST(HelpPagesWithoutABrowser, SayWhereThePageIs) {
  test::GuiApplication();
  const QByteArray path = qgetenv("PATH");
  // A PATH that names no existing folder leaves no program to open the page, and PATH is restored
  // right after the call so later tests are unaffected.
  qputenv("PATH", "/nonexistent");  // no xdg-open, no browser
  OpenHelpPage(kHelpAddClock);
  qputenv("PATH", path);
  QMessageBox* box = nullptr;
  // The message is found by its object name among the top-level windows, and its text must quote
  // the page's display URL.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "NoBrowserMessage") box = qobject_cast<QMessageBox*>(widget);
  }
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(HelpPageUrl(kHelpAddClock).toDisplayString())) << box->text().toStdString();
  box->close();
}

}  // namespace
}  // namespace horavel
