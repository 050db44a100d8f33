// Small numeric and text helpers shared by the zone reader, the angle type and
// the astronomy code.
#pragma once

#include <array>
#include <string_view>

namespace horavel {

// True when |a - b| <= tolerance.
bool IsNear(double a, double b, double tolerance);

// Reads "h:m:s" style text as h*3600 + m*60 + s. ',' counts as '.', every other
// character that is neither a digit nor '.' separates numbers; missing numbers
// count 0; the result is negated when the text starts with '-'.
// "2:00" -> 7200, "-0:25:21" -> -1521, "12,5" -> 45000, "2:00s" -> 7200.
double ParseSexagesimal(std::string_view text);

// c[0] + c[1]*x + ... + c[degree]*x^degree (Horner's scheme).
double Polynomial(double x, const double* c, int degree);

// The five powers 1, x, x^2, x^3, x^4.
std::array<double, 5> Powers(double x);

// Compares at most n characters without regard to ASCII letter case. 0 when
// equal (also when n <= 0); otherwise the difference of the first differing
// lower-cased characters. A shorter text compares as if ended by NUL.
int CompareNoCase(std::string_view a, std::string_view b, int n);

}  // namespace horavel
