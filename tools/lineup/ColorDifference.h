#pragma once
// How far apart two colours look: CIELAB from sRGB (D65) and the CIEDE2000 difference
// (kL = kC = kH = 1). Used to keep the palette's colours, and the wolves drawn in them,
// far enough apart to tell at a glance.
#include <array>

namespace lineup {

using Lab = std::array<double, 3>;  // L*, a*, b*
using Rgb = std::array<double, 3>;  // each 0..1

double SrgbToLinear(double c);
Lab LabFromLinear(Rgb linear);
Lab LabFromSrgb(Rgb srgb);
double DeltaE2000(const Lab& a, const Lab& b);

}  // namespace lineup
