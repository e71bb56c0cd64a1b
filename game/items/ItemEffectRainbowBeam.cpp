#include "game/items/ItemEffectRainbowBeam.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/BeamResolver.h"
#include "game/spawning/EnemySpawner.h"
#include "game/frame/FadeController.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CameraShake.h"

namespace game {

namespace {

// Reads the options by name into o and leaves those not mentioned at their present values. Returns
// false with a message at the first unknown name or bad value; fields read before that one have
// already been written.
bool ParseGradientOptions(const nlohmann::json& j, GradientEffect::GradientEffectOptions& o, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object of gradient options";
    return false;
  }
  struct Field {
    const char* name;
    float* value;
    float min, max;
  };
  // Each name is tied to its place in o and its allowed range, both ends included, so a new option
  // needs only one more entry here.
  const Field fields[] = {{"rangeInPixels", &o.rangeInPixels, 0, 4096}, {"sinMagnitude", &o.sinMagnitude, -10, 10},
                          {"sinPhase", &o.sinPhase, -10, 10},         {"maxHeight", &o.maxHeight, 1, 8192},
                          {"speed", &o.speed, 1, 100000}};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Field* f = nullptr;
    for (const Field& c : fields)
      if (it.key() == c.name) f = &c;
    if (!f) {
      error = "unknown gradient option \"" + it.key() + "\"";
      return false;
    }
    // The type test comes first because get<float> throws on a string, for one; the range tests
    // run only on a number.
    if (!it->is_number() || it->get<float>() < f->min || it->get<float>() > f->max) {
      error = std::string(f->name) + ": expected a number in " + std::to_string(f->min) + ".." + std::to_string(f->max);
      return false;
    }
    *f->value = it->get<float>();
  }
  return true;
}

// Like the three helpers after it, does nothing for a null sprite, so a beam authored without some
// of its pieces still plays.
void SetOpacity(eng::SpriteRenderer* s, float a) {
  if (s) s->opacity = a;
}

// Sets the height outright, where GrowX adds to the width. That is why callers pass the authored
// height times a curve value and not a change since the last frame.
void SetScaleY(eng::SpriteRenderer* s, float y) {
  if (!s) return;
  eng::Vec3 sc = s->gameObject()->localScale();
  sc.y = y;
  s->gameObject()->SetLocalScale(sc);
}

// The growth stays in the sprite's scale from frame to frame, so the width has to be saved before
// the first call and put back by HideAll.
void GrowX(eng::SpriteRenderer* s, float dx) {
  if (!s) return;
  eng::Vec3 sc = s->gameObject()->localScale();
  sc.x += dx;
  s->gameObject()->SetLocalScale(sc);
}

void Enable(eng::SpriteRenderer* s, bool on) {
  if (s) s->SetEnabled(on);
}

}  // namespace

namespace {
// The authored fields live in the settings the effect inherits; the table reaches them
// through the effect.
template <class M>
M ItemEffectRainbowBeam::*Authored(M ItemEffectRainbowBeamSettings::*field) {
  // A pointer to a base class's member converts by itself to a pointer to the same member seen
  // from the derived class. M is deduced from the field, so one template serves sprites, curves,
  // floats and the rest.
  return field;
}
}  // namespace

void ItemEffectRainbowBeam::Describe(eng::FieldTable& f) {
  using S = ItemEffectRainbowBeamSettings;
  f.Behaviour("innerBeamBase", Authored(&S::innerBeamBase), "SpriteRenderer");
  f.Behaviour("innerBeamStretch", Authored(&S::innerBeamStretch), "SpriteRenderer");
  f.Behaviour("outerBeamBase", Authored(&S::outerBeamBase), "SpriteRenderer");
  f.Behaviour("outerBeamStretch", Authored(&S::outerBeamStretch), "SpriteRenderer");
  f.Behaviour("edgeShimmerTop", Authored(&S::edgeShimmerTop), "SpriteRenderer");
  f.Behaviour("edgeShimmerBottom", Authored(&S::edgeShimmerBottom), "SpriteRenderer");
  f.Behaviour("wrapEffect", Authored(&S::wrapEffect), "SpriteRenderer");
  f.Behaviour("glowBall", Authored(&S::glowBall), "SpriteRenderer");
  f.Behaviour("dashSparkle", Authored(&S::dashSparkle), "ParticleEmitter");
  f.Behaviour("longSparkle", Authored(&S::longSparkle), "ParticleEmitter");
  f.Behaviour("crescent", Authored(&S::crescent), "ParticleEmitter");
  f.Behaviour("yellowLine", Authored(&S::yellowLine), "ParticleEmitter");
  f.Curve("formingInnerAlphaCurve", Authored(&S::formingInnerAlphaCurve), {0, 10});
  f.Curve("formingInnerScaleYCurve", Authored(&S::formingInnerScaleYCurve), {0, 100});
  f.Curve("formingOuterAlphaCurve", Authored(&S::formingOuterAlphaCurve), {0, 10});
  f.Curve("formingOuterScaleYCurve", Authored(&S::formingOuterScaleYCurve), {0, 100});
  f.Curve("formingTimeScale", Authored(&S::formingTimeScale), {0, 10});
  f.Curve("outroTimeScale", Authored(&S::outroTimeScale), {0, 10});
  f.Curve("outerBeamUndulate", Authored(&S::outerBeamUndulate), {-100, 100});
  f.Float("beamHorizontalGrowthRate", Authored(&S::beamHorizontalGrowthRate), {0, 100000});
  f.Float("timeOutroSlowDown", Authored(&S::timeOutroSlowDown), eng::kSecondsRange);
  f.Float("timeOutroFade", Authored(&S::timeOutroFade), eng::kSecondsRange);
  // The forming and fade-in times are used as divisors, so their ranges start just above 0.
  // timeOutroSlowDown may be 0, as its step tests for that before dividing.
  f.Float("timeInnerForming", Authored(&S::timeInnerForming), {0.001f, 3600});
  f.Float("timeOuterForming", Authored(&S::timeOuterForming), {0.001f, 3600});
  f.Float("timeExtrasFadeIn", Authored(&S::timeExtrasFadeIn), {0.001f, 3600});
  f.Float("timeHoldFull", Authored(&S::timeHoldFull), eng::kSecondsRange);
  f.Float("timeRestore", Authored(&S::timeRestore), eng::kSecondsRange);
  f.Float("undulateFactor", Authored(&S::undulateFactor), {-100, 100});
  f.Float("extraFadeTimeWait", Authored(&S::extraFadeTimeWait), eng::kSecondsRange);
  f.Behaviour("rainbowHum", Authored(&S::rainbowHum), "SoundSource");
  f.Custom("effectGradientOptions", Authored(&S::effectGradientOptions), &ParseGradientOptions);
  // Above 0: with no wait the colour cycle would never let the frame go.
  f.Float("colorCyclePeriod", Authored(&S::colorCyclePeriod), {0.001f, 3600});
  f.Colors("gradientCycleColors", Authored(&S::gradientCycleColors));
  f.Float("innerTintAmount", Authored(&S::innerTintAmount), eng::kUnitRange);
  f.Float("overlayZ", Authored(&S::overlayZ), eng::kPositionRange);
  f.Bool("DEBUG", Authored(&S::DEBUG));
}

// The order is fixed and a missing piece keeps its slot as null, so index i here always matches
// pieceScales_[i].
std::array<eng::SpriteRenderer*, 4> ItemEffectRainbowBeam::Pieces() const {
  return {innerBeamBase.get(), innerBeamStretch.get(), outerBeamBase.get(), outerBeamStretch.get()};
}

// Takes the authored heights and opacities before a show has changed them. The sequences multiply
// these by their curves every frame; a piece that is not set counts as 1.
void ItemEffectRainbowBeam::Awake() {
  auto y = [](const eng::Ref<eng::SpriteRenderer>& s) { return s ? s->gameObject()->localScale().y : 1.0f; };
  auto a = [](const eng::Ref<eng::SpriteRenderer>& s) { return s ? s->opacity : 1.0f; };
  innerBeamBaseScaleY_ = y(innerBeamBase);
  innerBeamStretchScaleY_ = y(innerBeamStretch);
  outerBeamBaseScaleY_ = y(outerBeamBase);
  outerBeamStretchScaleY_ = y(outerBeamStretch);
  innerBeamBaseAlpha_ = a(innerBeamBase);
  innerBeamStretchAlpha_ = a(innerBeamStretch);
  outerBeamBaseAlpha_ = a(outerBeamBase);
  outerBeamStretchAlpha_ = a(outerBeamStretch);
  running_ = false;
  if (!DEBUG) gameObject()->SetActive(false);
}

bool ItemEffectRainbowBeam::IsRunning() const {
  Player* p = GameRoot::PlayerMain();
  return running_ && p && p->inventory().IsActiveItemOfType(ItemType::RainbowBeam);
}

void ItemEffectRainbowBeam::Run() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  StopAllSequences();
  StartSequence(RunSequence());
}

// The darkness is asked for again only when no fade is under way, since a new fade each frame
// would keep starting over. The test stands at 0.79, a little under the 0.8 aimed at, so that a
// tiny rounding difference does not set it off.
void ItemEffectRainbowBeam::LateUpdate() {
  // The pause shares the overlay and clears it on the way out: the darkness comes back.
  if (darkened_ && !TimeManager::Paused())
    if (FadeController* fade = FadeController::Main(); fade && !fade->isFading && fade->currentOpacity() < 0.79f)
      fade->Fade(0.8f, 0.2f, true);
  // A fairy's explosion may take the shaker for a short shake of its own: ours goes on after.
  if (shaking_)
    if (CameraShake* shake = GameRoot::CameraShakeMain(); shake && !shake->IsShaking())
      shake->Begin(-1, shake->defaultMagnitude, shake->defaultStrength);
  // The white core leans towards the wool's colour of the moment, so the beam itself cycles.
  Player* p = GameRoot::PlayerMain();
  if (!running_ || !p) return;
  // An amount of 0 leaves the core white and 1 gives it the full wool colour. With pure red wool
  // and 0.25 the result is red 1, green 0.75, blue 0.75.
  const eng::Color c = eng::Color::Lerp({1, 1, 1, 1}, p->SpriteColor().WithAlpha(1), innerTintAmount);
  // Each sprite keeps the alpha in its own colour; the fades of the show go through opacity
  // instead.
  for (eng::SpriteRenderer* s : {innerBeamBase.get(), innerBeamStretch.get(), glowBall.get()})
    if (s) s->color = c.WithAlpha(s->color.a);
}

void ItemEffectRainbowBeam::SheepColor(eng::Color c) {
  if (Player* p = GameRoot::PlayerMain()) p->SetTrueColor(c);
}

// Lays the overlay at overlayZ and notes in moved_ where each shifted object stood, for
// RestoreScreen. The list is emptied first, so it holds this show's objects alone.
void ItemEffectRainbowBeam::DarkenScreen() {
  moved_.clear();
  darkened_ = true;
  if (FadeController* fade = FadeController::Main()) {
    fade->MoveIntoWorld();
    fade->ChangeColor({0, 0, 0, 1});
    if (eng::SpriteRenderer* s = fade->worldSprite.get()) {
      eng::GameObject* g = s->gameObject();
      // Noted after MoveIntoWorld and before the shift, so it is the overlay's place within the
      // world. The local position is kept although the world one is set, because RestoreScreen
      // puts back the local one.
      moved_.push_back({eng::Ref<eng::GameObject>(g), g->localPosition()});
      const eng::Vec3 p = g->position();
      g->SetPosition({p.x, p.y, overlayZ});
    }
    fade->Fade(0.8f, 0.2f, true);
  }
  // Mist and snow hang in front of the scenery; they go behind the darkness with it.
  if (BackgroundManager* bg = BackgroundManager::Main())
    if (eng::GameObject* props = bg->instantiatedProps.get())
      props->Walk(true, [&](eng::GameObject* g) {
        // The root is left out by the first test: shifting it would carry the whole scenery along
        // with the mist and snow.
        if (g != props && (g->name() == "Mist" || g->name() == "Snow")) {
          moved_.push_back({eng::Ref<eng::GameObject>(g), g->localPosition()});
          const eng::Vec3 p = g->position();
          g->SetPosition({p.x, p.y, overlayZ + 1});
        }
        return true;
      });
}

// Puts the noted objects back before the overlay leaves the world, the reverse of the order in
// DarkenScreen. An object that no longer exists is passed over, and emptying the list keeps a
// second call from moving things again.
void ItemEffectRainbowBeam::RestoreScreen() {
  darkened_ = false;
  for (Moved& m : moved_)
    if (eng::GameObject* g = m.object.get()) g->SetLocalPosition(m.position);
  moved_.clear();
  if (FadeController* fade = FadeController::Main()) {
    fade->ChangeColor({0, 0, 0, 1});
    fade->LeaveWorld();
  }
}

// Gives the pieces back the scales they had before the show, above all the width that GrowX has
// added up; without this the next beam would start out already stretched. The scales are used only
// when scalesSaved_ says they were taken, so a call before the first show leaves the sizes alone.
void ItemEffectRainbowBeam::HideAll() {
  const auto pieces = Pieces();
  if (scalesSaved_)
    for (size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i]) pieces[i]->gameObject()->SetLocalScale(pieceScales_[i]);
  scalesSaved_ = false;
  for (eng::SpriteRenderer* s : pieces) Enable(s, false);
  for (eng::SpriteRenderer* s : {glowBall.get(), edgeShimmerTop.get(), edgeShimmerBottom.get(), wrapEffect.get()})
    Enable(s, false);
}

// The show in its phases: the beam appears over a darkened field, forms and stretches, runs
// at full strength while the wolves slow down, bends their pace back, flashes white to take
// every wolf still standing, and gives the field and the sheep back.
eng::Sequence ItemEffectRainbowBeam::RunSequence() {
  running_ = true;
  ShowBeamPieces();
  DarkenScreen();
  StartHum();
  StartSequence(outerBeam_);
  co_await eng::Over(timeInnerForming, [this](float t) { return FormInnerBeam(t); }, {.fromZero = true});
  BeginFullBeam();
  co_await eng::Over(timeExtrasFadeIn, [this](float t) { return FadeInExtras(t); },
                     {.inclusive = true, .fromZero = true});
  // The hold, cut short when no wolf is left, the sheep has been bitten to death or the item
  // has been taken away (the round's clean-up).
  co_await eng::Over(timeHoldFull, [this](float) { return HoldGoesOn(); }, {.inclusive = true, .fromZero = true});
  StopSparkles();
  co_await eng::Over(timeOutroSlowDown, [this](float t) { return BendPaceBack(t); },
                     {.inclusive = true, .fromZero = true});
  StartWhiteFlash();
  while (Fading()) co_await eng::NextFrame{};
  co_await eng::Over(extraFadeTimeWait, {.order = eng::OverCount::Order::StepThenAdvance});
  HideAll();
  FlashTakesTheWolves();
  LiftTheDarkness();
  while (Fading()) co_await eng::NextFrame{};
  SettleTheField();
  EndItem();
  while (HumPlays()) co_await eng::NextFrame{};
  running_ = false;
  StopSequence(outerBeam_);
  gameObject()->SetActive(DEBUG);
}

void ItemEffectRainbowBeam::ShowBeamPieces() {
  // The beam's pieces on, the extras off until the beam has formed.
  const auto pieces = Pieces();
  for (eng::SpriteRenderer* s : pieces) Enable(s, true);
  Enable(glowBall.get(), true);
  for (eng::SpriteRenderer* s : {edgeShimmerTop.get(), edgeShimmerBottom.get(), wrapEffect.get()}) Enable(s, false);
  for (size_t i = 0; i < pieces.size(); ++i)
    pieceScales_[i] = pieces[i] ? pieces[i]->gameObject()->localScale() : eng::Vec3{1, 1, 1};
  scalesSaved_ = true;
}

void ItemEffectRainbowBeam::StartHum() {
  humStart_ = eng::Time::realTimeSinceStartup();
  humLength_ = 0;
  if (eng::SoundSource* hum = rainbowHum.get()) {
    hum->Play();
    if (auto clip = eng::Audio::Clip(hum->clip)) humLength_ = clip->Length() / std::max(hum->pitch, 0.01f);
  }
}

bool ItemEffectRainbowBeam::FormInnerBeam(float t) {
  // The inner beam forms and stretches across the field.
  const float step = eng::Time::deltaTime();
  const float n = std::clamp(t, 0.0f, timeInnerForming) / timeInnerForming;
  const float b = formingInnerAlphaCurve.Evaluate(n);
  SetOpacity(innerBeamBase.get(), b * innerBeamBaseAlpha_);
  SetOpacity(innerBeamStretch.get(), b * innerBeamStretchAlpha_);
  SetOpacity(glowBall.get(), b * innerBeamBaseAlpha_);
  SetScaleY(innerBeamBase.get(), innerBeamBaseScaleY_ * formingInnerScaleYCurve.Evaluate(n));
  GrowX(innerBeamStretch.get(), beamHorizontalGrowthRate * step);
  SetScaleY(innerBeamStretch.get(), innerBeamStretchScaleY_ * formingInnerScaleYCurve.Evaluate(n));
  GrowX(outerBeamStretch.get(), beamHorizontalGrowthRate * step);
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
    spawner->ApplyItemSpeedAndSpawnFactor(formingTimeScale.Evaluate(t / timeInnerForming));
  return true;
}

void ItemEffectRainbowBeam::BeginFullBeam() {
  // The full beam: the wool runs through the rainbow, the camera shakes, sparkles fly.
  Player* p = GameRoot::PlayerMain();
  if (p)
    if (auto* g = p->gameObject()->GetBehaviour<GradientEffect>()) g->gradientOptions = effectGradientOptions;
  if (p) {
    rememberedColor_ = p->TrueColor();
    colorSaved_ = true;
  }
  StartSequence(colorCycle_);
  if (CameraShake* shake = GameRoot::CameraShakeMain()) {
    shake->Begin(-1, shake->defaultMagnitude, shake->defaultStrength);
    shaking_ = true;
  }
  for (eng::ParticleEmitter* e : {dashSparkle.get(), longSparkle.get(), crescent.get(), yellowLine.get()})
    if (e) e->Play();
  for (eng::SpriteRenderer* s : {edgeShimmerTop.get(), edgeShimmerBottom.get(), wrapEffect.get()}) {
    Enable(s, true);
    SetOpacity(s, 0);
  }
}

bool ItemEffectRainbowBeam::FadeInExtras(float t) {
  // The edges and the wrap fade in.
  const float v = std::clamp(t / timeExtrasFadeIn, 0.0f, 1.0f);
  for (eng::SpriteRenderer* s : {edgeShimmerTop.get(), edgeShimmerBottom.get(), wrapEffect.get()}) SetOpacity(s, v);
  return true;
}

bool ItemEffectRainbowBeam::SheepDead() {
  Player* sheep = GameRoot::PlayerMain();
  return sheep && sheep->health() && sheep->health()->number <= 0;
}

bool ItemEffectRainbowBeam::HoldGoesOn() {
  if (SheepDead() || !IsRunning()) return false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  return !(spawner && spawner->living().empty());
}

void ItemEffectRainbowBeam::StopSparkles() {
  for (eng::ParticleEmitter* e : {dashSparkle.get(), longSparkle.get(), crescent.get(), yellowLine.get()})
    if (e) e->Stop();
}

bool ItemEffectRainbowBeam::BendPaceBack(float t) {
  // The wolves' pace bends back.
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
    spawner->ApplyItemSpeedAndSpawnFactor(outroTimeScale.Evaluate(
        timeOutroSlowDown > 0 ? std::clamp(t, 0.0f, timeOutroSlowDown) / timeOutroSlowDown : 1));
  return true;
}

void ItemEffectRainbowBeam::StartWhiteFlash() {
  StopSequence(colorCycle_);
  darkened_ = false;
  if (FadeController* fade = FadeController::Main()) fade->FadeColor(eng::Color{1, 1, 1, 0.8f}, timeOutroFade, true);
}

bool ItemEffectRainbowBeam::Fading() {
  const FadeController* fade = FadeController::Main();
  return fade && fade->isFading;
}

void ItemEffectRainbowBeam::FlashTakesTheWolves() {
  // The flash takes every wolf still standing, left to right within a fifth of a second
  // (not when the sheep is dead: its killer stays to be seen).
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner || SheepDead()) return;
  std::vector<eng::Ref<Enemy>> wolves(spawner->living().begin(), spawner->living().end());
  std::erase_if(wolves, [](const eng::Ref<Enemy>& w) { return !w; });
  std::stable_sort(wolves.begin(), wolves.end(), [](const eng::Ref<Enemy>& a, const eng::Ref<Enemy>& b) {
    return static_cast<int>(a->gameObject()->position().x) < static_cast<int>(b->gameObject()->position().x);
  });
  const int n = static_cast<int>(wolves.size());
  for (int i = 0; i < n; ++i) {
    Enemy* w = wolves[static_cast<size_t>(i)].get();
    if (!w) continue;
    w->SetDeathWait(BeamResolver::DeathWaitFor(i, n, 0.2f));
    spawner->KillEnemy(w, n, Enemy::eDeathType::Normal);
  }
}

void ItemEffectRainbowBeam::LiftTheDarkness() {
  // The wool as it was; the darkness lifts.
  if (Player* p = GameRoot::PlayerMain()) {
    if (colorSaved_) p->SetTrueColor(rememberedColor_);
    if (auto* g = p->gameObject()->GetBehaviour<GradientEffect>()) g->ResetOptions();
  }
  colorSaved_ = false;
  if (FadeController* fade = FadeController::Main()) fade->Fade(0, timeRestore, true);
}

void ItemEffectRainbowBeam::SettleTheField() {
  // The camera stands still, the screen and the wolves' pace are as they were.
  if (CameraShake* shake = GameRoot::CameraShakeMain(); shake && shaking_) shake->Stop();
  shaking_ = false;
  RestoreScreen();
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
    for (const auto& w : spawner->living())
      if (w) w->timeScale = 1;
}

void ItemEffectRainbowBeam::EndItem() {
  // The item ends on its next pulse.
  if (Player* p = GameRoot::PlayerMain();
      p && p->inventory().IsActiveItemOfType(ItemType::RainbowBeam) && GameRoot::HUD())
    p->inventory().SetActiveItem(nullptr);
}

bool ItemEffectRainbowBeam::HumPlays() const {
  // Never longer than the sound lasts by the game's own clock: a device that plays slower
  // than the frames run (or none at all) must not hold the show.
  return rainbowHum && rainbowHum->IsPlaying() && !rainbowHum->loop &&
         eng::Time::realTimeSinceStartup() - humStart_ < humLength_;
}

eng::Sequence ItemEffectRainbowBeam::OuterBeamSequence() {
  // The outer beam forms, then undulates for as long as the show runs.
  co_await eng::Over(timeOuterForming,
                     [this](float t) {
                       const float n = std::clamp(t, 0.0f, timeOuterForming) / timeOuterForming;
                       SetScaleY(outerBeamBase.get(), outerBeamBaseScaleY_ * formingOuterScaleYCurve.Evaluate(n));
                       SetScaleY(outerBeamStretch.get(), outerBeamStretchScaleY_ * formingOuterScaleYCurve.Evaluate(n));
                       const float b = formingOuterAlphaCurve.Evaluate(n);
                       SetOpacity(outerBeamBase.get(), b * outerBeamBaseAlpha_);
                       SetOpacity(outerBeamStretch.get(), b * outerBeamStretchAlpha_);
                     },
                     {.inclusive = true, .order = eng::OverCount::Order::StepThenAdvance});
  const float hB = outerBeamBaseScaleY_ * formingOuterScaleYCurve.Evaluate(1);
  const float hS = outerBeamStretchScaleY_ * formingOuterScaleYCurve.Evaluate(1);
  float t = 0;
  while (true) {
    const float u = undulateFactor * outerBeamUndulate.Evaluate(t);
    SetScaleY(outerBeamBase.get(), hB + u);
    SetScaleY(outerBeamStretch.get(), hS + u);
    t += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
}

eng::Sequence ItemEffectRainbowBeam::ColorCycle() {
  if (gradientCycleColors.empty()) co_return;
  for (size_t i = 0;; i = (i + 1) % gradientCycleColors.size()) {
    SheepColor(gradientCycleColors[i]);
    co_await eng::Over(colorCyclePeriod, {.order = eng::OverCount::Order::StepThenAdvance});
  }
}

// Ends the show at once, from whatever step it has reached. The rest of RunSequence will not run,
// so what it would have given back is given back here, each part guarded by its flag. Does nothing
// when no show runs and the object is off.
void ItemEffectRainbowBeam::Stop() {
  if (!running_ && !gameObject()->activeSelf()) return;
  // Comes first, so that no sequence can change the beam, the wool or the overlay again after they
  // are restored.
  StopAllSequences();
  for (eng::ParticleEmitter* e : {dashSparkle.get(), longSparkle.get(), crescent.get(), yellowLine.get()})
    if (e) e->Clear();
  HideAll();
  if (Player* p = GameRoot::PlayerMain()) {
    if (colorSaved_) p->SetTrueColor(rememberedColor_);
    if (auto* g = p->gameObject()->GetBehaviour<GradientEffect>()) g->ResetOptions();
  }
  colorSaved_ = false;
  // A factor of 1 sets the pace directly, without the bend of outroTimeScale.
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) spawner->ApplyItemSpeedAndSpawnFactor(1);
  if (CameraShake* shake = GameRoot::CameraShakeMain(); shake && shaking_) shake->Stop();
  shaking_ = false;
  // The overlay is ours only while we hold it in the field.
  if (FadeController* fade = FadeController::Main(); fade && !moved_.empty()) fade->Fade(0, 0, true);
  // Has to follow the test of moved_ above, since it empties that list.
  RestoreScreen();
  if (eng::SoundSource* hum = rainbowHum.get()) hum->Stop();
  running_ = false;
  gameObject()->SetActive(DEBUG);
}

}  // namespace game
