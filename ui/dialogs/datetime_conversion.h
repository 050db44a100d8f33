// Between KvTime and the day-count date of the user interface: days since
// 1899-12-30 00:00 with the time of day as the fraction. Before that epoch the
// integer part counts days back and the fraction still counts forward from
// midnight, so 1899-12-29 12:00 is -1.5 (not -0.5).
#pragma once

#include <QDateTime>

#include "engine/time/kvtime.h"

namespace horavel {

double KvTimeToDateTime(KvTime t);
KvTime DateTimeToKvTime(double dateTime);

// The day-count date as a date and time of Qt (no time zone: a wall-clock
// reading), to the millisecond; and back.
QDateTime DateTimeToQDateTime(double dateTime);
double QDateTimeToDateTime(const QDateTime& dateTime);

// "ddd ddddd  tt": the locale's short day name, short date, two blanks and
// long time, for a wall-clock reading.
QString FormatDayDateTime(KvTime wall);

}  // namespace horavel
