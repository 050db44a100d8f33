// The time line of a clock's label: weekday and time in the locale's form,
// and the day mark against the home clock.
#include "app/clock/label_time.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

KvTime Wall(int year, int month, int day, int hour, int minute) {
  return KvTime::FromDateTime(year, month, day, hour, minute, 0);
}

TEST(LabelTime, WeekdayAndTimeInTheLocalesForm) {
  struct Case {
    const char* locale;
    KvTime wall;
    const char* text;
  } cases[] = {
      {"en_GB", Wall(2025, 1, 13, 14, 5), "Mon 14:05"},
      {"en_US", Wall(2025, 1, 13, 14, 5), "Mon 2:05\u202fPM"},
      {"en_US", Wall(2025, 1, 19, 0, 0), "Sun 12:00\u202fAM"},
      {"de_DE", Wall(2025, 1, 18, 9, 59), "Sa. 09:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const QString text = LabelTimeText(c.wall, QLocale(QString::fromLatin1(c.locale)));
    // Qt writes the space before AM and PM as a narrow no-break space or a plain one, by version.
    EXPECT_EQ(QString(text).replace(QChar(0x202f), ' ').toStdString(),
              QString::fromUtf8(c.text).replace(QChar(0x202f), ' ').toStdString());
  }
}

TEST(LabelTime, DayMarkAgainstTheHomeClock) {
  struct Case {
    KvTime wall, home;
    const char* mark;
    const char* what;
  } cases[] = {
      {Wall(2025, 1, 16, 8, 30), Wall(2025, 1, 15, 23, 30), "+1 day", "Tokyo, London home, 23:30 UT"},
      {Wall(2025, 1, 15, 21, 0), Wall(2025, 1, 15, 12, 0), "", "Tokyo, London home, noon UT"},
      {Wall(2025, 1, 15, 23, 30), Wall(2025, 1, 16, 0, 30), "\u22121 day", "an hour west over midnight"},
      {Wall(2025, 1, 16, 0, 30), Wall(2025, 1, 14, 23, 30), "+2 days", "Kiritimati, Pago Pago home"},
      {Wall(1999, 12, 31, 23, 59), Wall(2000, 1, 1, 0, 0), "\u22121 day", "across a year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DayMarkText(c.wall, c.home).toStdString(), c.mark);
  }
  EXPECT_EQ(LabelTimeLine(Wall(2025, 1, 16, 8, 30), Wall(2025, 1, 15, 23, 30), QLocale("en_GB")).toStdString(),
            "Thu 08:30  +1 day");
}

}  // namespace
}  // namespace horavel
