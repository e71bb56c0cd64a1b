#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Markup.h"

namespace eng {

namespace {

// Appends the code points of `s` to `out`.
template <class Out>
void DecodeUtf8Into(std::string_view s, Out&& out) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // The mask leaves the lead byte's payload: five bits before one continuation byte, four before
    // two, three before three. E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    char32_t cp = extra <= 0 ? c : (c & (0x3F >> extra));
    bool ok = extra >= 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 0x2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // Only one byte is skipped after a failure, so a valid character right behind a broken
    // sequence is still decoded.
    if (!ok) {
      out(U'\uFFFD');
      ++i;
      continue;
    }
    out(cp);
    i += extra + 1;
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  DecodeUtf8Into(s, [&](char32_t cp) { out += cp; });
  return out;
}

namespace {

float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

float ContrastRatio(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color LegibleAgainst(Color text, Color background, float minRatio) {
  if (ContrastRatio(text, background) >= minRatio) return text;
  // At luminance 0.18 white gives 1.05 / 0.23 = 4.57 and black 0.23 / 0.05 = 4.6, so the end
  // chosen here reaches the default ratio of 4.5 on either side of the switch.
  const Color end = Luminance(background) < 0.18f ? Color{1, 1, 1, text.a} : Color{0, 0, 0, text.a};
  float lo = 0, hi = 1;
  // Bisection: lo is a mix that fails, hi one that passes. If no mix passes, hi stays 1 and the
  // result is plain white or black.
  for (int i = 0; i < 16; ++i) {
    const float mid = (lo + hi) / 2;
    (ContrastRatio(Color::Lerp(text, end, mid), background) >= minRatio ? hi : lo) = mid;
  }
  Color out = Color::Lerp(text, end, hi);
  out.a = text.a;
  return out;
}

namespace {

struct Piece {
  char32_t cp;
  Color color;
};

// The text's code points with their colours. The lists here are scratch kept per thread,
// so laying out a label every frame allocates nothing once they have grown.
const std::vector<Piece>& Pieces(std::string_view text, bool markup, Color base, Color legibleOn = {0, 0, 0, 0}) {
  thread_local std::vector<Piece> out;
  out.clear();
  struct Add final : MarkupRunSink {
    std::vector<Piece>& out;
    Color base, legibleOn;
    bool tintRuns = true;
    Add(std::vector<Piece>& o, Color b, Color l) : out(o), base(b), legibleOn(l) {}
    void Run(std::string_view s, Color c) override {
      if (tintRuns) c = Color(c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a);
      if (legibleOn.a > 0) c = LegibleAgainst(c, legibleOn);
      DecodeUtf8Into(s, [&](char32_t cp) { out.push_back({cp, c}); });
    }
  } add(out, base, legibleOn);
  if (!markup) {
    // Plain text already has base as its run colour; tinting would multiply it by itself, turning
    // 0.5 into 0.25.
    add.tintRuns = false;
    add.Run(text, base);
    return out;
  }
  ForEachMarkupRun(text, Color{}, add);
  return out;
}

// Pen advance of each line, kerning included.
const std::vector<int>& LineWidths(Font& font, const std::vector<Piece>& pieces) {
  thread_local std::vector<int> widths;
  widths.assign(1, 0);
  char32_t prev = 0;
  for (const Piece& p : pieces) {
    if (p.cp == U'\n') {
      widths.push_back(0);
      prev = 0;
      continue;
    }
    if (prev) widths.back() += font.Kerning(prev, p.cp);
    widths.back() += font.Advance(p.cp);
    prev = p.cp;
  }
  return widths;
}

Vec2 BlockSize(Font& font, const std::vector<int>& widths) {
  const int w = *std::max_element(widths.begin(), widths.end());
  const int lines = static_cast<int>(widths.size());
  // Line spacing counts only between lines: three lines with LineHeight 20 and Height 16 are 2 *
  // 20 + 16 = 56 tall.
  return Vec2(static_cast<float>(w), static_cast<float>((lines - 1) * font.LineHeight() + font.Height()));
}

}  // namespace

Vec2 TextLayout::Measure(Font& font, std::string_view text, bool markup) {
  return BlockSize(font, LineWidths(font, Pieces(text, markup, Color{})));
}

void TextLayout::Build(Font& font, std::string_view text, const Options& o) {
  quads_.clear();
  atlas_ = font.Atlas();
  const std::vector<Piece>& pieces = Pieces(text, o.markup, o.color, o.legibleOn);
  const std::vector<int>& widths = LineWidths(font, pieces);
  size_ = BlockSize(font, widths);
  lineCount_ = static_cast<int>(widths.size());

  const int blockH = static_cast<int>(size_.y);
  const int top = o.vAlign == VAlign::Top ? 0 : o.vAlign == VAlign::Middle ? blockH / 2 : blockH;
  auto lineStart = [&](int width) {
    return o.hAlign == HAlign::Left ? 0 : o.hAlign == HAlign::Center ? -(width / 2) : -width;
  };
  const PixelSize atlas = font.AtlasSize();  // after LineWidths: every glyph is in the atlas by now
  const float invW = atlas.w ? 1.0f / static_cast<float>(atlas.w) : 0, invH = atlas.h ? 1.0f / static_cast<float>(atlas.h) : 0;

  size_t line = 0;
  int penX = lineStart(widths[0]);
  int lineTop = top;
  char32_t prev = 0;
  for (const Piece& p : pieces) {
    if (p.cp == U'\n') {
      ++line;
      penX = lineStart(widths[line]);
      lineTop -= font.LineHeight();
      prev = 0;
      continue;
    }
    if (prev) penX += font.Kerning(prev, p.cp);
    const Font::Glyph& g = font.GetGlyph(p.cp);
    if (g.hasBitmap) {
      GlyphQuad q;
      q.rect = Rect{static_cast<float>(penX + g.offsetX), static_cast<float>(lineTop - g.offsetTop - g.h),
                    static_cast<float>(g.w), static_cast<float>(g.h)};
      q.uvTopLeft = Vec2(static_cast<float>(g.atlasX) * invW, static_cast<float>(g.atlasY) * invH);
      q.uvBottomRight = Vec2(static_cast<float>(g.atlasX + g.w) * invW, static_cast<float>(g.atlasY + g.h) * invH);
      q.color = p.color;
      quads_.push_back(q);
    }
    penX += g.advance;
    prev = p.cp;
  }
}

void TextLayout::Draw(DrawList& list, Vec2 origin, float scale, BlendMode blend, const Rect* clip) const {
  for (const GlyphQuad& q : quads_) {
    const float x0 = origin.x + q.rect.x * scale, y0 = origin.y + q.rect.y * scale;
    const float x1 = x0 + q.rect.w * scale, y1 = y0 + q.rect.h * scale;
    const Vec2 pos[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Atlas v grows downwards and positions grow upwards, so the lower corners take
    // uvBottomRight.y.
    const Vec2 uv[4] = {{q.uvTopLeft.x, q.uvBottomRight.y},
                        {q.uvBottomRight.x, q.uvBottomRight.y},
                        {q.uvBottomRight.x, q.uvTopLeft.y},
                        {q.uvTopLeft.x, q.uvTopLeft.y}};
    list.AddQuad(atlas_, pos, uv, q.color, blend, clip);
  }
}

}  // namespace eng
