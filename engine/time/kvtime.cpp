#include "engine/time/kvtime.h"

#include <chrono>
#include <cmath>

#include "engine/time/clock_source.h"
#include "engine/time/kvstd.h"

namespace horavel {

namespace {

// Modified Julian Day of 2000-01-01 00:00 (the KvTime epoch) is 51544.
constexpr double kMjdOfEpoch = 51544.0;

}  // namespace

const KvTime& KvTime::J2000() {
  static const KvTime instance(UnitsPerDay / 2.0);
  return instance;
}

const KvTime& KvTime::Max() {
  static const KvTime instance(473364000000000.0);
  return instance;
}

const KvTime& KvTime::Min() {
  static const KvTime instance(-473364000000000.0);
  return instance;
}

// Date to value: Meeus-style day count giving the Modified Julian Day in the
// Julian calendar, with the Gregorian correction applied from 1582-10-15 on
// (or always, for the proleptic Gregorian calendar).
KvTime KvTime::FromDate(int year, int month, double day, int calendar) {
  const double d = std::floor(day);
  const double fraction = day - d;
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  double n = d + std::floor(year / 4.0) + 365.0 * year + (153 * month - 457) / 5 - 678884.0;
  const bool gregorian = calendar == kCalendarGregorian ||
                         (calendar == kCalendarAutomatic && (year > 1582 || (year == 1582 && month > 10) ||
                                                             (year == 1582 && month == 10 && d >= 15)));
  // Floor division: identical to truncation for the years after 0 that the
  // automatic calendar reaches, and keeps proleptic Gregorian dates before
  // year 0 consistent with ToDate.
  if (gregorian) n = n - (std::floor(year / 100.0) - 2) + std::floor(year / 400.0);
  return KvTime((n + fraction - kMjdOfEpoch) * UnitsPerDay);
}

KvTime KvTime::FromDateTime(int year, int month, double day, double hour, double minute, double second,
                            int calendar) {
  return FromDate(year, month, day, calendar) + (hour * 3600.0 + minute * 60.0 + second) * UnitsPerSecond;
}

KvTime KvTime::Now() {
  if (auto source = CurrentClockSource()) return source();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // 1970-01-01 00:00 is -14200272000 units.
  return KvTime(-14200272000.0 + static_cast<double>(ms) * 0.015);
}

void KvTime::ToDate(int& year, int& month, double& day, int calendar) const {
  const double jd = JulianDay();
  double d, c, f, e;
  if (calendar == kCalendarGregorian || (calendar == kCalendarAutomatic && jd > 2299159.5)) {
    d = std::floor(jd - 1721118.5);
    c = d - 0.25;
    const double g = std::floor(c / 36524.25);
    f = g - std::floor(g / 4.0);
    e = jd - 1721118.5 - d;
  } else {
    d = std::floor(jd - 1721116.5);
    f = 0.0;
    e = jd - 1721116.5 - d;
    c = d - 0.25;
  }
  const double y = std::floor((f + c) / 365.25);
  const double h = f + d - std::floor(y * 365.25);
  int m = static_cast<int>((5.0 * h + 456.0) / 153.0);
  day = h - std::floor((153.0 * m - 457.0) / 5.0) + e;
  year = static_cast<int>(y);
  if (m > 12) {
    year += 1;
    m -= 12;
  }
  month = m;
}

int KvTime::DaysInMonth() const {
  int year, month;
  double day;
  ToDate(year, month, day, kCalendarAutomatic);
  switch (month) {
    case 2:
      if (year % 4 != 0) return 28;
      if (year % 100 != 0) return 29;
      return year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// J2000.0 (2000-01-01 12:00) is JD 2451545.0 (Meeus, Astronomical Algorithms,
// chapter 7); the KvTime epoch is half a day before it.
double KvTime::JulianDay() const {
  return Value / UnitsPerDay - 0.5 + 2451545.0;
}

double KvTime::JulianCenturies() const {
  return (Value / UnitsPerDay - 0.5) / 36525.0;
}

KvTime KvTime::TruncatedTo(double unit) const {
  return KvTime(unit * std::floor(Value / unit));
}

double KvTime::TimeOfDay() const {
  return Value - TruncatedTo(UnitsPerDay).Value;
}

int KvTime::DayOfWeek() const {
  // 2000-01-01 was a Saturday, so day 1 of the count (2000-01-02) is Sunday.
  const double k = std::floor(Value / UnitsPerDay) - 1.0;
  return static_cast<int>(k - 7.0 * std::floor(k / 7.0));
}

void KvTime::SetTimeOfDay(std::string_view text) {
  Value = TruncatedTo(UnitsPerDay).Value + ParseSexagesimal(text) * UnitsPerSecond;
}

bool KvTime::IsNever() const {
  return IsNear(Value, Max().Value, NeverTolerance);
}

// TT - UT from the polynomial expressions of Espenak & Meeus, "Five Millennium
// Canon of Solar Eclipses" (NASA TP-2006-214141). The decimal year is counted
// in Julian years from J2000.0 rather than year + (month - 0.5)/12; each range
// owns its lower bound.
double KvTime::DeltaT() const {
  const double y = 2000.0 + (Value / UnitsPerDay - 0.5) / 365.25;
  const auto parabola = [](double year) {
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
  };
  double seconds;
  if (y >= 2150.0) {
    seconds = parabola(y);
  } else if (y >= 2050.0) {
    seconds = parabola(y) - 0.5628 * (2150.0 - y);
  } else if (y >= 2005.0) {
    const double t = y - 2000.0;
    seconds = 62.92 + 0.32217 * t + 0.005589 * t * t;
  } else if (y >= 1986.0) {
    static constexpr double c[] = {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599};
    seconds = Polynomial(y - 2000.0, c, 5);
  } else if (y >= 1961.0) {
    static constexpr double c[] = {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0};
    seconds = Polynomial(y - 1975.0, c, 3);
  } else if (y >= 1941.0) {
    static constexpr double c[] = {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0};
    seconds = Polynomial(y - 1950.0, c, 3);
  } else if (y >= 1920.0) {
    static constexpr double c[] = {21.20, 0.84493, -0.076100, 0.0020936};
    seconds = Polynomial(y - 1920.0, c, 3);
  } else if (y >= 1900.0) {
    static constexpr double c[] = {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197};
    seconds = Polynomial(y - 1900.0, c, 4);
  } else if (y >= 1860.0) {
    static constexpr double c[] = {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0};
    seconds = Polynomial(y - 1860.0, c, 5);
  } else if (y >= 1800.0) {
    static constexpr double c[] = {13.72,       -0.332447,    0.0068612,     0.0041116,
                                   -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875};
    seconds = Polynomial(y - 1800.0, c, 7);
  } else if (y >= 1700.0) {
    static constexpr double c[] = {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0};
    seconds = Polynomial(y - 1700.0, c, 4);
  } else if (y >= 1600.0) {
    static constexpr double c[] = {120.0, -0.9808, -0.01532, 1.0 / 7129.0};
    seconds = Polynomial(y - 1600.0, c, 3);
  } else if (y >= 500.0) {
    static constexpr double c[] = {1574.2,     -556.01,      71.23472,    0.319781,
                                   -0.8503463, -0.005050998, 0.0083572073};
    seconds = Polynomial((y - 1000.0) / 100.0, c, 6);
  } else if (y >= -500.0) {
    static constexpr double c[] = {10583.6,    -1014.41,    33.78311,    -5.952053,
                                   -0.1798452, 0.022174192, 0.0090316521};
    seconds = Polynomial(y / 100.0, c, 6);
  } else {
    seconds = parabola(y);
  }
  return seconds * UnitsPerSecond;
}

}  // namespace horavel
