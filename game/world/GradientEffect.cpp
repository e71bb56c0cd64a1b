#include "game/world/GradientEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Entity.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"

namespace game {

void GradientEffect::Describe(eng::FieldTable& f) {
  f.Float("rangeInPixels", &GradientEffect::rangeInPixels_, {0, 4096});
  f.Float("sinMagnitude", &GradientEffect::sinMagnitude_, {-10, 10});
  f.Float("sinPhase", &GradientEffect::sinPhase_, {-10, 10});
  f.Float("maxHeight", &GradientEffect::maxHeight_, {1, 8192});
  f.Float("speed", &GradientEffect::speed_, {1, 100000});
}

void GradientEffect::Awake() {
  ResetOptions();
  running = false;
  if (Entity* e = gameObject()->GetBehaviour<Entity>()) {
    entity = eng::Ref<Entity>(e);
    worldSprite = e->sprite;
    token = e->SubscribeOnColorChanged([this](eng::Color ps, eng::Color ns, eng::Color pt, eng::Color nt) {
      OnColorChanged(ps, ns, pt, nt);
    });
  }
  // With no Entity, or one that has no sprite, the first renderer found among the children takes
  // its place.
  if (!worldSprite) worldSprite = eng::Ref<eng::SpriteRenderer>(gameObject()->GetBehaviourInChildren<eng::SpriteRenderer>(false));
  // The wipe: the new colour below the band, the previous one above it, in screen pixels.
  if (eng::Material* m = material()) {
    m->kind = eng::Material::Kind::ColorWipe;
    m->space = eng::Material::Space::ScreenPixels;
    m->SetFloat("_Top", 0);
    m->SetFloat("_Bot", 0);
  }
}

void GradientEffect::ResetOptions() { gradientOptions = {rangeInPixels_, sinMagnitude_, sinPhase_, maxHeight_, speed_}; }

void GradientEffect::OnDestroy() {
  if (Entity* e = entity.get()) e->UnsubscribeOnColorChanged(token);
}

eng::Material* GradientEffect::material() const {
  eng::SpriteRenderer* s = worldSprite.get();
  return s ? &s->material : nullptr;
}

void GradientEffect::OnColorChanged(eng::Color previousSprite, eng::Color, eng::Color, eng::Color newTrue) {
  // Squared distance from opaque black (0, 0, 0, 1). A return here leaves a sweep already under
  // way running.
  const float d = newTrue.r * newTrue.r + newTrue.g * newTrue.g + newTrue.b * newTrue.b + (newTrue.a - 1) * (newTrue.a - 1);
  if (d < 1e-10f) return;  // back to black: no sweep
  running = true;
  if (eng::Material* m = material()) m->SetColor("_PreviousColor", previousSprite);
}

void GradientEffect::LateUpdate() {
  if (!running) return;
  eng::Material* m = material();
  const GradientEffectOptions& o = gradientOptions;
  distanceCovered += o.speed * eng::Time::deltaTime();
  percentComplete = distanceCovered / o.maxHeight;
  if (percentComplete >= 1) {
    running = false;
    distanceCovered = 0;
    percentComplete = 0;
  }
  // The sheep swells with its wipe, and is back at rest when the wipe ends.
  if (auto* sheep = dynamic_cast<Player*>(entity.get())) sheep->ApplyColorChangeSwell(running ? percentComplete : -1);
  if (!m) return;
  auto* cam = GameRoot::CameraMain();
  const float y = cam ? cam->WorldToScreen(gameObject()->position()).y : 0;
  const float scale = cam && referencePixelsPerUnit > 0 ? cam->pixelsPerUnit() / referencePixelsPerUnit : 1;
  const float maxHeight = o.maxHeight * scale, range = o.rangeInPixels * scale;
  const float h = range / 2, p = percentComplete;
  m->SetFloat("_Top", running ? std::min(y + maxHeight + h, y + p * maxHeight) : 0);
  m->SetFloat("_Bot", running ? std::max(y - h, y - range + p * maxHeight) : 0);
  m->SetFloat("_SinMagnitude", o.sinMagnitude);
  m->SetFloat("_SinPhase", o.sinPhase);
}

}  // namespace game
