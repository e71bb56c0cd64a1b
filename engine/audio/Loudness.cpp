#include "engine/audio/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting filter, made for our sample rate from their analogue
// description (a +4 dB shelf above about 1.7 kHz, and a high-pass near 38 Hz).
std::array<Biquad, 2> KWeighting(double rate) {
  Biquad shelf{}, highpass{};
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    highpass.b0 = 1.0;
    highpass.b1 = -2.0;
    highpass.b2 = 1.0;
    highpass.a1 = 2.0 * (k * k - 1.0) / a0;
    highpass.a2 = (1.0 - k / q + k * k) / a0;
  }
  return {shelf, highpass};
}

double ToLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : Loudness::kSilence; }

// Interpolation filters for the three points between two samples (a windowed sinc).
struct Phases {
  float taps[3][Loudness::kTruePeakTaps];
  Phases() {
    const int n = Loudness::kTruePeakTaps;
    for (int p = 0; p < 3; ++p) {
      const double frac = (p + 1) / 4.0;
      double sum = 0;
      for (int i = 0; i < n; ++i) {
        // Tap i weighs history sample i; the point lies between samples n/2-1 and n/2.
        const double x = (i - (n / 2 - 1)) - frac;
        const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double w = 0.5 + 0.5 * std::cos(kPi * x / (n / 2.0 + 0.5));  // Hann over the span
        taps[p][i] = static_cast<float>(sinc * w);
        sum += sinc * w;
      }
      for (int i = 0; i < n; ++i) taps[p][i] = static_cast<float>(taps[p][i] / sum);
    }
  }
};

const Phases& TruePeakPhases() {
  static const Phases phases;
  return phases;
}

}  // namespace

float Loudness::InterSamplePeak(const float* history) {
  const Phases& ph = TruePeakPhases();
  float peak = std::max(std::fabs(history[kTruePeakTaps / 2 - 1]), std::fabs(history[kTruePeakTaps / 2]));
  for (const auto& taps : ph.taps) {
    float v = 0;
    for (int i = 0; i < kTruePeakTaps; ++i) v += taps[i] * history[i];
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

double Loudness::IntegratedLufs(const float* samples, size_t count) {
  const double rate = AudioClip::kSampleRate;
  auto filters = KWeighting(rate);
  // Mean squares of 100 ms quarters; a gating block is four of them (400 ms, 75% overlap).
  const size_t quarter = static_cast<size_t>(rate / 10);
  std::vector<double> quarters;
  double acc = 0;
  size_t inQuarter = 0;
  for (size_t i = 0; i < count; ++i) {
    const double y = filters[1].Step(filters[0].Step(samples[i]));
    acc += y * y;
    if (++inQuarter == quarter) {
      quarters.push_back(acc / static_cast<double>(quarter));
      acc = 0;
      inQuarter = 0;
    }
  }
  if (quarters.size() < 4) return kSilence;
  std::vector<double> blocks;
  for (size_t i = 0; i + 3 < quarters.size(); ++i)
    blocks.push_back((quarters[i] + quarters[i + 1] + quarters[i + 2] + quarters[i + 3]) / 4.0);
  auto gatedMean = [&](double thresholdLufs) {
    double sum = 0;
    size_t n = 0;
    for (double z : blocks)
      if (ToLufs(z) > thresholdLufs) {
        sum += z;
        ++n;
      }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return kSilence;
  return ToLufs(gatedMean(ToLufs(absolute) - 10.0));
}

double Loudness::MomentaryMaxLufs(const std::vector<float>& s) {
  const size_t window = static_cast<size_t>(AudioClip::kSampleRate * 0.4);
  std::vector<float> padded(s);
  padded.resize(std::max(padded.size(), window) + window, 0.0f);
  auto filters = KWeighting(AudioClip::kSampleRate);
  std::vector<double> squares(padded.size());
  for (size_t i = 0; i < padded.size(); ++i) {
    const double y = filters[1].Step(filters[0].Step(padded[i]));
    squares[i] = y * y;
  }
  double sum = 0, best = 0;
  const size_t hop = window / 4;
  for (size_t i = 0; i < squares.size(); ++i) {
    sum += squares[i];
    if (i >= window) sum -= squares[i - window];
    if (i + 1 >= window && (i + 1) % hop == 0) best = std::max(best, sum / static_cast<double>(window));
  }
  return ToLufs(best);
}

double Loudness::TruePeakDb(const float* samples, size_t count) {
  const int n = kTruePeakTaps;
  // Silence on both sides, so the filter sees the first and last samples whole.
  std::vector<float> padded(n / 2, 0.0f);
  padded.insert(padded.end(), samples, samples + count);
  padded.resize(count + n, 0.0f);
  float peak = 0;
  for (size_t i = 0; i + n <= padded.size(); ++i) peak = std::max(peak, InterSamplePeak(&padded[i]));
  return peak > 0 ? 20.0 * std::log10(peak) : kSilence;
}

double Loudness::SamplePeakDb(const float* samples, size_t count) {
  float peak = 0;
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak > 0 ? 20.0 * std::log10(peak) : kSilence;
}

}  // namespace eng
