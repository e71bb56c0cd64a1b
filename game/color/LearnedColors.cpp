#include "game/color/LearnedColors.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"

namespace game {

namespace {
struct ApartColors : eng::SceneState {
  bool on = false;
  uint64_t mask = 0;
};
ApartColors& Apart() { return eng::Scene::CurrentState<ApartColors>(); }
}  // namespace

bool LearnedColors::RecordLearnedColors(const std::vector<int>* indices) {
  if (indices == nullptr) return false;
  const ColorMap* map = ColorMap::Instance();
  const int count = map ? static_cast<int>(map->colorPairs.size()) : 0;
  if (ApartColors& apart = Apart(); apart.on) {
    for (int index : *indices)
      if (index >= 0 && index < count && index < 64) apart.mask |= uint64_t{1} << index;
    return true;
  }
  for (int index : *indices)
    if (index >= 0 && index < count) eng::Settings::SetInt(cppHasSeenColor + map->colorPairs[index].name, 1);
  eng::Settings::Save();  // a failed save is logged by the store; the flags stay in memory
  return true;
}

bool LearnedColors::HasLearnedColor(const std::string& name) {
  if (ApartColors& apart = Apart(); apart.on) {
    const ColorMap* map = ColorMap::Instance();
    if (!map) return false;
    for (size_t i = 0; i < map->colorPairs.size() && i < 64; ++i)
      if (map->colorPairs[i].name == name) return (apart.mask >> i) & 1;
    return false;
  }
  // Asked every frame: the key is made in a buffer kept for it, not on the heap each time.
  thread_local std::string key;
  key.assign(cppHasSeenColor).append(name);
  return eng::Settings::GetInt(key, 0) == 1;
}

uint64_t LearnedColors::LearnedMask() {
  const ColorMap* map = ColorMap::Instance();
  uint64_t mask = 0;
  if (map)
    for (size_t i = 0; i < map->colorPairs.size() && i < 64; ++i)
      if (HasLearnedColor(map->colorPairs[i].name)) mask |= uint64_t{1} << i;
  return mask;
}

void LearnedColors::KeepApart(uint64_t mask) {
  ApartColors& apart = Apart();
  apart.on = true;
  apart.mask = mask;
}

bool LearnedColors::HasLearnedAllColors() {
  const ColorMap* map = ColorMap::Instance();
  // An empty palette must not count as everything learned: that would grant the achievement.
  if (map == nullptr || map->colorPairs.empty()) return false;
  for (const auto& p : map->colorPairs)
    if (!HasLearnedColor(p.name)) return false;
  return true;
}

const ColorPair* LearnedColors::GetRandomUnlockedColorPair() {
  const ColorMap* map = ColorMap::Instance();
  if (map == nullptr) return nullptr;
  std::vector<const ColorPair*> learned;
  for (const auto& p : map->colorPairs)
    if (HasLearnedColor(p.name)) learned.push_back(&p);
  if (learned.empty()) return nullptr;
  return learned[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(learned.size())))];
}

}  // namespace game
