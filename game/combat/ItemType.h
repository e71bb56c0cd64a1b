#pragma once
#include <string>

namespace game {

// The kinds of item a wolf can drop. The numbers are also the bit positions of the kinds
// in the "UsedItems" setting, so they never change.
enum class ItemType : int {
  None = -1,
  MagicWand = 0,
  Shield = 1,
  Pocketwatch = 2,
  Entangling = 3,
  GustOfWind = 4,
  RainbowBeam = 5,
  Lightning = 6,
  Fairy = 7,
};

// Every kind but None, in declaration order.
inline constexpr ItemType kAllItemTypes[] = {ItemType::MagicWand,  ItemType::Shield,      ItemType::Pocketwatch,
                                             ItemType::Entangling, ItemType::GustOfWind,  ItemType::RainbowBeam,
                                             ItemType::Lightning,  ItemType::Fairy};

// "MagicWand", "Shield", ... ("None" for None and for values outside the list).
std::string ItemTypeName(ItemType t);
// The kind named exactly so; false for an unknown name.
bool ItemTypeFromName(const std::string& name, ItemType& out);

}  // namespace game
