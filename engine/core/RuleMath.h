#pragma once
#include <cmath>

namespace eng {

// Sine and arctangent for code whose results decide a game: the C library's may round
// differently from one build (or browser) to another; these use only + - * / floor and
// sqrt, which IEEE arithmetic rounds the same everywhere.
inline double RuleSin(double x) {
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kPi = 3.141592653589793;
  x -= kTwoPi * std::floor(x / kTwoPi + 0.5);  // now within [-pi, pi]
  // sin(x) = sin(pi - x): fold into [-pi/2, pi/2], where the series converges fast.
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 11; ++n) {
    term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

inline double RuleAtan(double z) {
  // atan(z) = 2 atan(z / (1 + sqrt(1 + z^2))), twice: |z| <= tan(pi/8) ~ 0.41, then the series.
  double scale = 1;
  for (int i = 0; i < 3; ++i) {
    z = z / (1 + std::sqrt(1 + z * z));
    scale *= 2;
  }
  const double z2 = z * z;
  double term = z, sum = z;
  for (int n = 1; n <= 12; ++n) {
    term *= -z2;
    sum += term / static_cast<double>(2 * n + 1);
  }
  return scale * sum;
}

inline double RuleAtan2(double y, double x) {
  constexpr double kPi = 3.141592653589793;
  if (x == 0) return y > 0 ? kPi / 2 : y < 0 ? -kPi / 2 : 0;
  const double a = RuleAtan(y / x);
  if (x > 0) return a;
  return y >= 0 ? a + kPi : a - kPi;
}

}  // namespace eng
