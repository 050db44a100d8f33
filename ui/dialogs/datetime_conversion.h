// Between KvTime and the day-count date of the user interface: days since
// 1899-12-30 00:00 with the time of day as the fraction. Before that epoch the
// integer part counts days back and the fraction still counts forward from
// midnight, so 1899-12-29 12:00 is -1.5 (not -0.5).
#pragma once

#include <QDateTime>
#include <QLocale>

#include "engine/time/kvtime.h"

namespace horavel {

double KvTimeToDateTime(KvTime t);
KvTime DateTimeToKvTime(double dateTime);

// The day-count date as a date and time of Qt (no time zone: a wall-clock
// reading), to the millisecond; and back.
QDateTime DateTimeToQDateTime(double dateTime);
double QDateTimeToDateTime(const QDateTime& dateTime);

// Date-time texts of a wall-clock reading in a locale's forms (the user's
// unless told). The time forms leave out any time-zone field: a reading of
// another zone must not be labelled with this machine's zone.
// "ddd ddddd  tt": the short day name, short date, two blanks and long time.
QString FormatDayDateTime(KvTime wall, const QLocale& locale = QLocale());
// "ddd ddddd  t": the same with the short time.
QString FormatDayDateShortTime(KvTime wall, const QLocale& locale = QLocale());
// "ddd ddddd": the short day name and the short date.
QString FormatDayDate(KvTime wall, const QLocale& locale = QLocale());
// "mmmm yyyy": the month's name and the year.
QString FormatMonthYear(KvTime wall, const QLocale& locale = QLocale());
// "ddd": the short day name.
QString FormatShortDayName(KvTime wall, const QLocale& locale = QLocale());
// A locale's time format without its time-zone field.
QString TimeFormatWithoutZone(const QLocale& locale, QLocale::FormatType type);

}  // namespace horavel
