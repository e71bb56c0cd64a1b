#include "game/frame/FadeController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

namespace game {

void FadeController::Describe(eng::FieldTable& f) {
  f.Behaviour("worldSprite", &FadeController::worldSprite, "SpriteRenderer");
}

void FadeController::Awake() {
  originalPosition = gameObject()->position();
  sprite = gameObject()->GetBehaviour<eng::UISprite>();
  ChangeOpacity(0);
  if (worldSprite) worldSprite->SetEnabled(false);
  CoverScreen();
}

// The window may change size at any time, paused or not: the overlay follows it.
void FadeController::LateUpdate() { CoverScreen(); }

float FadeController::MoveIntoWorld() {
  if (!worldSprite) return gameObject()->position().z;
  inWorld = true;
  if (sprite) worldSprite->color = sprite->color;
  ShowOverlay();
  return worldSprite->gameObject()->position().z;
}

void FadeController::LeaveWorld() {
  inWorld = false;
  ShowOverlay();
}

void FadeController::ShowOverlay() {
  if (sprite) sprite->SetEnabled(!inWorld || !worldSprite);
  if (worldSprite) worldSprite->SetEnabled(inWorld);
}

void FadeController::CoverScreen() {
  if (!sprite) return;
  // Half as large again as the screen, so it covers it in either orientation.
  eng::UIRoot* root = eng::UIRoot::Find(gameObject());
  const float h = root ? root->activeHeight() : 720.0f;
  const float w = root ? root->activeWidth() : 1280.0f;
  sprite->size = {w * 1.5f, h * 1.5f};
}

float FadeController::currentOpacity() const { return sprite ? sprite->color.a : 0.0f; }

void FadeController::ChangeOpacity(float opacity) {
  if (sprite) sprite->color.a = opacity;
  if (worldSprite) worldSprite->color.a = opacity;
}

void FadeController::ChangeColor(eng::Color color) {
  if (sprite) sprite->color = color.WithAlpha(sprite->color.a);
  if (worldSprite) worldSprite->color = color.WithAlpha(worldSprite->color.a);
}

float FadeController::StepTime(double& lastReal) const {
  if (!useRealTime) return eng::Time::deltaTime();
  const double now = eng::Time::realTimeSinceStartup();
  const float dt = static_cast<float>(now - lastReal);
  lastReal = now;
  return dt;
}

void FadeController::Fade(float inTargetOpacity, float inTime, bool inUseRealTime) {
  targetOpacity = inTargetOpacity;
  time = inTime;
  useRealTime = inUseRealTime;
  startOpacity = currentOpacity();
  CoverScreen();
  StopSequence(fade_);
  StopSequence(fadeColor_);
  StartSequence(fade_);
}

eng::Sequence FadeController::FadeSequence() {
  isFading = true;
  ShowOverlay();
  float t = 0;
  const float d = targetOpacity - startOpacity;
  double lastReal = eng::Time::realTimeSinceStartup();
  while (t <= time) {
    ChangeOpacity(startOpacity + std::clamp(time > 0 ? t / time : 1.0f, 0.0f, 1.0f) * d);
    t += StepTime(lastReal);
    co_await eng::NextFrame{};
  }
  ChangeOpacity(targetOpacity);
  isFading = false;
}

void FadeController::FadeColor(eng::Color inTargetColor, float inTime, bool inUseRealTime) {
  targetColor = inTargetColor;
  time = inTime;
  useRealTime = inUseRealTime;
  startColor = sprite ? sprite->color : eng::Color{};
  StopSequence(fade_);
  StopSequence(fadeColor_);
  StartSequence(fadeColor_);
}

eng::Sequence FadeController::FadeColorSequence() {
  isFading = true;
  ShowOverlay();
  float t = 0;
  double lastReal = eng::Time::realTimeSinceStartup();
  while (t <= time) {
    ChangeColor(eng::Color::Lerp(startColor, targetColor, std::clamp(time > 0 ? t / time : 1.0f, 0.0f, 1.0f)));
    t += StepTime(lastReal);
    co_await eng::NextFrame{};
  }
  ChangeColor(targetColor);
  isFading = false;
}

void FadeController::HideAll() {
  if (eng::Scene* sc = eng::Scene::Current())
    for (auto* f : sc->FindBehaviours<FadeController>(true)) f->ChangeOpacity(0);
}

void FadeController::ResetPositions() {
  if (eng::Scene* sc = eng::Scene::Current())
    for (auto* f : sc->FindBehaviours<FadeController>(true)) {
      f->gameObject()->SetPosition(f->originalPosition);
      f->inWorld = false;
      f->ShowOverlay();
    }
}

namespace {
// The scene's overlay, found once: it is asked for every frame of every fade.
struct MainFade : eng::SceneState {
  eng::Ref<FadeController> fade;
};
}  // namespace

FadeController* FadeController::Main() {
  eng::Scene* sc = eng::Scene::Current();
  if (!sc) return nullptr;
  MainFade& known = sc->State<MainFade>();
  if (FadeController* f = known.fade.get(); f && f->gameObject()->tag() == "Fade") return f;
  eng::GameObject* g = sc->FindWithTag("Fade");
  known.fade = g ? g->GetBehaviour<FadeController>() : nullptr;
  return known.fade.get();
}

}  // namespace game
