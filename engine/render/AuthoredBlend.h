#pragma once
#include "engine/render/TextureId.h"

namespace eng {

// The blend mode as an authored field: the field table stores enums as int, while the
// draw list keeps BlendMode in a byte.
enum class AuthoredBlend { Normal, Additive };

inline BlendMode ToBlendMode(AuthoredBlend b) { return b == AuthoredBlend::Additive ? BlendMode::Additive : BlendMode::Normal; }

}  // namespace eng
