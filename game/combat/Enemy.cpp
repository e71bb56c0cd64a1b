#include "game/combat/Enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ObjectAnimation.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/color/ColorMap.h"
#include "game/combat/BloodEffect.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/EnemyData.h"
#include "game/combat/Health.h"
#include "game/combat/WolfTuning.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"

namespace game {

namespace {

eng::Camera* MainCamera() { return GameRoot::CameraMain(); }

// The root itself is skipped even if its name matches, and the callback asks to go on just while
// nothing has been found.
eng::GameObject* FindDescendant(eng::GameObject* root, const std::string& name) {
  eng::GameObject* found = nullptr;
  root->Walk(true, [&](eng::GameObject* g) {
    if (g != root && g->name() == name) found = g;
    return found == nullptr;
  });
  return found;
}

}  // namespace

Enemy::Enemy() = default;

namespace {
// The authored fields live in the settings the wolf inherits; the table reaches them
// through the wolf.
template <class M>
M Enemy::*Authored(M EnemySettings::*field) {
  // A pointer to a base class member converts implicitly to a pointer to a member of the derived
  // class, so no cast is needed.
  return field;
}
}  // namespace

void Enemy::Describe(eng::FieldTable& f) {
  Entity::Describe(f);
  f.Object("bloodTemplate", Authored(&EnemySettings::bloodTemplate));
  f.Object("boneTemplate", Authored(&EnemySettings::boneTemplate));
  f.Object("wolfDataTemplate", Authored(&EnemySettings::wolfDataTemplate));
  f.String("biteSource", Authored(&EnemySettings::biteSource));
  f.String("deathSource", Authored(&EnemySettings::deathSource));
  f.String("bigWolfSound", Authored(&EnemySettings::bigWolfSound));
  f.String("jumperSound", Authored(&EnemySettings::jumperSound));
  f.Object("megaWolfMark", Authored(&EnemySettings::megaWolfMark));
  f.Float("fadeOutTime", Authored(&EnemySettings::fadeOutTime), eng::kSecondsRange);
  f.Float("bigWolfSoundTimeLimit", Authored(&EnemySettings::bigWolfSoundTimeLimit), eng::kSecondsRange);
  f.Curve("normalKnockbackCurve", Authored(&EnemySettings::normalKnockbackCurve), {-1e4, 1e4});
  f.Curve("lightningKnockbackCurve", Authored(&EnemySettings::lightningKnockbackCurve), {-1e4, 1e4});
}

void Enemy::OnCreation() {
  Entity::OnCreation();
  tweaks = WolfTuning::Instance();
  selfTransform = gameObject();
  health = gameObject()->GetBehaviour<Health>();
  if (eng::GameObject* s = FindDescendant(gameObject(), "Shadow")) shadowSprite = s->GetBehaviour<eng::SpriteRenderer>();
  speedFactor = 1;
  if (wolfDataTemplate) {
    eng::GameObject* data = eng::Instantiate(wolfDataTemplate.get(), gameObject());
    data->SetLocalPosition({0, 0, 0});
    _enemyData = data->GetBehaviour<EnemyData>();
  }
}

// With a null target both references are cleared; the wolf then walks on without attacking and its
// sounds stay silent, as they go through the player.
void Enemy::SetTarget(Player* target) {
  player = target;
  playerTransform = target ? target->gameObject() : nullptr;
}

void Enemy::AddExtraColor(eng::Color c) {
  if (sprite) {
    // Each layer makes the wolf visibly bigger, a little less with every further layer.
    const float k = isMegaWolf ? 0.15f : 0.3f;
    // The divisor uses the count before the new layer is added: the first layer of a normal wolf
    // scales by 1.3 and the second by 1.15, about 1.5 together. isMegaWolf must be set beforehand
    // to get the smaller step.
    const float f = 1 + k / static_cast<float>(extraColors.size() + 1);
    eng::GameObject* g = sprite->gameObject();
    g->SetLocalScale(g->localScale() * f);
  }
  extraColors.push_back(c);
}

namespace {
// When the scene last heard a big wolf arrive: they are spaced out across all wolves.
struct BigWolfSound : eng::SceneState {
  float lastTime = 0;
};
}  // namespace

void Enemy::PlaySoundForSpawn(bool jumper, bool limitBigWolfSounds) {
  const float now = static_cast<float>(eng::Time::time());
  float& timeOfLastBigWolfSound = scene()->State<BigWolfSound>().lastTime;
  if (HasNextColor() && !bigWolfSound.empty() &&
      (!limitBigWolfSounds || now - timeOfLastBigWolfSound >= bigWolfSoundTimeLimit)) {
    PlaySound(bigWolfSound, arrivalVolume);
    timeOfLastBigWolfSound = now;
  } else if (jumper && !jumperSound.empty()) {
    PlaySound(jumperSound, arrivalVolume);
  }
}

void Enemy::BeginMove(bool jumpIn) {
  isJumper = jumpIn;
  if (megaWolfMark && megaWolfMark->activeSelf() != isMegaWolf) megaWolfMark->SetActive(isMegaWolf);
  // Update holds the shadow at this height, so it has to be taken before the leap lifts the
  // sprite.
  if (shadowSprite) shadowY = shadowSprite->gameObject()->position().y;
  baseSpeed = eng::Random::Range(minSpeed, maxSpeed);
  // Layered wolves take more shots and jumpers arrive late: both come in slower.
  if (!extraColors.empty()) baseSpeed *= 0.6f;
  // The two factors multiply: a layered jumper drawn at 100 starts out at 45. A knock-back ends in
  // BeginMove() without a jump, so the speed is drawn anew and this factor is gone afterwards.
  if (jumpIn) baseSpeed *= 0.75f;
  StartSequence(move_);
}

float Enemy::GetColorMatchPercent(eng::Color a, eng::Color b) { return ColorMap::GetColorMatchPercent(a, b); }

float Enemy::CalculateDamageFrom(eng::Color beam, eng::Color wolfColor) {
  return ColorMap::CalculateDamageFrom(beam, wolfColor);
}

void Enemy::ShootOffTopColor() {
  SpawnBloodAndBones(true);
  SpawnBloodAndBones(true);
  if (!HasNextColor()) return;
  const eng::Color lost = SpriteColor();
  ++extraColorIndex;
  const eng::Color next = extraColors[static_cast<size_t>(extraColorIndex)];
  // A second shot within the blend replaces the first blend rather than fighting it.
  StopSequence(changeColorTo_);
  StartSequence(changeColorTo_, next);
  PlayClip("ColorShotOff");
  const ColorMap* map = ColorMap::Instance();
  CombatEvents::LayerLost({lost, map ? map->GetRenderColor(next) : next, center()});
}

// Zero health marks the wolf dead, so a second call returns false and cannot start a second death.
bool Enemy::Kill(eDeathType byDeathType) {
  if (!health || health->number <= 0) return false;
  deathType = byDeathType;
  health->number = 0;
  // This must come before the death sequence starts, as it would stop that one too. It ends a
  // running walk, bite, push or colour blend.
  StopAllSequences();
  StartSequence(DeathSequence());
  return true;
}

void Enemy::Knockback(float multiplier) {
  // The death sequence starts knockback_ directly, because this test would turn a dead wolf away.
  if (isDead() || isJumper) return;
  // A new push replaces one still running, so two never fight over the wolf's x.
  StopSequence(knockback_);
  StartSequence(knockback_, multiplier);
}

void Enemy::SpawnBloodAndBones(bool onlyBlood) {
  const eng::Vec3 p = gameObject()->position();
  const eng::Rect b = SpriteWorldBounds();
  const float ex = b.w * 0.5f, ey = b.h * 0.5f;
  // The offsets are fractions of the sprite's half size: for a sprite 100 wide and 200 high the
  // spatter lies 25 to the right and 140 up, the shot-off burst 25 to the left and 120 up.
  const eng::Vec3 spatter = p + eng::Vec3{0.5f * ex, 1.4f * ey, 0};
  const eng::Vec3 shotOff = p + eng::Vec3{-0.5f * ex, 1.2f * ey, -1};
  if (bloodTemplate) {
    eng::GameObject* blood = eng::Instantiate(bloodTemplate.get());
    blood->SetPosition(onlyBlood ? shotOff : spatter);
    if (BloodEffect* effect = blood->GetBehaviour<BloodEffect>()) {
      // A later burst overwrites this reference, so OnDestroy removes just the one remembered
      // last.
      bloodEffect = effect;
      effect->SetColor(SpriteColor());
    }
  }
  if (!onlyBlood && boneTemplate) {
    eng::GameObject* bones = eng::Instantiate(boneTemplate.get());
    bones->SetPosition(spatter);
  }
}

bool Enemy::isDead() const { return health && health->number <= 0; }

// Applies the slowdown in easy mode alone. With limits 0.2 and 0.8 and a factor of 0.5, a wolf at
// distance 0.5 has t = 0.5 and walks at 0.75 of its full speed; at 0.2 or nearer it walks at half.
float Enemy::speed() const {
  const float full = baseSpeed * speedFactor;
  if (!tweaks || !GameStateManager::IsActive(eGameStateType::Easy)) return full;
  const float d = GetDistanceToPlayerPctPlayArea();
  const float mn = tweaks->easyModePctDistanceSlowdownMin, mx = tweaks->easyModePctDistanceSlowdownMax;
  // The second test also keeps the division below from getting a zero or negative divisor.
  if (d >= mx || mx <= mn) return full;
  // Easy mode eases the wolves off as they close in, giving the player time to mix.
  const float t = std::clamp(d - mn, 0.0f, 1.0f) / (mx - mn);
  const float u = std::clamp(1 - t, 0.0f, 1.0f);
  return full * (1 - tweaks->easyModePctDistanceSpeedFactor * u);
}

// A wolf without a sprite animation cannot be entangled: the flag stays false and it keeps
// walking.
void Enemy::SetEntangled(bool value) {
  if (value == _entangled || !spriteAnimation) return;
  _entangled = value;
  if (value)
    spriteAnimation->Pause();
  else
    spriteAnimation->Resume();
}

bool Enemy::IsBiting() const { return ClipPlaying("Bite"); }

// timeScale slows the walk and the colour blend, while knock-backs run on the unscaled frame time.
float Enemy::OwnDeltaTime() const { return eng::Time::deltaTime() * timeScale; }

float Enemy::attackRange() const { return _enemyData ? _enemyData->attackRange : 150.0f; }

// Tests the right screen edge alone, where wolves come in: true once the sprite's left edge is at
// or beyond it. The half width assumes a sprite centred on its position. Without a sprite or
// camera the wolf counts as off screen, matching the false from IsMostlyOnScreen.
bool Enemy::IsOffscreen() const {
  eng::Camera* cam = MainCamera();
  if (!sprite || !cam) return true;
  const eng::GameObject* g = sprite->gameObject();
  const eng::Vec3 pos = g->position();
  const float left = pos.x - sprite->LocalSize().x * g->lossyScale().x * 0.5f;
  return cam->WorldToScreen({left, pos.y, pos.z}).x >= eng::Camera::ScreenSize().x;
}

bool Enemy::IsMostlyOnScreen() const {
  eng::Camera* cam = MainCamera();
  if (!sprite || !cam) return false;
  return cam->WorldToScreen(sprite->gameObject()->position()).x <= eng::Camera::ScreenSize().x;
}

// The distance in screen pixels as a share of the room to the right of the sheep: sheep at 200,
// wolf at 700 and a screen 1200 wide give 500 / 1000 = 0.5. Without a camera or target it returns
// 1; with no room to the right, 0.
float Enemy::GetDistanceToPlayerPctPlayArea() const {
  eng::Camera* cam = MainCamera();
  if (!cam || !playerTransform) return 1;
  const float s = cam->WorldToScreen(playerTransform->position()).x;
  const float w = cam->WorldToScreen(gameObject()->position()).x;
  const float area = eng::Camera::ScreenSize().x - s;
  return area > 0 ? std::fabs(s - w) / area : 0;
}

void Enemy::Update() {
  // The shadow stays on the ground while the sprite leaps.
  if (shadowSprite) {
    eng::GameObject* s = shadowSprite->gameObject();
    eng::Vec3 p = s->position();
    p.y = shadowY;
    s->SetPosition(p);
  }
}

void Enemy::OnDestroy() {
  if (bloodEffect) bloodEffect->Finish();
}

// Leaps or starts walking, then steps left frame by frame until the sheep is in range. It ends
// itself on handing over to Attack, so a wolf walks again only through another BeginMove.
eng::Sequence Enemy::Move() {
  if (isJumper) {
    PlayClip("Jump");
    if (animationCached) {
      animationCached->Play("WolfJumpIn");
      // The reference is tested again after each wait, since the animation may be gone by then.
      while (animationCached && animationCached->IsPlaying("WolfJumpIn") && animationCached->NormalizedTime() < 0.95f)
        co_await eng::EndOfFrame{};
    }
    isJumper = false;  // from here on it can be hit
    PlayClip("Land");
    while (ClipPlaying("Land")) co_await eng::NextFrame{};
    if (sprite) {
      eng::GameObject* s = sprite->gameObject();
      const eng::Vec3 landed = s->position();
      // The leap moved the sprite away from the wolf's own object. The object is brought to the
      // landing point and the sprite's offset cleared; the point has to be read first, because
      // moving the parent carries the sprite along.
      gameObject()->SetPosition(landed);
      s->SetLocalPosition({0, 0, 0});
    }
  } else {
    PlayClip("Walk");
    co_await eng::NextFrame{};
  }
  for (;;) {
    // An entangled wolf neither steps nor tests its range, so it cannot begin a bite, but the loop
    // goes on and it resumes once released.
    if (_entangled) {
      if (!ClipPlaying("Stuck")) PlayClip("Stuck");
    } else {
      eng::Vec3 p = gameObject()->position();
      p.x -= speed() * OwnDeltaTime();
      gameObject()->SetPosition(p);
      if (spriteAnimation && !spriteAnimation->IsPlaying()) PlayClip("Walk");
      if (playerTransform && std::fabs(playerTransform->position().x - p.x) < attackRange()) {
        StartSequence(attack_);
        co_return;
      }
    }
    co_await eng::NextFrame{};
  }
}

eng::Sequence Enemy::Attack() {
  while (!_canBite) co_await eng::NextFrame{};
  PlayClip("Bite");
  PlaySound(biteSource);
  while (ClipPlaying("Bite")) co_await eng::NextFrame{};
  // The damage falls when the clip ends, and _canBite is asked again: a bite forbidden during the
  // clip does no harm. A push that stops this sequence earlier also prevents it.
  if (_canBite && player) player->TakeDamage(this);
}

eng::Sequence Enemy::KnockbackSequence(float multiplier) {
  StopSequence(move_);
  StopSequence(attack_);
  if (!isDead())
    PlayClip("Knockback");
  else
    PlayClip(deathType == eDeathType::Lightning ? "DeathByLightning" : "Death");
  const eng::Curve& curve = deathType == eDeathType::Lightning ? lightningKnockbackCurve : normalKnockbackCurve;
  const float startX = gameObject()->position().x;
  const float duration = curve.Duration();
  co_await eng::Over(duration,
                     [&](float t) {
                       eng::Vec3 p = gameObject()->position();
                       p.x = startX + curve.Evaluate(std::clamp(t, 0.0f, duration)) * multiplier;
                       gameObject()->SetPosition(p);
                     },
                     {.order = eng::OverCount::Order::StepThenAdvance});
  if (!isDead()) BeginMove();
}

eng::Sequence Enemy::DeathSequence() {
  if (deathWait > 0) co_await eng::Seconds{deathWait};
  SpawnBloodAndBones();
  PlaySound(deathSource);
  const float shadowAlpha = shadowSprite ? shadowSprite->opacity : 1;
  StartSequence(knockback_, 1.0f);
  const std::string clip = spriteAnimation ? spriteAnimation->CurrentClipName() : std::string();
  // The parts that fade, gathered when the fade begins: walking the drawing again every
  // frame was most of what a field of dying wolves cost. Held weakly: a part gone since is
  // skipped.
  eng::recycle::Vector<eng::Ref<eng::SpriteRenderer>> parts;
  bool gathered = false;
  while (!clip.empty() && spriteAnimation && spriteAnimation->IsPlaying(clip)) {
    const float r = spriteAnimation->ClipLength(clip) - spriteAnimation->ClipTime();
    if (r < fadeOutTime && fadeOutTime > 0) {
      const float a = std::max(r, 0.0f) / fadeOutTime;
      // The whole drawing fades (face and collar too), the shadow with it.
      if (sprite) {
        if (!gathered) {
          gathered = true;
          thread_local std::vector<eng::SpriteRenderer*> found;
          sprite->gameObject()->GetBehavioursInChildren(found, true);
          parts.assign(found.begin(), found.end());
        }
        for (const auto& part : parts)
          if (part) part->opacity = a;
      }
      if (shadowSprite) shadowSprite->opacity = shadowAlpha * a;
    }
    co_await eng::NextFrame{};
  }
  if (isMegaWolf) Achievements::MarkComplete(Achievements::cgcDefeatedMegaWolf());
  gameObject()->scene()->Destroy(gameObject());
}

// The sprite reaches its new colour after 0.2 s and its new size after 0.1 s of the wolf's own
// time, but trueColor changes only when a full second has passed. A blend that is stopped leaves
// trueColor as it was.
eng::Sequence Enemy::ChangeColorTo(eng::Color newTrueColor) {
  const ColorMap* palette = ColorMap::Instance();
  const eng::Color finalSpriteColor = palette ? palette->GetRenderColor(newTrueColor) : newTrueColor;
  const eng::Color startColor = SpriteColor();
  eng::GameObject* s = sprite ? sprite->gameObject() : nullptr;
  // Taken from the present scale, so a blend that replaces another shrinks from wherever that one
  // had got to.
  const eng::Vec3 startScale = s ? s->localScale() : eng::Vec3{1, 1, 1};
  // Each layer shot off shrinks the wolf a little, less for a mega wolf with many layers.
  const eng::Vec3 finalScale = startScale * (isMegaWolf ? 0.9875f : 0.97f);
  float t = 0;
  for (;;) {
    t += OwnDeltaTime();
    SetSpriteColor(eng::Color::Lerp(startColor, finalSpriteColor, eng::Clamp01(5 * t)));
    if (s) {
      const float u = eng::Clamp01(10 * t);
      s->SetLocalScale(startScale + (finalScale - startScale) * u);
    }
    // The end test comes after the wait, so the final colour and size are in place for a frame
    // before trueColor follows.
    co_await eng::EndOfFrame{};
    if (t >= 1) break;
  }
  SetTrueColor(newTrueColor);
}

void Enemy::PlayClip(const char* name) {
  if (spriteAnimation) spriteAnimation->Play(name);
}

void Enemy::PlaySound(const std::string& clipName, float volume) {
  // Combatant sounds share the sheep's player, which picks the random pitch.
  if (player && !clipName.empty()) player->PlaySound(clipName, volume);
}

bool Enemy::ClipPlaying(const char* name) const { return spriteAnimation && spriteAnimation->IsPlaying(name); }

eng::Rect Enemy::SpriteWorldBounds() const {
  if (!sprite) return {};
  return sprite->WorldBounds();
}

}  // namespace game
