#pragma once
#include <string>

#include "engine/ui/UIWidget.h"

namespace eng {

// An image from the texture store, by name. Simple stretches it over the widget; Sliced
// keeps its borders (in texture pixels) unstretched and stretches the middle; Filled draws
// only `fillAmount` of it, from the left (or bottom), or from the other end when inverted.
// With no name it draws a plain rectangle of its colour.
class UISprite : public UIWidget {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillDirection { Horizontal, Vertical };

  std::string spriteName;
  Type spriteType = Type::Simple;  // authored as "spriteType": "type" names the behaviour
  float borderLeft = 0, borderRight = 0, borderBottom = 0, borderTop = 0;
  float fillAmount = 1;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool invertFill = false;

  static void Describe(FieldTable& f);

  void SetSpriteName(const std::string& name) { spriteName = name; }
  // Resizes the widget to the image's pixel size (1 UI unit per pixel). False, with a
  // logged message, when the image is unknown.
  bool MakePixelPerfect();

  void Draw(RenderContext& ctx) override;

 private:
  std::string reportedMissing_;  // the last unknown name logged, so it is said once
};

}  // namespace eng
