#pragma once
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/UIWidget.h"

namespace eng {

class Font;

// Text with colour markup ("[RRGGBB]" ... "[-]") and "\n" line breaks, in the DejaVu face
// at `fontSize` (one font pixel is one UI unit). The widget's size follows the printed
// text; `pivot` places that box on the object and `alignment` lines up the lines inside
// it. A drop shadow or an outline in `effectColor` may sit behind the glyphs.
class UILabel : public UIWidget {
 public:
  enum class Alignment { Left, Center, Right };
  enum class Effect { None, Shadow, Outline };

  std::string text;
  int fontSize = 24;
  bool bold = false;
  bool markup = true;
  Alignment alignment = Alignment::Center;
  Effect effect = Effect::None;
  Color effectColor{0, 0, 0, 1};
  Vec2 effectDistance{1, 1};
  // Widest the printed text may be, in label units; longer text is drawn smaller to fit.
  // 0: no limit.
  float maxWidth = 0;
  // The colour the label is read against; when opaque, markup colours that would be hard
  // to read on it are lightened (or darkened) until they read clearly.
  Color legibleOn{0, 0, 0, 0};

  static void Describe(FieldTable& f);

  void SetText(const std::string& t);
  // The text's box in the label's own units (before its object's scale); zero before a
  // texture store is known.
  Vec2 PrintedSize();
  Vec2 RelativeSize() { return PrintedSize(); }
  // The font size the letters are printed at, in label units: `fontSize`, less when
  // `maxWidth` shrinks the text.
  float PrintedFontSize() {
    PrintedSize();
    return static_cast<float>(fontSize) * shrink_;
  }
  // From the pivot to the box's top-left corner, in box sizes: (0, 0) for a top-left
  // pivot, (-0.5, 0.5) centred, (-1, 1) bottom right.
  Vec2 PivotOffset() const { return {-pivot.x, 1 - pivot.y}; }
  std::string ProcessedText() const;  // the text without its markup

  void Awake() override;
  void LateUpdate() override;
  void Draw(RenderContext& ctx) override;

 private:
  Font* CurrentFont() const;
  Font* FontAt(int pixelSize) const;  // the scene's face of this weight at that size
  void Remeasure();
  std::string measuredText_;
  int measuredSize_ = -1;
  bool measuredBold_ = false;
  bool measuredMarkup_ = true;
  float measuredMaxWidth_ = -1;
  float shrink_ = 1;  // drawn size over the font's own size, below 1 when `maxWidth` is reached

  // Glyphs laid out once and drawn every frame until what they were built from changes
  // (an outline draws its layout four times). Built opaque: the frame's opacity is applied
  // as the quads are emitted.
  struct CachedLayout {
    TextLayout layout;
    uint64_t fontStamp = 0;
    const Font* font = nullptr;
    std::string text;
    HAlign hAlign = HAlign::Left;
    bool markup = false;
    Color color, legibleOn;
    bool built = false;
  };
  const TextLayout& LayoutFor(CachedLayout& cache, Font& font, bool shade, HAlign h, Color textColor);
  CachedLayout layout_, shade_;
};

}  // namespace eng
