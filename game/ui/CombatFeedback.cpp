#include "game/ui/CombatFeedback.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "game/combat/CombatEvents.h"
#include "game/frame/GameRoot.h"

namespace game {

void CombatFeedback::Describe(eng::FieldTable& f) {
  f.Object("calloutTemplate", &CombatFeedback::calloutTemplate);
  f.String("missText", &CombatFeedback::missText);
  f.String("layerText", &CombatFeedback::layerText);
  f.Color("missColor", &CombatFeedback::missColor);
  f.Float("riseHeight", &CombatFeedback::riseHeight, {0, 1000});
  f.Float("time", &CombatFeedback::time, eng::kSecondsRange);
  f.Float("aboveWolf", &CombatFeedback::aboveWolf, {-1000, 1000});
}

void CombatFeedback::OnEnable() {
  if (!missToken_)
    missToken_ = CombatEvents::OnMiss([this](const CombatEvents::Miss& m) {
      if (!m.missed.empty()) Callout(missText, missColor, m.missed.front());
    });
  if (!layerToken_)
    layerToken_ = CombatEvents::OnLayerLoss(
        [this](const CombatEvents::LayerLoss& l) { Callout(layerText, l.lostColor.WithAlpha(1), l.at); });
}

void CombatFeedback::OnDisable() {
  CombatEvents::Unsubscribe(missToken_);
  CombatEvents::Unsubscribe(layerToken_);
  missToken_ = layerToken_ = 0;
  for (auto& c : shown_)
    if (c) scene()->Destroy(c.get());
  shown_.clear();
}

std::vector<eng::UILabel*> CombatFeedback::Shown() const {
  std::vector<eng::UILabel*> out;
  for (const auto& c : shown_)
    if (c && !c->IsDestroyed())
      if (auto* l = c->GetBehaviour<eng::UILabel>()) out.push_back(l);
  return out;
}

void CombatFeedback::Callout(const std::string& text, eng::Color color, eng::Vec3 worldAt) {
  eng::GameObject* tmpl = calloutTemplate.get();
  eng::GameObject* root = GameRoot::DynamicUI();
  eng::Camera* world = GameRoot::CameraMain();
  eng::UICamera* ui = GameRoot::UICameraMain();
  if (!tmpl || !root || !world || !ui || !ui->camera() || !gameObject()->activeInHierarchy()) return;
  // Over the wolf, in the UI's own space.
  const eng::Vec2 screen = world->WorldToScreen({worldAt.x, worldAt.y + aboveWolf, worldAt.z});
  const eng::Vec3 at = ui->camera()->ScreenToWorld(screen, root->position().z);
  eng::GameObject* copy = eng::Instantiate(tmpl, root);
  copy->SetPosition({at.x, at.y, root->position().z});
  if (auto* label = copy->GetBehaviour<eng::UILabel>()) {
    label->SetText(text);
    label->color = color;
  }
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const auto& r) { return !r; }), shown_.end());
  shown_.emplace_back(copy);
  StartSequence(Rise(eng::Ref<eng::GameObject>(copy)));
}

eng::Sequence CombatFeedback::Rise(eng::Ref<eng::GameObject> callout) {
  const eng::Vec3 start = callout ? callout->localPosition() : eng::Vec3{};
  for (float t = 0; t < time;) {
    if (!callout) co_return;
    const float u = time > 0 ? eng::Clamp01(t / time) : 1.0f;
    callout->SetLocalPosition({start.x, start.y + riseHeight * u * (2 - u), start.z});
    // Full for the first half, then gone by the end.
    if (auto* label = callout->GetBehaviour<eng::UILabel>()) label->alpha = u < 0.5f ? 1.0f : 2 * (1 - u);
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  if (callout) scene()->Destroy(callout.get());
}

}  // namespace game
