#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace eng {

class Font;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// One glyph placed relative to the text's anchor, in pixels with y up.
struct GlyphQuad {
  Rect rect;
  Vec2 uvTopLeft, uvBottomRight;
  Color color;
};

// Lays text out into glyph quads: advances and kerning, "\n" line breaks, alignment of
// each line and of the block around an anchor at (0, 0), and colour markup. Positions are
// whole pixels so text at scale 1 stays crisp.
class TextLayout {
 public:
  struct Options {
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    Color color;          // multiplies every glyph's markup colour, alpha included
    bool markup = true;   // false: brackets are plain text
    // When opaque, every colour too close to this background is moved towards white (or
    // black, on a light background) until it reads clearly, keeping its hue.
    Color legibleOn{0, 0, 0, 0};
  };

  void Build(Font& font, std::string_view text, const Options& options);
  void Build(Font& font, std::string_view text) { Build(font, text, Options{}); }
  // Size of the laid-out block: widest line by the lines' height.
  static Vec2 Measure(Font& font, std::string_view text, bool markup = true);

  const std::vector<GlyphQuad>& Quads() const { return quads_; }
  Vec2 Size() const { return size_; }
  int LineCount() const { return lineCount_; }
  TextureId Atlas() const { return atlas_; }

  // Emits the quads with the anchor at `origin`, scaled about it.
  void Draw(DrawList& list, Vec2 origin, float scale = 1.0f, BlendMode blend = BlendMode::Normal,
            const Rect* clip = nullptr) const;

 private:
  std::vector<GlyphQuad> quads_;
  Vec2 size_;
  int lineCount_ = 0;
  TextureId atlas_;
};

// `text` moved towards white or black, as little as it takes, until its contrast with
// `background` is at least `minRatio` (luminance ratio as in the web's accessibility rules).
Color LegibleAgainst(Color text, Color background, float minRatio = 4.5f);
// From 1 (the same luminance) to 21 (black on white).
float ContrastRatio(Color a, Color b);

// Decodes UTF-8; malformed bytes become U+FFFD each.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace eng
