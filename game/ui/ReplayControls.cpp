#include "game/ui/ReplayControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace game {

namespace {

const eng::Color kInk{0.17f, 0.20f, 0.25f, 1};
const eng::Color kChosen{1.0f, 0.88f, 0.48f, 1};
const eng::Color kPlain{1, 1, 1, 1};

struct BarButton {
  const char* name;
  const char* label;
};
// Left to right.
constexpr BarButton kButtons[] = {
    {"Speed1", "1\u00d7"}, {"Speed2", "2\u00d7"}, {"Speed4", "4\u00d7"}, {"Pause", "PAUSE"}, {"Leave", "EXIT"}};

}  // namespace

ReplayControls* ReplayControls::Create() {
  eng::Scene* scene = eng::Scene::Current();
  if (!scene) return nullptr;
  eng::UIRoot* root = eng::UIRoot::Find(nullptr);
  eng::GameObject* parent = root ? root->gameObject() : nullptr;
  eng::GameObject* g = scene->CreateObject("ReplayControls", parent);
  if (parent) g->SetLayer(parent->layer());
  auto* controls = g->AddBehaviour<ReplayControls>();
  controls->Build();
  return controls;
}

void ReplayControls::Build() {
  eng::Scene* scene = gameObject()->scene();
  eng::GameObject* bar = scene->CreateObject("Bar", gameObject());
  bar->SetLayer(gameObject()->layer());
  bar->AddBehaviour<eng::UIPanel>()->depth = cPanelDepth;
  bar_ = eng::Ref<eng::GameObject>(bar);
  for (const BarButton& entry : kButtons) {
    eng::GameObject* b = scene->CreateObject(entry.name, bar);
    b->SetLayer(bar->layer());
    auto* sprite = b->AddBehaviour<eng::UISprite>();
    sprite->spriteName = "button";
    sprite->spriteType = eng::UISprite::Type::Sliced;
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 24;
    sprite->depth = 10;
    b->AddBehaviour<eng::UICollider>();
    auto* button = b->AddBehaviour<eng::UIButton>();
    const std::string name = entry.name;
    button->onClick.push_back([self = eng::Ref<ReplayControls>(this), name] {
      if (!self) return;
      if (name == "Speed1") self->SetSpeed(1);
      if (name == "Speed2") self->SetSpeed(2);
      if (name == "Speed4") self->SetSpeed(4);
      if (name == "Pause") self->TogglePause();
      if (name == "Leave") self->Leave();
    });
    eng::GameObject* l = scene->CreateObject("Label", b);
    l->SetLayer(b->layer());
    l->SetLocalPosition({0, 2, 0});
    auto* label = l->AddBehaviour<eng::UILabel>();
    label->text = entry.label;
    label->fontSize = 24;
    label->bold = true;
    label->color = kInk;
    label->depth = 11;
  }
  Layout();
  Refresh();
}

void ReplayControls::Layout() {
  eng::UIRoot* root = eng::UIRoot::Find(gameObject());
  // UI units per CSS pixel: a fingertip is 44 of those whatever the screen's pixel ratio.
  const float unitsPerPixel = (root ? root->pixelSizeAdjustment() : 1) * gameObject()->scene()->pixelsPerCss();
  laidOutFor_ = unitsPerPixel;
  const float top = root ? root->activeHeight() / 2 : 360;
  const float halfWidth = root ? root->activeWidth() / 2 : 640;
  // A fingertip on this screen, and never smaller than the game's own small buttons.
  const float touch = cTouchPixels * unitsPerPixel, margin = std::max(12.0f, 8 * unitsPerPixel);
  float h = std::max(cMinButton, touch);
  const float gap = std::max(8.0f, 6 * unitsPerPixel);
  float widths[] = {h, h, h, std::max(112.0f, h * 1.4f), std::max(84.0f, h * 1.1f)};
  float total = -gap;
  for (float w : widths) total += w + gap;
  // An upright phone is narrower than the bar: it shrinks to fit, down to a fingertip.
  if (const float room = 2 * (halfWidth - margin); total > room) {
    const float k = std::max((room + gap) / (total + gap), touch / h);
    for (float& w : widths) w *= k;
    h = std::max(h * k, touch);
    total = -gap;
    for (float w : widths) total += w + gap;
  }
  size_ = {total, h};
  spot_ = FreeSpot(top, halfWidth, margin);
  float x = spot_.x - total / 2;
  size_t i = 0;
  for (const BarButton& entry : kButtons) {
    eng::GameObject* b = Button(entry.name);
    const float w = widths[i++];
    if (!b) continue;
    b->SetLocalPosition({x + w / 2, spot_.y, 0});
    if (auto* s = b->GetBehaviour<eng::UISprite>()) s->size = {w, h};
    if (auto* l = b->GetBehaviourInChildren<eng::UILabel>(true)) l->fontSize = static_cast<int>(std::clamp(h * 0.34f, 16.0f, 30.0f));
    x += w + gap;
  }
}

namespace {
bool Under(const eng::GameObject* g, const eng::GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}
eng::Rect WorldRect(const eng::GameObject* g, const eng::Rect& r) {
  const eng::Affine2& m = g->DrawMatrix();
  const eng::Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
}  // namespace

float ReplayControls::Covered(eng::Vec2 centre, float clearance) const {
  // The bar's box with room around it, against every control and text the game shows.
  const eng::Rect mine = WorldRect(gameObject(), {centre.x - size_.x / 2 - clearance, centre.y - size_.y / 2 - clearance,
                                                  size_.x + 2 * clearance, size_.y + 2 * clearance});
  eng::Scene* scene = gameObject()->scene();
  float covered = 0;
  auto add = [&](const eng::Rect& r) {
    const float w = std::min(r.x + r.w, mine.x + mine.w) - std::max(r.x, mine.x);
    const float h = std::min(r.y + r.h, mine.y + mine.h) - std::max(r.y, mine.y);
    if (w > 0 && h > 0) covered += w * h;
  };
  for (eng::Behaviour* b : scene->Enabled(eng::BehaviourKind::UICollider)) {
    auto* c = static_cast<eng::UICollider*>(b);
    eng::Rect box;
    if (!c->gameObject()->activeInHierarchy() || Under(c->gameObject(), gameObject()) || !c->LocalBox(box)) continue;
    bool seen = false;
    for (eng::UIWidget* w : c->gameObject()->GetBehavioursInChildren<eng::UIWidget>())
      if (w->enabled() && w->FinalAlpha() > 0.05f) seen = true;
    if (seen) add(WorldRect(c->gameObject(), box));
  }
  for (eng::UILabel* l : scene->FindBehaviours<eng::UILabel>())
    if (l->enabled() && l->FinalAlpha() > 0.05f && !l->text.empty() && !Under(l->gameObject(), gameObject()))
      add(WorldRect(l->gameObject(), l->LocalRect()));
  return covered;
}

eng::Vec2 ReplayControls::FreeSpot(float top, float halfWidth, float margin) const {
  // Rows from the top down, each scanned outwards from the middle: the first place where
  // the bar covers nothing of the game's; failing that, the least covered.
  const float clearance = 10;
  eng::Vec2 best{cBandCentre, top - margin - size_.y / 2};
  float bestCover = Covered(best, clearance);
  if (bestCover <= 0) return best;
  const float reach = std::max(0.0f, halfWidth - margin - size_.x / 2);
  for (int row = 0; row < 4; ++row) {
    const float y = top - margin - size_.y / 2 - static_cast<float>(row) * (size_.y + margin);
    for (float dx = 0; dx <= reach; dx += 8)
      for (float x : {cBandCentre + dx, cBandCentre - dx}) {
        if (std::fabs(x) > reach) continue;
        const float cover = Covered({x, y}, clearance);
        if (cover <= 0) return {x, y};
        if (cover < bestCover) {
          bestCover = cover;
          best = {x, y};
        }
      }
  }
  return best;
}

eng::GameObject* ReplayControls::Button(const std::string& name) const {
  if (!bar_) return nullptr;
  for (eng::GameObject* c : bar_->children())
    if (c->name() == name) return c;
  return nullptr;
}

void ReplayControls::SetSpeed(int speed) {
  if (speed != 1 && speed != 2 && speed != 4) return;
  speed_ = speed;
  Refresh();
}

void ReplayControls::TogglePause() {
  paused_ = !paused_;
  Refresh();
}

void ReplayControls::SetEnded(bool ended) {
  ended_ = ended;
  Refresh();
}

void ReplayControls::Refresh() {
  const struct {
    const char* name;
    bool chosen;
  } looks[] = {{"Speed1", speed_ == 1}, {"Speed2", speed_ == 2}, {"Speed4", speed_ == 4}, {"Pause", paused_}};
  for (const auto& look : looks) {
    eng::GameObject* b = Button(look.name);
    if (!b) continue;
    if (auto* button = b->GetBehaviour<eng::UIButton>()) {
      button->SetDefaultColor(look.chosen ? kChosen : kPlain);
      button->SetIsEnabled(!ended_);
    }
  }
  if (eng::GameObject* b = Button("Pause"))
    if (auto* l = b->GetBehaviourInChildren<eng::UILabel>(true)) l->SetText(paused_ ? "PLAY" : "PAUSE");
}

void ReplayControls::Update() {
  using eng::Input;
  // The game's own controls slide in and move with the screen: the bar keeps out of their
  // way, looking again now and then for the first free place from the top.
  eng::UIRoot* root = eng::UIRoot::Find(gameObject());
  if (++framesSinceLook_ >= 10 || (root && root->pixelSizeAdjustment() * scene()->pixelsPerCss() != laidOutFor_)) {
    framesSinceLook_ = 0;
    Layout();
  }
  ReadKeys();
}

void ReplayControls::WhileHeld() {
  // No step runs while the replay stands still, so no button hears its tap through the
  // scene: the bar's own are found under the finger here.
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase != eng::TouchPhase::Began) continue;
    for (eng::GameObject* g = eng::UICamera::Raycast(t.position); g; g = g->parent())
      if (g->parent() == bar_.get()) {
        if (auto* button = g->GetBehaviour<eng::UIButton>(); button && button->isEnabled) eng::UIEventReceiver::SendClick(g);
        break;
      }
  }
  ReadKeys();
}

void ReplayControls::ReadKeys() {
  using eng::Input;
  if (Input::GetKeyDown(eng::KeyEscape)) {
    Input::Consume(eng::KeyEscape);
    Leave();
  }
  if (ended_) return;
  if (Input::GetKeyDown('1')) SetSpeed(1);
  if (Input::GetKeyDown('2')) SetSpeed(2);
  if (Input::GetKeyDown('4')) SetSpeed(4);
  if (Input::GetKeyDown(eng::KeySpace) || Input::GetKeyDown('p') || Input::GetPadButtonDown(eng::PadX)) TogglePause();
  if (Input::GetPadButtonDown(eng::PadLeftShoulder)) SetSpeed(speed_ == 4 ? 2 : 1);
  if (Input::GetPadButtonDown(eng::PadRightShoulder)) SetSpeed(speed_ == 1 ? 2 : 4);
}

}  // namespace game
