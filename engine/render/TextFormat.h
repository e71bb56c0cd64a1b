#pragma once
#include <string>

namespace eng {

// Whole numbers as shown to the player: thousands grouped with commas, no decimals
// ("1,234,567", "-1,234").
std::string FormatGrouped(long long value);

}  // namespace eng
