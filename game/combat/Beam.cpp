#include "game/combat/Beam.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/color/ColorMap.h"
#include "game/combat/Entity.h"
#include "game/combat/Player.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameRoot.h"
#include "game/frame/VerboseLogHandler.h"

namespace game {

void Beam::Describe(eng::FieldTable& f) {
  f.Float("normalSpriteOpacity", &Beam::normalSpriteOpacity, eng::kUnitRange);
  f.Float("normalSpriteOpacityDarkColors", &Beam::normalSpriteOpacityDarkColors, eng::kUnitRange);
  f.Float("maxGlowballOpacity", &Beam::maxGlowballOpacity, eng::kUnitRange);
  f.Float("maintainBeamTime", &Beam::maintainBeamTime, eng::kSecondsRange);
  f.Behaviour("ownerPlayer", &Beam::ownerPlayer, "Player");
  f.String("fireSource", &Beam::fireSource);
  f.Bool("_alwaysKillMode", &Beam::_alwaysKillMode);
}

void Beam::Awake() {
  eng::GameObject* go = gameObject();
  normalSprite = go->GetBehaviour<eng::SpriteRenderer>();
  if (eng::GameObject* a = go->FindChild("Beam (Additive)")) additiveSprite = a->GetBehaviour<eng::SpriteRenderer>();
  if (eng::GameObject* g = go->FindChild("Glowball")) glowballSprite = g->GetBehaviour<eng::SpriteRenderer>();
  // currentState starts as true, so this call passes the guard in SetEnabled and really hides the
  // sprites.
  SetEnabled(false, {1, 1, 1, 1});
}

eng::Color Beam::color() const {
  if (auto* s = normalSprite.get()) return s->color;
  return {1, 1, 1, 1};
}

// The palette entry's input colour, not the rendered one, decides whether the beam counts as black
// or grey; the sprites still take their red, green and blue from v. A colour the palette does not
// know is compared as it is.
void Beam::SetColor(eng::Color v) {
  eng::Color input = v;
  if (const ColorMap* map = ColorMap::Instance())
    if (const ColorPair* pair = map->FindColorPairByRenderColor(v)) input = pair->input;
  const bool black = Entity::SameColor(input, {0, 0, 0, 1});
  const bool grey = Entity::SameColor(input, {0.5f, 0.5f, 0.5f, 1});
  // Dark beams would vanish against the field at the usual alpha, and an additive layer of
  // black adds nothing.
  if (auto* s = normalSprite.get()) s->color = {v.r, v.g, v.b, (black || grey) ? normalSpriteOpacityDarkColors : normalSpriteOpacity};
  if (auto* s = additiveSprite.get()) s->color = {v.r, v.g, v.b, black ? 0.0f : (grey ? 0.6f : v.a)};
  if (auto* s = glowballSprite.get()) s->color = v;
}

void Beam::SetEnabled(bool newState, eng::Color newColor) {
  if (newState == currentState) return;
  currentState = newState;
  ShowSpritesForState();
  // Iterating over a copy lets a listener add or remove entries without breaking the loop.
  auto listeners = OnBeamStateChange;
  for (auto& cb : listeners)
    if (cb) cb(newState);
  if (!newState) return;
  SetColor(newColor);
  if (const ColorMap* map = ColorMap::Instance(); map && VerboseLogHandler::EmitTraces) {
    const ColorPair* pair = map->FindColorPairByRenderColor(newColor);
    eng::Log::Info("[TRACE] Beam: fired " + (pair ? pair->name : std::string("an unnamed colour")));
  }
  if (Player* p = ownerPlayer.get()) p->PlaySound(fireSource);
  StartSequence(DealDamageAndMaintainBeam());
}

void Beam::ShowSpritesForState() {
  for (auto* s : {glowballSprite.get(), additiveSprite.get(), normalSprite.get()})
    if (s) s->SetEnabled(currentState);
}

void Beam::PlayBeamClip(eng::SpriteRenderer* s) {
  if (!s) return;
  if (auto* anim = s->gameObject()->GetBehaviour<eng::SpriteAnimation>()) anim->Play("beam");
}

eng::Sequence Beam::DealDamageAndMaintainBeam() {
  if (Wolves* wolves = GameRoot::WolvesMain()) wolves->DamageAll(this);
  PlayBeamClip(normalSprite.get());
  PlayBeamClip(additiveSprite.get());
  StartSequence(GlowballFade());
  co_await eng::Over(maintainBeamTime, {.inclusive = true, .order = eng::OverCount::Order::StepThenAdvance});
  SetEnabled(false, {1, 1, 1, 1});
}

eng::Sequence Beam::GlowballFade() {
  float clipLength = 0;
  if (auto* s = normalSprite.get())
    if (auto* anim = s->gameObject()->GetBehaviour<eng::SpriteAnimation>()) clipLength = anim->ClipLength("beam");
  const float L = clipLength / 2;
  co_await eng::Over(L,
                     [&](float t) {
                       const float u = L > 0 ? eng::Clamp01(t / L) : 1.0f;
                       const float smooth = u * u * (3 - 2 * u);
                       if (auto* g = glowballSprite.get())
                         g->color = color().WithAlpha((1 - smooth) * maxGlowballOpacity);
                     },
                     {.inclusive = true});
}

}  // namespace game
