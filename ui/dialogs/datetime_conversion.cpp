/*
 * Converts between KvTime and the day-count date, and between that day count and Qt's zone-less
 * QDateTime, then builds locale texts from wall-clock readings. Every formatter goes KvTime, then
 * day count, then QDateTime, so the before-epoch rule is applied by the first pair and undone by
 * the Qt pair. The Qt pair reads the fraction as a time of day by its magnitude.
 */
#include "ui/dialogs/datetime_conversion.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace horavel {

namespace {

// A function-local static, so the epoch is built on first use rather than during static
// initialisation.
const KvTime& DateTimeEpoch() {
  static const KvTime epoch = KvTime::FromDate(1899, 12, 30.0);
  return epoch;
}

constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

// The difference from the epoch is a plain signed day offset, which is mirrored when negative. For
// 1899-12-29 12:00, x is -0.5 and floor gives -1, so the result is 2*(-1) - (-0.5) = -1.5.
double KvTimeToDateTime(KvTime t) {
  const double x = (t - DateTimeEpoch()) / KvTime::UnitsPerDay;
  return x < 0.0 ? 2.0 * std::floor(x) - x : x;
}

// Undoes that mirror: for -1.5, ceil gives -1 and 2*(-1) - (-1.5) = -0.5, half a day before the
// epoch. Whole negative numbers pass through either mirror unchanged.
KvTime DateTimeToKvTime(double dateTime) {
  const double x = dateTime < 0.0 ? 2.0 * std::ceil(dateTime) - dateTime : dateTime;
  return DateTimeEpoch() + x * KvTime::UnitsPerDay;
}

QDateTime DateTimeToQDateTime(double dateTime) {
  // trunc keeps the sign of the day part, and the fraction's magnitude is the time of day. For
  // -1.5 the day is -1 and the time is 12:00.
  const double days = std::trunc(dateTime);
  // The time of day to the millisecond; one that rounds up to midnight
  // belongs to the next day.
  qint64 ms = std::llround(std::fabs(dateTime - days) * kMillisecondsPerDay);
  qint64 day = static_cast<qint64>(days);
  // Example: 0.99999999999 rounds to 86400000 ms, so ms becomes 0 and day becomes 1, giving
  // 1899-12-31 00:00.
  if (ms >= static_cast<qint64>(kMillisecondsPerDay)) {
    ms -= static_cast<qint64>(kMillisecondsPerDay);
    day += dateTime < 0.0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(day);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// daysTo is negative before the epoch, and the time is subtracted there so the fraction still
// counts forward from midnight. 1899-12-29 12:00 gives -1 - 0.5 = -1.5.
double QDateTimeToDateTime(const QDateTime& dateTime) {
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(dateTime.date()));
  const double fraction = dateTime.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
  return days < 0.0 ? days - fraction : days + fraction;
}

QString TimeFormatWithoutZone(const QLocale& locale, QLocale::FormatType type) {
  // Removes each run of 't' letters standing as a word, together with the whitespace before it, so
  // "h:mm:ss AP t" becomes "h:mm:ss AP". The pattern is static so it is compiled only once.
  static const QRegularExpression zoneField(QStringLiteral("\\s*\\bt+\\b"));
  QString format = locale.timeFormat(type);
  format.remove(zoneField);
  return format;
}

QString FormatDayDate(KvTime wall, const QLocale& locale) {
  const QDate date = DateTimeToQDateTime(KvTimeToDateTime(wall)).date();
  return locale.toString(date, "ddd") + ' ' + locale.toString(date, QLocale::ShortFormat);
}

// The date text comes from FormatDayDate on the same wall value, and the time from this
// conversion; two blanks join them.
QString FormatDayDateTime(KvTime wall, const QLocale& locale) {
  const QDateTime value = DateTimeToQDateTime(KvTimeToDateTime(wall));
  return FormatDayDate(wall, locale) + "  " +
         locale.toString(value.time(), TimeFormatWithoutZone(locale, QLocale::LongFormat));
}

QString FormatDayDateShortTime(KvTime wall, const QLocale& locale) {
  const QDateTime value = DateTimeToQDateTime(KvTimeToDateTime(wall));
  return FormatDayDate(wall, locale) + "  " +
         locale.toString(value.time(), TimeFormatWithoutZone(locale, QLocale::ShortFormat));
}

QString FormatMonthYear(KvTime wall, const QLocale& locale) {
  return locale.toString(DateTimeToQDateTime(KvTimeToDateTime(wall)).date(), "MMMM yyyy");
}

QString FormatShortDayName(KvTime wall, const QLocale& locale) {
  return locale.toString(DateTimeToQDateTime(KvTimeToDateTime(wall)).date(), "ddd");
}

}  // namespace horavel
