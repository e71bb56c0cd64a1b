#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureId.h"

namespace eng {

class Camera;
class UIPanel;

// Base of everything the UI draws: a rectangle of `size` UI units placed on its object by
// `pivot` (0..1 from the bottom left; 0.5, 0.5 is the centre), drawn in `color` times
// `alpha` times its panels' alpha. Among the widgets of one panel a higher `depth` draws
// on top; panels order their widgets as a group by the panel's depth.
class UIWidget : public Renderer {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  int depth = 0;
  Color color{1, 1, 1, 1};
  float alpha = 1;

  // Registers the fields every widget shares; each kind calls it from its own Describe.
  static void DescribeWidget(FieldTable& f);

  void SetDepth(int d);
  UIPanel* panel() const;
  // The panel's depth, then the widget's: what the draw order and the touch router use.
  int DrawOrder() const;
  float FinalAlpha() const;  // alpha x colour alpha x panel alphas
  Color FinalColor() const { return color.WithAlpha(FinalAlpha()); }
  // The rectangle in the object's own units (before its scale), around the pivot.
  Rect LocalRect() const;
  Vec2 ToScreen(const RenderContext& ctx, Vec2 local) const;

  // The UI orders widgets by panel and depth, not by z.
  float SortDepth() const override { return 0; }
  int ExecutionOrder() const override { return 1000; }  // order set after others moved things
  void OnEnable() override;
  void LateUpdate() override;

 protected:
  // The clip rectangle of the panel this widget is in; nullptr when nothing clips.
  const Rect* Clip(const RenderContext& ctx, Rect& storage) const;
  // Draws `local` (object units) with texture coordinates `uv` (u, v from the bottom left).
  void AddLocalQuad(RenderContext& ctx, TextureId texture, const Rect& local, const Rect& uv, Color tint,
                    const Rect* clip) const;
};

}  // namespace eng
