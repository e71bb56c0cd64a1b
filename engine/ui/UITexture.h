#pragma once
#include <string>

#include "engine/ui/UIWidget.h"

namespace eng {

// A whole texture (or a part of it, by `uvOffset` and `uvScale` from its bottom left)
// stretched over the widget.
class UITexture : public UIWidget {
 public:
  std::string textureName;
  Vec2 uvOffset{0, 0};
  Vec2 uvScale{1, 1};

  static void Describe(FieldTable& f);
  void Draw(RenderContext& ctx) override;

 private:
  std::string reportedMissing_;
};

}  // namespace eng
