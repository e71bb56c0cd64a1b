#include "tools/lineup/ColorDifference.h"

#include <cmath>

namespace lineup {

namespace {
constexpr double kPi = 3.14159265358979323846;
double Deg(double rad) { return rad * 180 / kPi; }
double Rad(double deg) { return deg * kPi / 180; }
double Pow7(double v) { return std::pow(v, 7); }
}  // namespace

double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Lab LabFromLinear(Rgb lin) {
  const double X = 0.4124564 * lin[0] + 0.3575761 * lin[1] + 0.1804375 * lin[2];
  const double Y = 0.2126729 * lin[0] + 0.7151522 * lin[1] + 0.0721750 * lin[2];
  const double Z = 0.0193339 * lin[0] + 0.1191920 * lin[1] + 0.9503041 * lin[2];
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab LabFromSrgb(Rgb srgb) { return LabFromLinear({SrgbToLinear(srgb[0]), SrgbToLinear(srgb[1]), SrgbToLinear(srgb[2])}); }

double DeltaE2000(const Lab& a, const Lab& b) {
  const double L1 = a[0], a1 = a[1], b1 = a[2], L2 = b[0], a2 = b[1], b2 = b[2];
  const double Cbar = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  const double G = 0.5 * (1 - std::sqrt(Pow7(Cbar) / (Pow7(Cbar) + Pow7(25))));
  const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
  const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
  auto hue = [](double bb, double ap) {
    if (bb == 0 && ap == 0) return 0.0;
    const double h = Deg(std::atan2(bb, ap));
    return h < 0 ? h + 360 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dLp = L2 - L1, dCp = C2p - C1p;
  // Hue differences and means wrap at 360 degrees; a neutral colour has no hue to take part.
  double dhp = 0, hbp = h1p + h2p;
  if (C1p * C2p != 0) {
    dhp = h2p - h1p;
    if (dhp > 180) dhp -= 360;
    else if (dhp < -180) dhp += 360;
    if (std::fabs(h1p - h2p) <= 180) hbp = (h1p + h2p) / 2;
    else hbp = (h1p + h2p < 360) ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
  }
  const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(Rad(dhp / 2));
  const double Lbp = (L1 + L2) / 2, Cbp = (C1p + C2p) / 2;
  const double T = 1 - 0.17 * std::cos(Rad(hbp - 30)) + 0.24 * std::cos(Rad(2 * hbp)) +
                   0.32 * std::cos(Rad(3 * hbp + 6)) - 0.20 * std::cos(Rad(4 * hbp - 63));
  const double dTheta = 30 * std::exp(-std::pow((hbp - 275) / 25, 2));
  const double Rc = 2 * std::sqrt(Pow7(Cbp) / (Pow7(Cbp) + Pow7(25)));
  const double Sl = 1 + 0.015 * std::pow(Lbp - 50, 2) / std::sqrt(20 + std::pow(Lbp - 50, 2));
  const double Sc = 1 + 0.045 * Cbp, Sh = 1 + 0.015 * Cbp * T;
  const double Rt = -std::sin(Rad(2 * dTheta)) * Rc;
  const double l = dLp / Sl, c = dCp / Sc, h = dHp / Sh;
  return std::sqrt(l * l + c * c + h * h + Rt * c * h);
}

}  // namespace lineup
