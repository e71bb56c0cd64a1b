/*
 * Finds a colour's place in the discovery order by a linear, case-sensitive name search.
 */
#include "game/color/ColorDiscovery.h"

namespace game {

int GetColorDiscoveryPosition(std::string_view name) {
  for (size_t i = 0; i < colorDiscoveryTutorial.size(); ++i)
    if (colorDiscoveryTutorial[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace game
