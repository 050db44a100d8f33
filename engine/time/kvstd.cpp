#include "engine/time/kvstd.h"

#include <charconv>
#include <cmath>
#include <string>

namespace horavel {

bool IsNear(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

double ParseSexagesimal(std::string_view text) {
  // Work on a copy: ',' is a decimal point, anything but digits and '.' separates.
  std::string work(text.substr(0, text.find('\0')));
  for (char& c : work) {
    if (c == ',') c = '.';
    else if ((c < '0' || c > '9') && c != '.') c = ' ';
  }
  double parts[3] = {0.0, 0.0, 0.0};
  const char* p = work.data();
  const char* end = p + work.size();
  for (double& part : parts) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    // from_chars is locale-independent, unlike strtod under a GUI's locale.
    const auto [next, ec] = std::from_chars(p, end, part);
    if (ec != std::errc()) {
      part = 0.0;
      break;
    }
    p = next;
  }
  const double value = parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
  return !text.empty() && text.front() == '-' ? -value : value;
}

double Polynomial(double x, const double* c, int degree) {
  double sum = c[degree];
  for (int i = degree - 1; i >= 0; --i) sum = sum * x + c[i];
  return sum;
}

std::array<double, 5> Powers(double x) {
  const double x2 = x * x;
  return {1.0, x, x2, x2 * x, x2 * x2};
}

int CompareNoCase(std::string_view a, std::string_view b, int n) {
  if (n <= 0 || (a.data() == b.data() && a.size() == b.size())) return 0;
  // ASCII only: the result must not depend on the process locale.
  const auto lower = [](std::string_view s, int i) -> int {
    if (i >= static_cast<int>(s.size())) return 0;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  };
  for (int i = 0; i < n; ++i) {
    const int ca = lower(a, i);
    const int cb = lower(b, i);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

}  // namespace horavel
