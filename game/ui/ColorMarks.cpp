#include "game/ui/ColorMarks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "game/color/ColorMap.h"
#include "game/combat/Enemy.h"
#include "game/combat/Entity.h"
#include "game/frame/GameRoot.h"

namespace game {

void ColorMarks::Describe(eng::FieldTable& f) {
  f.Bool("ui", &ColorMarks::ui);
  f.Float("markSize", &ColorMarks::markSize, {1, 500});
  f.Float("gap", &ColorMarks::gap, {0, 200});
  f.Int("depth", &ColorMarks::depth, {-1000, 1000});
  f.Object("target", &ColorMarks::target);
}

bool ColorMarks::Enabled() { return eng::Settings::GetInt(cppColorMarks) == 1; }

void ColorMarks::SetEnabled(bool on) {
  eng::Settings::SetInt(cppColorMarks, on ? 1 : 0);
  eng::Settings::Save();
}

// After rounding, 1 and above picks image 2, anything else above 0 picks image 1, and the rest
// image 0. A channel outside 0 to 2 uses the red set.
const char* ColorMarks::MarkImage(int channel, float level) {
  static const char* names[3][3] = {{"mark_r_0", "mark_r_1", "mark_r_2"},
                                    {"mark_g_0", "mark_g_1", "mark_g_2"},
                                    {"mark_b_0", "mark_b_1", "mark_b_2"}};
  const float l = ColorMap::RoundToHalf(level);
  const int i = l >= 1 ? 2 : (l > 0 ? 1 : 0);
  return names[channel < 0 || channel > 2 ? 0 : channel][i];
}

// The colour appears at the next LateUpdate, not at once.
void ColorMarks::Show(eng::Color inputColor) {
  fixed_ = true;
  fixedColor_ = inputColor;
}

namespace {
// The field's mark blocks placed so far this frame (world rectangles), so that a wolf that
// stands on another one's marks shows its own above them rather than on top.
struct PlacedMarks : eng::SceneState {
  int64_t frame = -1;
  std::vector<eng::Rect> blocks;
};

template <class T>
T* AtOrAbove(eng::GameObject* g) {
  for (; g; g = g->parent())
    if (T* t = g->GetBehaviour<T>()) return t;
  return nullptr;
}
}  // namespace

// False means there is nothing to show and makes the caller hide the marks. A disabled entity ends
// the search that way too, without falling back to a widget.
bool ColorMarks::Gather(std::vector<eng::Color>& out) const {
  out.clear();
  if (fixed_) {
    out.push_back(fixedColor_);
    return true;
  }
  eng::GameObject* from = target ? target.get() : gameObject();
  if (Entity* e = AtOrAbove<Entity>(from)) {
    if (!e->isActiveAndEnabled()) return false;
    auto* wolf = dynamic_cast<Enemy*>(e);
    // Once a layer is shot off the next one is what to match, even while the wolf's
    // colour still blends towards it.
    if (wolf && wolf->extraColorIndex >= 0 && wolf->extraColorIndex < wolf->GetNumberOfExtraColors()) {
      // With three extra colours and an index of 1, the rows are extra colours 1 and 2, the first
      // of them at the bottom.
      for (int i = wolf->extraColorIndex; i < wolf->GetNumberOfExtraColors(); ++i)
        out.push_back(wolf->extraColors[static_cast<size_t>(i)]);
      return true;
    }
    // A mid-fade colour reads as the level it is nearest.
    out.push_back(ColorMap::RoundRGBToHalf(e->TrueColor()));
    // While the index is negative no layer is current yet, so the wolf's own colour is the lowest
    // row and the extra colours stack above it.
    if (wolf)
      for (int i = 0; i < wolf->GetNumberOfExtraColors(); ++i) out.push_back(wolf->extraColors[static_cast<size_t>(i)]);
    return true;
  }
  const eng::UIWidget* w = from->GetBehaviour<eng::UIWidget>();
  if (!w && !target && from->parent()) w = from->parent()->GetBehaviour<eng::UIWidget>();
  const ColorMap* map = GameRoot::ColorMapping();
  if (!w || !map || !w->enabled()) return false;
  // A widget holds the colour as drawn, while the marks stand for the input channels, so the
  // palette translates it. A colour the palette doesn't have shows no marks.
  const ColorPair* pair = map->FindColorPairByRenderColor(w->color);
  if (!pair) return false;
  out.push_back(pair->input);
  return true;
}

void ColorMarks::LateUpdate() {
  std::vector<eng::Color> rows;
  if (!Enabled() || !Gather(rows)) {
    HideAll();
    return;
  }
  // A falling wolf's marks fade out quickly: they are no longer a colour to match.
  const Enemy* wolf = ui ? nullptr : dynamic_cast<const Enemy*>(AtOrAbove<Entity>(target ? target.get() : gameObject()));
  if (wolf && wolf->isDead()) {
    fade_ = std::max(0.0f, fade_ - eng::Time::unscaledDeltaTime() / cDyingFadeSeconds);
    if (fade_ <= 0) {
      HideAll();
      return;
    }
  } else {
    fade_ = 1;
  }
  Layout(rows);
  if (!ui) StackClearOfOthers(rows.size());
}

float ColorMarks::OpacityNow() const { return fade_; }

void ColorMarks::StackClearOfOthers(size_t rowCount) {
  PlacedMarks& placed = scene()->State<PlacedMarks>();
  if (placed.frame != eng::Time::frameCount()) {
    placed.frame = eng::Time::frameCount();
    placed.blocks.clear();
  }
  eng::GameObject* g = gameObject();
  const eng::Affine2& m = g->DrawMatrix();
  const eng::Vec2 origin = m.Apply({0, 0});
  const eng::Vec2 up = m.Apply({0, 1});
  const float unit = std::max(1e-4f, std::fabs(up.y - origin.y));  // world units per local unit upwards
  const float step = markSize + gap;
  const float w = 3 * step * unit, h = static_cast<float>(rowCount) * step * unit;
  eng::Rect block{origin.x - w / 2, origin.y - step * unit / 2, w, h};
  // Up past every block it meets, as often as it takes (each move can meet another).
  float lift = 0;
  for (bool moved = true; moved;) {
    moved = false;
    for (const eng::Rect& o : placed.blocks) {
      const bool across = block.x < o.x + o.w && o.x < block.x + block.w;
      const bool along = block.y < o.y + o.h && o.y < block.y + block.h;
      if (!across || !along) continue;
      const float by = o.y + o.h + gap * unit - block.y;
      block.y += by;
      lift += by;
      moved = true;
    }
  }
  placed.blocks.push_back(block);
  const float localLift = lift / unit;
  for (auto& ref : marks_) {
    eng::GameObject* mark = ref.get();
    if (!mark || !mark->activeSelf()) continue;
    eng::Vec3 at = mark->localPosition();
    at.y += localLift;
    mark->SetLocalPosition(at);
  }
}

void ColorMarks::OnDisable() { HideAll(); }

void ColorMarks::HideAll() {
  shown_.clear();
  for (auto& m : marks_)
    if (m) m->SetActive(false);
}

void ColorMarks::Layout(const std::vector<eng::Color>& rows) {
  shown_ = rows;
  const size_t needed = rows.size() * 3;
  while (marks_.size() < needed) {
    eng::GameObject* g = scene()->CreateObject("Mark", gameObject());
    g->SetLayer(gameObject()->layer());
    if (ui) {
      auto* s = g->AddBehaviour<eng::UISprite>();
      s->depth = depth;
    } else {
      g->AddBehaviour<eng::SpriteRenderer>();
    }
    marks_.emplace_back(g);
  }
  const float step = markSize + gap;
  for (size_t i = 0; i < marks_.size(); ++i) {
    eng::GameObject* g = marks_[i].get();
    if (!g) continue;
    if (i >= needed) {
      g->SetActive(false);
      continue;
    }
    const size_t row = i / 3;
    const int channel = static_cast<int>(i % 3);
    const eng::Color c = rows[row];
    const float level = channel == 0 ? c.r : (channel == 1 ? c.g : c.b);
    g->SetActive(true);
    // Rows stack upwards from this object, a row's three marks centred on it.
    g->SetLocalPosition({(static_cast<float>(channel) - 1) * step, static_cast<float>(row) * step, -0.01f});
    if (ui) {
      auto* s = g->GetBehaviour<eng::UISprite>();
      s->SetSpriteName(MarkImage(channel, level));
      s->size = {markSize, markSize};
      s->depth = depth;
    } else {
      auto* s = g->GetBehaviour<eng::SpriteRenderer>();
      s->SetImage(MarkImage(channel, level));
      s->SetSize({markSize, markSize});
      s->color.a = fade_;
    }
  }
}

}  // namespace game
