#include "game/combat/ItemBase.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"

namespace game {

namespace {

const char* const kTypeNames[] = {"MagicWand", "Shield",      "Pocketwatch", "Entangling",
                                  "GustOfWind", "RainbowBeam", "Lightning",   "Fairy"};

}  // namespace

std::string ItemTypeName(ItemType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < 8 ? kTypeNames[i] : "None";
}

bool ItemTypeFromName(const std::string& name, ItemType& out) {
  for (int i = 0; i < 8; ++i)
    if (name == kTypeNames[i]) {
      out = static_cast<ItemType>(i);
      return true;
    }
  if (name == "None") {
    out = ItemType::None;
    return true;
  }
  return false;
}

void ItemBase::Describe(eng::FieldTable& f) {
  f.Float("tossDuration", &ItemBase::tossDuration, eng::kSecondsRange);
  f.Float("tossFlips", &ItemBase::tossFlips, eng::Range{-100, 100});
  f.Float("minOpacity", &ItemBase::minOpacity, eng::kUnitRange);
  f.Object("trailTemplate", &ItemBase::trailTemplate);
  f.String("dropSound", &ItemBase::dropSound);
  f.String("collectSound", &ItemBase::collectSound);
}

void ItemBase::OnCreation() {
  renderColor = {1, 1, 1, 1};
  inputColor = {1, 1, 1, 1};
  pulseOnLand = false;
  gathered_ = false;
  fadesToAutodestroy = true;
}

Player* ItemBase::player() { return GameRoot::PlayerMain(); }

bool ItemBase::EasyActive() { return GameStateManager::IsActive(eGameStateType::Easy); }

void ItemBase::DestroySelf() {
  if (eng::GameObject* g = gameObject(); g && !g->IsDestroyed()) g->scene()->Destroy(g);
}

void ItemBase::SetGathered(bool value) {
  gathered_ = value;
  if (eng::SpriteRenderer* s = sprite.get()) s->SetEnabled(!value);
  if (value)
    if (eng::ParticleEmitter* t = trail.get()) t->Stop();
}

namespace {
// The inventory's count label, found once per scene.
struct CountLabel : eng::SceneState {
  eng::Ref<eng::UILabel> label;
};
}  // namespace

eng::UILabel* ItemBase::ItemCountLabel() {
  eng::Scene* sc = eng::Scene::Current();
  if (!sc) return nullptr;
  eng::Ref<eng::UILabel>& label = sc->State<CountLabel>().label;
  if (!label)
    if (eng::GameObject* g = sc->FindWithTag("InventoryCount")) label = g->GetBehaviour<eng::UILabel>();
  return label.get();
}

// --- use -------------------------------------------------------------------------------

bool ItemBase::BaseRuleAllowsUse() {
  Player* p = player();
  if (!p) return false;
  if (p->health() && p->health()->number <= 0) return false;
  ItemBase* active = p->inventory().activeItem();
  return !active || !active->PreventsUseOfOtherItems();
}

bool ItemBase::CanUseItem() { return BaseRuleAllowsUse(); }

void ItemBase::Activate() {
  used = true;
  Player* p = player();
  if (p) {
    p->inventory().SetActiveItem(this);
    p->inventory().RemoveItemFromInventory(itemType_);
  }
  Achievements::SetItemTypeUsed(static_cast<int>(itemType_));
}

void ItemBase::OnButtonEnabled(InventoryButtonController*) {
  if (eng::UILabel* label = ItemCountLabel()) label->SetEnabled(false);
}

void ItemBase::OnDestruction() {
  Player* p = player();
  if (gathered_ && p && p->inventory().activeItem() == this && GameRoot::HUD()) p->inventory().SetActiveItem(nullptr);
}

// --- the toss and the lying item ---------------------------------------------------------

void ItemBase::Initialize(eng::Vec3 spawnPosition, eng::Vec3 landingPosition, float maxWorldHeight) {
  eng::GameObject* g = gameObject();
  if (eng::SpriteRenderer* s = g->GetBehaviourInChildren<eng::SpriteRenderer>(true)) {
    sprite = s;
    s->SetEnabled(true);
  }
  spawnPos = {spawnPosition.x, spawnPosition.y, 10};
  g->SetPosition(spawnPos);
  // A fresh copy lands at the origin until now, so the arc's height is the apex itself.
  heightDist = maxWorldHeight - landingPos.y;
  landingPos = {landingPosition.x, landingPosition.y, 10};
  if (!pulseOnLand && EasyActive()) pulseOnLand = true;
  if (!dropSound.empty()) eng::Audio::PlayOneShot(dropSound, GameRoot::DefaultFXVolume, 1);
  StartSequence(MonitorDespawn());
}

void ItemBase::StartPulse() {
  eng::GameObject* g = gameObject();
  const eng::Vec3 s = g->localScale();
  eng::TweenScale* t = eng::TweenScale::Begin(g, 0.15f, s * 1.1f);
  if (!t) return;
  t->method = eng::UITweener::Method::EaseInOut;
  t->style = eng::UITweener::Style::PingPong;
  // A paused game holds its items still.
  t->ignoreTimeScale = false;
}

eng::Sequence ItemBase::MonitorDespawn() {
  eng::GameObject* g = gameObject();
  if (eng::GameObject* tmpl = trailTemplate.get()) {
    eng::GameObject* copy = eng::Instantiate(tmpl, g);
    copy->SetPosition(g->position() + eng::Vec3{0, 0, -1});
    copy->SetRotation(0);
    trail = copy->GetBehaviour<eng::ParticleEmitter>();
  }

  // The toss: a straight line from the wolf to the ground with a parabola on top.
  const float d = tossDuration;
  co_await eng::Over(d,
                     [&](float t) {
                       const float u = d > 0 ? eng::Clamp01(t / d) : 1.0f;
                       const float arc = 1 - 4 * (u - 0.5f) * (u - 0.5f);
                       g->SetPosition({spawnPos.x + u * (landingPos.x - spawnPos.x),
                                       spawnPos.y + u * (landingPos.y - spawnPos.y) + heightDist * arc, spawnPos.z});
                       g->SetRotation(u * tossFlips * 360);
                     },
                     {.fromZero = true});

  landed_ = true;
  if (pulseOnLand) StartPulse();
  if (fadesToAutodestroy) {
    if (EasyActive()) co_await eng::Seconds{3};
    const float F = 2;
    // Left lying, the item fades away.
    co_await eng::Over(F,
                       [&](float ft) {
                         const float u = eng::Clamp01(ft / F);
                         const float h = std::min(u * u, 1.0f);
                         const float s = 3 * h * h - 2 * h * h * h;
                         if (eng::SpriteRenderer* spr = sprite.get()) spr->color.a = (1 - s) + s * minOpacity;
                         if (eng::ParticleEmitter* tr = trail.get();
                             tr && tr->IsEmitting() && tr->StartLifetime() > F - ft)
                           tr->Stop();
                       },
                       {.fromZero = true});
  }
  if (eng::ParticleEmitter* tr = trail.get()) tr->Stop();
  if (!gathered_ && fadesToAutodestroy) DestroySelf();
}

}  // namespace game
