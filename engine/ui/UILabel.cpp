#include "engine/ui/UILabel.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Markup.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UIAssets.h"

namespace eng {

void UILabel::Describe(FieldTable& f) {
  DescribeWidget(f);
  f.String("text", &UILabel::text);
  f.Int("fontSize", &UILabel::fontSize, {1, 1000});
  f.Bool("bold", &UILabel::bold);
  f.Bool("markup", &UILabel::markup);
  f.Enum("alignment", &UILabel::alignment, {"Left", "Center", "Right"});
  f.Enum("effect", &UILabel::effect, {"None", "Shadow", "Outline"});
  f.Color("effectColor", &UILabel::effectColor);
  f.Vec2("effectDistance", &UILabel::effectDistance, {-100, 100});
  f.Float("maxWidth", &UILabel::maxWidth, {0, 100000});
  f.Color("legibleOn", &UILabel::legibleOn);
}

void UILabel::SetText(const std::string& t) {
  if (t == text) return;
  text = t;
  Remeasure();
}

Font* UILabel::FontAt(int pixelSize) const {
  Scene* sc = scene();
  return sc ? UIAssets::Of(*sc).GetFont(pixelSize, bold) : nullptr;
}

Font* UILabel::CurrentFont() const { return FontAt(fontSize); }

void UILabel::Remeasure() {
  Font* font = CurrentFont();
  if (!font) return;
  measuredText_ = text;
  measuredSize_ = fontSize;
  measuredBold_ = bold;
  measuredMarkup_ = markup;
  measuredMaxWidth_ = maxWidth;
  const Vec2 natural = text.empty() ? Vec2{0, static_cast<float>(font->Height())} : TextLayout::Measure(*font, text, markup);
  shrink_ = maxWidth > 0 && natural.x > maxWidth ? maxWidth / natural.x : 1;
  size = natural * shrink_;
}

Vec2 UILabel::PrintedSize() {
  if (measuredText_ != text || measuredSize_ != fontSize || measuredBold_ != bold || measuredMarkup_ != markup ||
      measuredMaxWidth_ != maxWidth)
    Remeasure();
  return size;
}

std::string UILabel::ProcessedText() const { return markup ? StripMarkup(text) : text; }

void UILabel::Awake() { Remeasure(); }

void UILabel::LateUpdate() {
  UIWidget::LateUpdate();
  PrintedSize();  // the size others read this frame matches what is drawn
}

const TextLayout& UILabel::LayoutFor(CachedLayout& c, Font& font, bool shade, HAlign h, Color textColor) {
  // The shade is one colour, given as it is drawn: only the main text's colour is built in.
  const Color rgb = shade ? Color{} : textColor.WithAlpha(1);
  const Color legible = shade ? Color{0, 0, 0, 0} : legibleOn;
  if (c.built && c.font == &font && c.fontStamp == font.LayoutStamp() && c.hAlign == h && c.markup == markup &&
      c.color == rgb && c.legibleOn == legible && c.text == text)
    return c.layout;
  c.font = &font;
  c.fontStamp = font.LayoutStamp();
  c.text = text;
  c.hAlign = h;
  c.markup = markup;
  c.color = rgb;
  c.legibleOn = legible;
  c.built = true;
  // The effect ignores the markup colours: it is one colour behind every glyph.
  if (shade) {
    thread_local std::string plain;  // kept: a score's shade is stripped at every change
    if (markup)
      StripMarkupInto(text, plain);
    else
      plain = text;
    c.layout.Build(font, plain, {h, VAlign::Top, rgb, false});
  } else {
    c.layout.Build(font, text, {h, VAlign::Top, rgb, markup, legible});
  }
  // Building may rasterise new glyphs and grow the atlas: the stamp is taken after it.
  c.fontStamp = font.LayoutStamp();
  return c.layout;
}

void UILabel::Draw(RenderContext& ctx) {
  if (Scene* sc = scene()) UIAssets::Of(*sc).SetTextures(&ctx.textures);
  const Color tint = FinalColor();
  if (text.empty() || tint.a <= 0) return;
  Font* font = CurrentFont();
  if (!font) return;
  PrintedSize();

  const HAlign h = alignment == Alignment::Left ? HAlign::Left : alignment == Alignment::Right ? HAlign::Right : HAlign::Center;
  const Rect box = LocalRect();
  // The layout hangs its lines from an anchor; put it where the alignment wants it in the box.
  const float anchorX = box.x + (h == HAlign::Left ? 0 : h == HAlign::Center ? box.w / 2 : box.w);
  const float anchorY = box.y + box.h;
  Rect storage;
  const Rect* clip = Clip(ctx, storage);

  // Glyphs come from a font rasterised at the size they cover on screen, so text stays
  // crisp however far the UI is scaled up; the layout is shrunk back into label units.
  // The scale is taken in quarter steps so a label that is tweened in size reuses a few
  // fonts instead of rasterising a new one every frame.
  const float k =
      std::round((ToScreen(ctx, {1, 0}) - ToScreen(ctx, {0, 0})).Length() * shrink_ * 4) / 4;
  float inv = shrink_;
  if (k > 1.05f && k < 8.0f) {
    const int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * k));
    if (Font* sharp = FontAt(px)) {
      font = sharp;
      inv = static_cast<float>(fontSize) * shrink_ / static_cast<float>(px);
    }
  }

  // `solid` colours every glyph (the shade); else each keeps its own, at the label's opacity.
  auto emit = [&](const TextLayout& layout, Vec2 offset, const Color* solid) {
    for (const GlyphQuad& q : layout.Quads()) {
      const Rect r{anchorX + offset.x + q.rect.x * inv, anchorY + offset.y + q.rect.y * inv, q.rect.w * inv,
                   q.rect.h * inv};
      const Vec2 pos[4] = {ToScreen(ctx, {r.x, r.y}), ToScreen(ctx, {r.x + r.w, r.y}),
                           ToScreen(ctx, {r.x + r.w, r.y + r.h}), ToScreen(ctx, {r.x, r.y + r.h})};
      const Vec2 uv[4] = {{q.uvTopLeft.x, q.uvBottomRight.y}, {q.uvBottomRight.x, q.uvBottomRight.y},
                          {q.uvBottomRight.x, q.uvTopLeft.y}, {q.uvTopLeft.x, q.uvTopLeft.y}};
      ctx.list.AddQuad(layout.Atlas(), pos, uv, solid ? *solid : q.color.WithAlpha(q.color.a * tint.a),
                       BlendMode::Normal, clip);
    }
  };

  if (effect != Effect::None) {
    const TextLayout& shade = LayoutFor(shade_, *font, true, h, effectColor);
    const Color shadeColor = effectColor.WithAlpha(effectColor.a * tint.a);
    const Vec2 d = effectDistance;
    if (effect == Effect::Shadow) {
      emit(shade, {d.x, -d.y}, &shadeColor);
    } else {
      for (Vec2 o : {Vec2{d.x, d.y}, Vec2{-d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, -d.y}}) emit(shade, o, &shadeColor);
    }
  }
  emit(LayoutFor(layout_, *font, false, h, tint), {0, 0}, nullptr);
}

}  // namespace eng
