// KvTime: the one representation of instants and spans in Horavel.
//
// A KvTime counts units of 1/15 second (one second of arc of the Earth's
// rotation) from 2000-01-01 00:00 of whichever time scale the caller works in:
// civil clocks and the zone engine use UT, the astronomy converts to TT with
// DeltaT(). Spans (differences of instants) use the same units and may be
// negative.
#pragma once

#include <compare>
#include <string_view>

namespace horavel {

// Calendar selector of the date conversions.
enum KvCalendar : int {
  kCalendarAutomatic = 0,  // Julian before 1582-10-15, Gregorian from it on
  kCalendarJulian = 1,     // proleptic Julian (any value other than 0 and 2)
  kCalendarGregorian = 2,  // proleptic Gregorian
};

struct KvTime {
  static constexpr double UnitsPerSecond = 15.0;
  static constexpr double UnitsPerMinute = 900.0;
  static constexpr double UnitsPerHour = 54000.0;
  static constexpr double UnitsPerDay = 1296000.0;
  // Values within this distance (7 days) of Max() stand for "never".
  static constexpr double NeverTolerance = 9072000.0;

  double Value = 0.0;

  constexpr KvTime() = default;
  constexpr explicit KvTime(double value) : Value(value) {}

  // Shared instances: J2000.0 (2000-01-01 12:00), and one million Julian years
  // after (Max, "never") and before (Min) that epoch.
  static const KvTime& J2000();
  static const KvTime& Max();
  static const KvTime& Min();

  // The instant at a calendar date; day carries the fraction of the day
  // (1.5 = the 1st at noon). Years are astronomical (year 0 = 1 BC).
  static KvTime FromDate(int year, int month, double day, int calendar = kCalendarAutomatic);
  static KvTime FromDateTime(int year, int month, double day, double hour, double minute, double second,
                             int calendar = kCalendarAutomatic);
  // The current UTC from the system clock, with milliseconds.
  static KvTime Now();

  // The calendar date of the instant; day is 1.0 to below 32.0 with the time
  // of day as its fraction.
  void ToDate(int& year, int& month, double& day, int calendar = kCalendarAutomatic) const;
  // Length (28..31) of the month containing the instant; February follows the
  // Gregorian leap rule whatever the calendar of the date.
  int DaysInMonth() const;
  // 0 = Sunday ... 6 = Saturday.
  int DayOfWeek() const;
  // Keeps the date and replaces the time of day by the sexagesimal text's
  // value ("24:00" gives 00:00 of the next day).
  void SetTimeOfDay(std::string_view text);
  // TT - UT at this instant, as a span in units (Espenak & Meeus 2006).
  double DeltaT() const;
  // The Julian day (days since -4712-01-01 12:00 of the Julian calendar) and
  // the Julian centuries of 36525 days since J2000.0, of this instant in its
  // own time scale.
  double JulianDay() const;
  double JulianCenturies() const;

  // The instant truncated towards the past to a whole multiple of unit
  // (UnitsPerSecond, UnitsPerMinute, UnitsPerDay, ...) counted from the epoch:
  // 00:00:59.9 to the minute is 00:00:00, -0.5 s to the second is -1 s.
  // Precondition: unit > 0.
  KvTime TruncatedTo(double unit) const;
  // The span since the start of the instant's day, 0 <= result < UnitsPerDay
  // (an instant a rounding error before midnight may give UnitsPerDay).
  double TimeOfDay() const;

  // True when the value stands for "never" (within 7 days of Max()).
  bool IsNever() const;

  friend constexpr auto operator<=>(const KvTime& a, const KvTime& b) { return a.Value <=> b.Value; }
  friend constexpr bool operator==(const KvTime& a, const KvTime& b) { return a.Value == b.Value; }
  friend constexpr KvTime operator+(KvTime a, double span) { return KvTime(a.Value + span); }
  friend constexpr KvTime operator-(KvTime a, double span) { return KvTime(a.Value - span); }
  friend constexpr double operator-(KvTime a, KvTime b) { return a.Value - b.Value; }
  KvTime& operator+=(double span) {
    Value += span;
    return *this;
  }
  KvTime& operator-=(double span) {
    Value -= span;
    return *this;
  }
};

}  // namespace horavel
