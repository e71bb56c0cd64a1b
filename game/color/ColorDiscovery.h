#pragma once
#include <array>
#include <string_view>

namespace game {

// The order in which colours are introduced to the player; the spawner sorts colours by it.
inline constexpr std::array<std::string_view, 27> colorDiscoveryTutorial{
    "Red",       "Green",       "Blue",        "Dark Red",      "Dark Green", "Dark Blue",    "Yellow",
    "Cyan",      "Magenta",     "Dark Yellow", "Dark Cyan",     "Dark Magenta", "Black",      "Gray",
    "White",     "Orange",      "Pastel Blue", "Pastel Purple", "Light Blue", "Light Pink",   "Salmon",
    "Pistachio", "Lime",        "Hot Pink",    "Light Yellow",  "Sky Blue",   "Spring Green"};

// Position of a colour name in colorDiscoveryTutorial; -1 when it is not there.
int GetColorDiscoveryPosition(std::string_view name);

}  // namespace game
