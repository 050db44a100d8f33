/*
 * Floors a span to whole seconds, then splits it into days, hours, minutes and seconds, printing
 * each non-zero part with its unit.
 */
#include "engine/time/duration.h"

#include <cmath>

namespace horavel {

std::string FormatDuration(double span) {
  // Floor, not truncation: a span of -1 unit gives n = -1 and prints "-1s ".
  double n = std::floor(span / 15.0);
  if (n == 0) return "+0s";
  std::string text(1, n < 0 ? '-' : '+');
  n = std::fabs(n);
  const long long s = static_cast<long long>(std::fmod(n, 60.0));
  n /= 60.0;
  const long long m = static_cast<long long>(std::fmod(n, 60.0));
  n /= 60.0;
  const long long h = static_cast<long long>(std::fmod(n, 24.0));
  const long long d = static_cast<long long>(n / 24.0);
  // Inner zero parts show only between larger and smaller non-zero parts.
  if (d != 0) text += std::to_string(d) + "d ";
  // 3601 seconds prints "+1h 0m 1s ", while 3600 prints just "+1h ".
  if (h != 0 || (d != 0 && (m != 0 || s != 0))) text += std::to_string(h) + "h ";
  if (m != 0 || (s != 0 && (d != 0 || h != 0))) text += std::to_string(m) + "m ";
  if (s != 0) text += std::to_string(s) + "s ";
  return text;
}

}  // namespace horavel
