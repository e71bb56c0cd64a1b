#include "game/items/InventoryButtonController.h"
#include "game/frame/PlayCommands.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UISprite.h"
#include "game/frame/TimeManager.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemEvents.h"

namespace game {

namespace {

// Compares the squared distance over all four channels, so colours match only within about
// 0.00001, and a pure red with alpha 0.5 is not taken for red.
bool Near(eng::Color a, eng::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

void SetUniformScale(eng::GameObject* g, float s) { g->SetLocalScale({s, s, 1}); }

}  // namespace

void InventoryButtonController::Describe(eng::FieldTable& f) {
  f.Behaviour("sprite", &InventoryButtonController::sprite, "UISprite");
  f.Curve("scaleCurve", &InventoryButtonController::scaleCurve, {0, 100});
  f.Curve("doneScaleCurve", &InventoryButtonController::doneScaleCurve, {0, 100});
  f.Behaviour("sparkles", &InventoryButtonController::sparkles, "ParticleEmitter");
  f.Behaviour("expandingSprite", &InventoryButtonController::expandingSprite, "UISprite");
}

void InventoryButtonController::Awake() {
  // Both sequences multiply their curves by this authored x scale, so it has to be read before
  // either one changes the sprite.
  if (eng::UISprite* s = sprite.get()) baseScale = s->gameObject()->localScale().x;
  wasUsable = false;
  if (eng::UISprite* e = expandingSprite.get()) e->SetEnabled(false);
}

void InventoryButtonController::OnEnable() { gameObject()->SetLocalScale({1, 1, 1}); }
void InventoryButtonController::OnDisable() { gameObject()->SetLocalScale({1, 1, 1}); }

void InventoryButtonController::SetColliderEnabled(bool on) {
  if (auto* c = gameObject()->GetBehaviour<eng::UICollider>()) c->SetEnabled(on);
}

// A wand's icon depends on its render colour, and one that is not pure red, green or blue gets no
// icon name.
std::string InventoryButtonController::IconNameFor(const ItemBase* item) {
  if (!item) return {};
  switch (item->itemType()) {
    case ItemType::MagicWand:
      if (Near(item->renderColor, {1, 0, 0, 1})) return "slashRedIcon";
      if (Near(item->renderColor, {0, 1, 0, 1})) return "slashGreenIcon";
      if (Near(item->renderColor, {0, 0, 1, 1})) return "slashBlueIcon";
      return {};
    case ItemType::Shield: return "shieldIcon";
    case ItemType::Pocketwatch: return "slowIcon";
    case ItemType::Entangling: return "trapIcon";
    case ItemType::GustOfWind: return "gustIcon";
    case ItemType::RainbowBeam: return "rainbowIcon";
    case ItemType::Lightning: return "shockIcon";
    case ItemType::Fairy: return "fairyIcon";
    case ItemType::None: break;
  }
  return {};
}

void InventoryButtonController::SetItem(ItemBase* newItem) {
  item_ = newItem;
  eng::UISprite* s = sprite.get();
  eng::UISprite* e = expandingSprite.get();
  if (!newItem) {
    if (s) s->SetEnabled(false);
    if (e) e->SetEnabled(false);
    return;
  }
  const std::string icon = IconNameFor(newItem);
  SetColliderEnabled(true);
  // Stops an outro or intro still playing for the previous item, which would otherwise go on
  // writing the same sprites' colour and scale.
  StopAllSequences();
  StartSequence(Intro());
  if (s) {
    s->SetEnabled(true);
    s->SetSpriteName(icon);
  }
  if (e) e->SetSpriteName(icon);
  // An outro stopped above never reaches the line that clears this flag, and presses would stay
  // refused.
  doingOutro = false;
  newItem->OnButtonEnabled(this);
}

void InventoryButtonController::Hide() {
  // Switched off even during an outro, so the button takes no input while the icon finishes
  // fading.
  SetColliderEnabled(false);
  if (doingOutro) return;  // the icon stays until the outro ends
  if (eng::UISprite* s = sprite.get()) s->SetEnabled(false);
  if (eng::UISprite* e = expandingSprite.get()) e->SetEnabled(false);
}

eng::Sequence InventoryButtonController::Intro() {
  introDone_ = false;
  eng::UISprite* s = sprite.get();
  // Taken before the loop because the loop overwrites the sprite's colour; only the alpha is
  // worked out again as usability changes.
  eng::Color finalColor = s ? s->color : eng::Color{1, 1, 1, 1};
  if (eng::ParticleEmitter* p = sparkles.get()) p->Play();
  if (eng::UISprite* e = expandingSprite.get()) e->SetEnabled(false);
  const float D = scaleCurve.Duration();
  float t = 0;
  // A curve of zero length skips the loop, which avoids dividing by D, and the code below still
  // sets the final look.
  while (t < D) {
    t = std::clamp(t, 0.0f, D);
    ItemBase* it = item_.get();
    finalColor.a = it && it->CanUseItem() ? 1.0f : 0.5f;
    const float k = t / D;
    // Fetched again after each wait, since the sprite may have gone in the meantime.
    if ((s = sprite.get())) {
      // Blends from opaque white to the final colour: a channel ending at 0.2 stands at 0.6 when k
      // is 0.5.
      s->color = {1 + k * (finalColor.r - 1), 1 + k * (finalColor.g - 1), 1 + k * (finalColor.b - 1),
                  1 + k * (finalColor.a - 1)};
      SetUniformScale(s->gameObject(), baseScale * scaleCurve.Evaluate(t));
    }
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  introDone_ = true;
  ItemBase* it = item_.get();
  finalColor.a = it && it->CanUseItem() ? 1.0f : 0.5f;
  // Records the state just painted, so Update acts only on the next change.
  wasUsable = finalColor.a > 0.75f;
  if ((s = sprite.get())) {
    s->color = finalColor;
    SetUniformScale(s->gameObject(), baseScale);
  }
  if (eng::ParticleEmitter* p = sparkles.get()) p->Stop();
}

void InventoryButtonController::Update() {
  if (PlayCommands::Take(CommandKind::UseItem)) Use();
  ItemBase* it = item_.get();
  eng::UISprite* s = sprite.get();
  if (!it || !s) return;
  const bool usable = it->CanUseItem();
  if (usable == wasUsable) return;
  wasUsable = usable;
  s->color.a = usable ? 1.0f : 0.5f;
}

bool InventoryButtonController::Focusable() const {
  const eng::UISprite* s = sprite.get();
  return item_ && s && s->enabled() && isActiveAndEnabled();
}

void InventoryButtonController::OnPress(bool pressed) {
  if (pressed && Usable()) PlayCommands::Issue(CommandKind::UseItem, 0);  // the HUD has one slot
}

bool InventoryButtonController::Usable() const {
  const eng::UISprite* s = sprite.get();
  ItemBase* it = item_.get();
  return introDone_ && s && s->enabled() && it && it->CanUseItem() && !TimeManager::Paused() && !doingOutro;
}

void InventoryButtonController::Use() {
  eng::UISprite* s = sprite.get();
  ItemBase* it = item_.get();
  if (!introDone_ || !s || !s->enabled() || !it || !it->CanUseItem() || TimeManager::Paused() || doingOutro) return;
  doingOutro = true;
  eng::Log::Info("InventoryButtonController:OnPress: used " + ItemTypeName(it->itemType()));
  ItemEvents::ItemUsed();
  it->Activate();
  StartSequence(Outro());
}

eng::Sequence InventoryButtonController::Outro() {
  doingOutro = true;
  eng::UISprite* s = sprite.get();
  eng::UISprite* e = expandingSprite.get();
  if (e) {
    e->SetEnabled(true);
    if (s) e->color = s->color;
  }
  ItemBase* it = item_.get();
  // A wand with charges left keeps its icon; anything used up fades with the copy.
  const bool target = it && !it->WasUsed();
  if (eng::ParticleEmitter* p = sparkles.get()) {
    p->Clear();
    p->Play();
  }
  const float D = doneScaleCurve.Duration();
  float t = 0;
  while (t < D) {
    t = std::clamp(t, 0.0f, D);
    // Fades evenly from 1 to 0: with D 0.5 and t 0.1 the alpha is 0.8.
    const float a = 1 - t / D;
    if ((e = expandingSprite.get())) {
      e->color.a = a;
      SetUniformScale(e->gameObject(), baseScale * doneScaleCurve.Evaluate(t));
    }
    if (!target)
      if ((s = sprite.get())) s->color.a = a;
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  if ((e = expandingSprite.get())) e->SetEnabled(false);
  if ((s = sprite.get())) s->SetEnabled(target);
  if (eng::ParticleEmitter* p = sparkles.get()) p->Stop();
  // Lets presses through again and lets Hide switch the sprites off at once.
  doingOutro = false;
}

}  // namespace game
