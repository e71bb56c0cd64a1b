#include "game/items/ItemEffectFairy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RuleMath.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Range.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/ui/TweenScale.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEvents.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void ItemEffectFairy::Describe(eng::FieldTable& f) {
  f.Int("strikes", &ItemEffectFairy::strikes, {0, 1000});
  f.Float("strikeCooldown", &ItemEffectFairy::strikeCooldown, eng::kSecondsRange);
  f.Float("rangeAsPlayerPct", &ItemEffectFairy::rangeAsPlayerPct, {0, 10});
  f.Object("fireballEffectTemplate", &ItemEffectFairy::fireballEffectTemplate);
  f.Object("fireballExplosionTemplate", &ItemEffectFairy::fireballExplosionTemplate);
  f.Behaviour("castingAudioClip", &ItemEffectFairy::castingAudioClip, "SoundSource");
  f.Behaviour("fairySpriteAnim", &ItemEffectFairy::fairySpriteAnim, "SpriteAnimation");
  f.String("fairyFlyClip", &ItemEffectFairy::fairyFlyClip);
  f.String("castClip", &ItemEffectFairy::castClip);
  f.String("happyClip", &ItemEffectFairy::happyClip);
  f.Vec3("offsetOnTarget", &ItemEffectFairy::offsetOnTarget, eng::kPositionRange);
}

namespace {
// The fairies of one scene.
struct Fairies : eng::SceneState {
  std::vector<eng::Ref<ItemEffectFairy>> active;
};
}  // namespace

// The frame callback holds a reference instead of `this`, so an event that arrives after the fairy
// is gone finds null and does nothing.
void ItemEffectFairy::Awake() {
  scene()->State<Fairies>().active.emplace_back(this);
  if (eng::SpriteAnimation* anim = fairySpriteAnim.get())
    anim->OnFrameEvent.push_back([self = eng::Ref<ItemEffectFairy>(this)](const std::string& name) {
      if (ItemEffectFairy* f = self.get(); f && name == "Shoot") f->Shoot();
    });
}

// The fireball is an object of its own and not a child of the fairy, so it has to be destroyed
// here explicitly.
void ItemEffectFairy::OnDestroy() {
  if (eng::GameObject* fb = activeFireball.get()) fb->scene()->Destroy(fb);
  auto& activeFairyList = scene()->State<Fairies>().active;
  activeFairyList.erase(std::remove_if(activeFairyList.begin(), activeFairyList.end(),
                                       [this](const eng::Ref<ItemEffectFairy>& r) { return !r || r.get() == this; }),
                        activeFairyList.end());
}

int ItemEffectFairy::FairyCount() {
  int n = 0;
  for (auto& r : eng::Scene::CurrentState<Fairies>().active) n += r ? 1 : 0;
  return n;
}

void ItemEffectFairy::Run() { StartSequence(FairySequence()); }

void ItemEffectFairy::PlayClip(const std::string& clip) {
  // The hover loop calls this every frame; without the IsPlaying test the clip would restart each
  // time and stay on its first frame.
  if (eng::SpriteAnimation* anim = fairySpriteAnim.get(); anim && !clip.empty() && !anim->IsPlaying(clip)) anim->Play(clip);
}

void ItemEffectFairy::Shoot() {
  // Both the frame event and the fallback in FairySequence may call this for one cast; the flag
  // lets only the first through.
  if (hitShootEvent) return;
  hitShootEvent = true;
  StartSequence(Fireball(chosenTarget));
}

eng::Sequence ItemEffectFairy::FairySequence() {
  running = true;
  int casts = 0;
  eng::GameObject* g = gameObject();
  const eng::Vec3 home = g->position() + eng::Vec3{eng::Random::Range(-100.0f, 60.0f), eng::Random::Range(-20.0f, 20.0f), 0};
  float tau = eng::Random::Range(-10000.0f, 10000.0f);
  float cooldown = 0;
  while (casts < strikes) {
    auto sine = [](float v) { return static_cast<float>(eng::RuleSin(v)); };
    g->SetPosition({home.x + 50 * sine(2.5f * tau) + 15 * sine(2 * tau),
                    home.y + 50 * sine(1.2f * tau) + 25 * sine(3 * tau), home.z});
    tau += eng::Time::deltaTime();
    if (GameStateManager::IsActive(eGameStateType::GameOver) || !GameRoot::IsRealGameActive()) {
      scene()->Destroy(g);
      co_return;
    }
    PlayClip(!happyClip.empty() && GameStateManager::IsActive(eGameStateType::NextRound) ? happyClip : fairyFlyClip);
    co_await eng::NextFrame{};
    if (cooldown > 0) {
      cooldown -= eng::Time::deltaTime();
      continue;
    }
    Player* p = GameRoot::PlayerMain();
    if (p && p->inventory().IsActiveItemOfType(ItemType::RainbowBeam)) continue;
    cooldown = strikeCooldown;
    EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
    Enemy* candidate = spawner ? spawner->GetClosestEnemy() : nullptr;
    if (candidate) {
      const float d = candidate->GetDistanceToPlayerPctPlayArea();
      if (candidate->IsOffscreen() || candidate->IsJumper() || d > rangeAsPlayerPct || dynamic_cast<Dummy*>(candidate) ||
          (candidate->targetedByFairy && d > 0.3f))
        candidate = nullptr;
    }
    if (!candidate) continue;
    candidate->targetedByFairy = eng::Ref<eng::Behaviour>(this);
    candidate->SetCanBite(false);
    chosenTarget = candidate;
    hitShootEvent = false;
    if (eng::SpriteAnimation* anim = fairySpriteAnim.get()) anim->Play(castClip);
    while (fairySpriteAnim && fairySpriteAnim->IsPlaying(castClip)) co_await eng::NextFrame{};
    if (!hitShootEvent) Shoot();
    ++casts;
    chosenTarget.reset();
  }
  while (activeFireball) co_await eng::NextFrame{};
  eng::TweenScale* shrink = eng::TweenScale::Begin(g, 0.3f, {0, 0, 0});
  eng::Ref<eng::TweenScale> shrinkRef(shrink);
  if (shrink) shrink->ignoreTimeScale = false;
  while (shrinkRef && shrinkRef->enabled()) co_await eng::NextFrame{};
  co_await eng::Seconds{0.4f};
  scene()->Destroy(g);
}

eng::Sequence ItemEffectFairy::Fireball(eng::Ref<Enemy> target) {
  if (!target) co_return;
  if (eng::SoundSource* s = castingAudioClip.get()) s->Play();
  eng::GameObject* tmpl = fireballEffectTemplate.get();
  if (!tmpl) co_return;
  const eng::Vec3 me = gameObject()->position();
  float z = me.z - 1;
  if (target) z = std::min(z, target->gameObject()->position().z - 1);
  eng::GameObject* fb = eng::Instantiate(tmpl);
  eng::Ref<eng::GameObject> ball(fb);
  fb->SetPosition({me.x, me.y, z});
  const eng::Vec3 to = target ? target->gameObject()->position() : me + eng::Vec3{1, -1, 0};
  const float dx = to.x - me.x, dy = to.y - me.y;
  float angle = (dx == 0 && dy == 0) ? 0 : static_cast<float>(eng::RuleAtan2(dy, dx)) * 180.0f / 3.14159265f;
  if (angle < 0) angle += 360;
  fb->SetRotation(angle);
  activeFireball = fb;
  while (target && ball) {
    const eng::Vec3 aim = target->gameObject()->position() + offsetOnTarget;
    const eng::Vec3 pos = ball->position();
    const float ex = aim.x - pos.x, ey = aim.y - pos.y, ez = aim.z - pos.z;
    if (ex * ex + ey * ey < 60) break;
    const float len = std::sqrt(ex * ex + ey * ey + ez * ez);
    const float step = 1000 * eng::Time::deltaTime();
    ball->SetPosition(len <= step ? aim : pos + eng::Vec3{ex, ey, ez} * (step / len));
    co_await eng::NextFrame{};
  }
  if (activeFireball.get() == ball.get()) activeFireball.reset();
  if (!ball) co_return;
  if (target) {
    if (eng::GameObject* boom = fireballExplosionTemplate.get()) {
      eng::GameObject* fx = eng::Instantiate(boom);
      fx->SetPosition(ball->position());
      fx->SetRotation(ball->rotation());
    }
    ItemEvents::ShakeCamera(0.2f, 14, 300);
    if (!target->isDead())
      if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) spawner->KillEnemy(target.get(), 1, Enemy::eDeathType::Normal);
  }
  scene()->Destroy(ball.get());
}

}  // namespace game
