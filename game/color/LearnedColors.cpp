#include "game/color/LearnedColors.h"

#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"

namespace game {

bool LearnedColors::RecordLearnedColors(const std::vector<int>* indices) {
  if (indices == nullptr) return false;
  const ColorMap* map = ColorMap::Instance();
  const int count = map ? static_cast<int>(map->colorPairs.size()) : 0;
  for (int index : *indices)
    if (index >= 0 && index < count) eng::Settings::SetInt(cppHasSeenColor + map->colorPairs[index].name, 1);
  eng::Settings::Save();  // a failed save is logged by the store; the flags stay in memory
  return true;
}

bool LearnedColors::HasLearnedColor(const std::string& name) {
  return eng::Settings::GetInt(cppHasSeenColor + name, 0) == 1;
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
