#include "app/clock/label_time.h"

#include <QTime>
#include <cmath>

namespace horavel {

namespace {

// Days since the epoch of the wall time's local date.
long long LocalDay(KvTime wall) {
  return static_cast<long long>(std::floor(wall.Value / KvTime::UnitsPerDay));
}

// The locale's short time form without seconds: some locales' short form
// keeps them ("h:mm:ss a" is none of the common ones, but a custom one can).
QString MinuteFormat(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  format.remove(QStringLiteral(":ss")).remove(QStringLiteral(":s"));
  return format;
}

}  // namespace

QString LabelTimeText(KvTime wall, const QLocale& locale) {
  // Weekdays from KvTime (0 = Sunday) to Qt's (1 = Monday ... 7 = Sunday).
  const int weekday = wall.DayOfWeek() == 0 ? 7 : wall.DayOfWeek();
  const long long second = static_cast<long long>(std::floor(wall.TimeOfDay() / KvTime::UnitsPerSecond));
  const QTime time(static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60));
  return locale.dayName(weekday, QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(time, MinuteFormat(locale));
}

QString DayMarkText(KvTime wall, KvTime homeWall) {
  const long long days = LocalDay(wall) - LocalDay(homeWall);
  if (days == 0) return {};
  const QString sign = days > 0 ? QStringLiteral("+") : QString(QChar(0x2212));
  const long long count = days > 0 ? days : -days;
  return sign + QString::number(count) + (count == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

QString LabelTimeLine(KvTime wall, KvTime homeWall, const QLocale& locale) {
  const QString mark = DayMarkText(wall, homeWall);
  const QString time = LabelTimeText(wall, locale);
  return mark.isEmpty() ? time : time + QStringLiteral("  ") + mark;
}

}  // namespace horavel
