#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// Measurements of a mono signal at 44100 Hz, the way broadcast meters take them: integrated
// loudness (K-weighted, gated, in LUFS) and true peak (4x oversampled, in dBTP). They let a
// test or a tool judge a mix by numbers instead of by ear.
struct Loudness {
  static constexpr double kSilence = -200;  // what a silent signal measures

  static double IntegratedLufs(const float* samples, size_t count);
  static double IntegratedLufs(const std::vector<float>& s) { return IntegratedLufs(s.data(), s.size()); }
  // The loudest 400 ms of the signal (a short sound counts as if followed by silence).
  static double MomentaryMaxLufs(const std::vector<float>& s);
  static double TruePeakDb(const float* samples, size_t count);
  static double TruePeakDb(const std::vector<float>& s) { return TruePeakDb(s.data(), s.size()); }
  static double SamplePeakDb(const float* samples, size_t count);

  // The largest value between samples n-1 and n (the samples included), found by 4x
  // oversampling: `history` holds at least kTruePeakTaps samples ending at n.
  static constexpr int kTruePeakTaps = 16;
  static float InterSamplePeak(const float* history);
};

}  // namespace eng
