#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/color/ColorPair.h"

namespace game {

// The record, kept in the settings store across runs, of which palette colours the player
// has learned. Works on the palette in use (ColorMap::Instance()).
class LearnedColors {
 public:
  static inline const std::string cppHasSeenColor = "HasSeenColor";  // + the colour's name

  // Marks each valid palette index learned (others are skipped silently) and saves the
  // store. Returns false, doing nothing, when no list is given; the caller evaluates the
  // achievements after a true return.
  static bool RecordLearnedColors(const std::vector<int>* indices);
  static bool HasLearnedColor(const std::string& name);  // the stored integer is exactly 1
  // Every entry of the palette learned; false without a palette.
  static bool HasLearnedAllColors();
  // A uniformly chosen learned entry (shared generator); none when nothing is learned.
  static const ColorPair* GetRandomUnlockedColorPair();

  // The learned entries as bits by palette index (a run's start condition).
  static uint64_t LearnedMask();
  // From now on this scene reads and records learned colours here, not in the store: a
  // replay plays with the colours its run began with and leaves the profile alone.
  static void KeepApart(uint64_t mask);
};

}  // namespace game
