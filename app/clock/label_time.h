// The second line of a clock's label: the local weekday and time in the
// user's locale form, and a mark when the clock's date is not the home
// clock's ("Mon 14:05", "Tue 06:05  +1 day").
#pragma once

#include <QLocale>
#include <QString>

#include "engine/time/kvtime.h"

namespace horavel {

// The weekday's short name and the time to the minute in locale's short time
// form (12 or 24 hours as the locale has it) of the wall time wall.
QString LabelTimeText(KvTime wall, const QLocale& locale = QLocale());

// "+1 day", "−1 day" (a minus sign), "+2 days", ... when the local date of
// wall is not that of homeWall; empty on the same date.
QString DayMarkText(KvTime wall, KvTime homeWall);

// The whole line: the time text, then two spaces and the day mark when there
// is one.
QString LabelTimeLine(KvTime wall, KvTime homeWall, const QLocale& locale = QLocale());

}  // namespace horavel
