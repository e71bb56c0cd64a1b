#include "game/items/ItemEffectEntanglingRoots.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Range.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEvents.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

namespace {

// The walk ends at the first object with that name. The result is null when no such object or no
// sprite below it exists, and Trap copes with each part being absent.
eng::SpriteRenderer* SpriteUnder(eng::GameObject* root, const std::string& name) {
  eng::GameObject* found = nullptr;
  root->Walk(true, [&](eng::GameObject* g) {
    if (g->name() == name) found = g;
    return found == nullptr;
  });
  return found ? found->GetBehaviourInChildren<eng::SpriteRenderer>(true) : nullptr;
}

}  // namespace

void ItemEffectEntanglingRoots::Describe(eng::FieldTable& f) {
  f.Object("vinesTemplate", &ItemEffectEntanglingRoots::vinesTemplate);
  f.Object("treeShort", &ItemEffectEntanglingRoots::treeShort);
  f.Object("treeTall", &ItemEffectEntanglingRoots::treeTall);
  f.Int("treeCount", &ItemEffectEntanglingRoots::treeCount, {0, 100});
  f.Behaviour("firefliesParticleSystem", &ItemEffectEntanglingRoots::firefliesParticleSystem, "ParticleEmitter");
  f.Float("fireflySpeed", &ItemEffectEntanglingRoots::fireflySpeed, eng::kSpeedRange);
  f.Curve("summonCircleRotationCurve", &ItemEffectEntanglingRoots::summonCircleRotationCurve, {-100, 100});
  f.Curve("summonCircleOpacityCurve", &ItemEffectEntanglingRoots::summonCircleOpacityCurve, eng::kUnitRange);
  f.Curve("summonCircleScaleCurve", &ItemEffectEntanglingRoots::summonCircleScaleCurve, {0, 100});
  f.Float("summonCircleRotationRate", &ItemEffectEntanglingRoots::summonCircleRotationRate, eng::kAngleRange);
  f.Curve("vinesOverlayOpacityCurve", &ItemEffectEntanglingRoots::vinesOverlayOpacityCurve, eng::kUnitRange);
  f.Curve("treeEnterOpacityCurve", &ItemEffectEntanglingRoots::treeEnterOpacityCurve, eng::kUnitRange);
  f.Curve("treeExitOpacityCurve", &ItemEffectEntanglingRoots::treeExitOpacityCurve, eng::kUnitRange);
  f.Curve("treeScaleCurve", &ItemEffectEntanglingRoots::treeScaleCurve, {0, 100});
  f.Float("timeToAllTreesVisible", &ItemEffectEntanglingRoots::timeToAllTreesVisible, eng::kSecondsRange);
  f.Float("timeToTreeFullOpacity", &ItemEffectEntanglingRoots::timeToTreeFullOpacity, eng::kSecondsRange);
  f.Float("timeToTreeFullScale", &ItemEffectEntanglingRoots::timeToTreeFullScale, eng::kSecondsRange);
  f.Float("timeToTrapSpring", &ItemEffectEntanglingRoots::timeToTrapSpring, eng::kSecondsRange);
  f.Float("timeSpentEntangled", &ItemEffectEntanglingRoots::timeSpentEntangled, eng::kSecondsRange);
  f.Float("timeToBreakVines", &ItemEffectEntanglingRoots::timeToBreakVines, eng::kSecondsRange);
  f.Float("timeToFadeOutTrees", &ItemEffectEntanglingRoots::timeToFadeOutTrees, eng::kSecondsRange);
  f.Float("timeTreeFullOpacity", &ItemEffectEntanglingRoots::timeTreeFullOpacity, eng::kSecondsRange);
  f.Float("timeToSummonCircleFull", &ItemEffectEntanglingRoots::timeToSummonCircleFull, eng::kSecondsRange);
  f.Float("timeToSummonCircleFadeOut", &ItemEffectEntanglingRoots::timeToSummonCircleFadeOut, eng::kSecondsRange);
  f.Float("timeToAllSummonCirclesVisible", &ItemEffectEntanglingRoots::timeToAllSummonCirclesVisible, eng::kSecondsRange);
  f.Behaviour("rootsSound", &ItemEffectEntanglingRoots::rootsSound, "SoundSource");
  f.Bool("DEBUG", &ItemEffectEntanglingRoots::DEBUG);
}

// The object sleeps until Run wakes it, except with DEBUG set, which leaves it active.
void ItemEffectEntanglingRoots::Awake() {
  running = false;
  if (!DEBUG) gameObject()->SetActive(false);
}

// Accepts a null pointer and answers false. Death is not tested here; RunSequence checks it
// separately.
bool ItemEffectEntanglingRoots::CanEntangleEnemy(const Enemy* e) { return e && !e->IsOffscreen() && !e->IsJumper(); }

// The object must be active before the sequence starts, since Awake put it to sleep and an
// inactive object's sequences do not run.
void ItemEffectEntanglingRoots::Run() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  StartSequence(RunSequence());
}

// Everything up to the frame loop happens without a wait, so the wolves gathered at the top are
// still valid when they are sorted and given their traps.
eng::Sequence ItemEffectEntanglingRoots::RunSequence() {
  running = true;
  if (auto* s = rootsSound.get()) s->Play();
  // A snapshot: wolves that appear after this moment are not caught by this run.
  std::vector<eng::Ref<Enemy>> targets;
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
    for (const auto& ref : spawner->living())
      if (ref && CanEntangleEnemy(ref.get()) && !ref->isDead()) targets.push_back(ref);
  Player* p = GameRoot::PlayerMain();
  const eng::Vec3 P = p ? p->gameObject()->position() : gameObject()->position();
  auto* cam = GameRoot::CameraMain();
  float a = cam ? cam->WorldToScreen(P).x : 0;
  if (treeCount > 0 && cam) {
    // Divides the screen to the right of the player into treeCount + 1 gaps, so no tree stands on
    // the player or on the edge. With a width of 1000, the player at 100 and 5 trees, the spacing
    // is 150 and the trees stand at 250, 400, 550, 700 and 850.
    const float spacing = (eng::Camera::ScreenSize().x - a) / static_cast<float>(treeCount + 1);
    float delay = 0;
    for (int i = 0; i < treeCount; ++i) {
      eng::GameObject* tmpl = eng::Random::Value() < 0.5f ? treeShort.get() : treeTall.get();
      a += spacing;
      const float x = cam->ScreenToWorld({a, 0}).x;
      const float y = P.y + eng::Random::Range(0.0f, 2 * EnemySpawner::maxOffsetY);
      // `a` has already moved on, so a missing template leaves a gap in the row and the other
      // trees keep their places.
      if (!tmpl) continue;
      eng::GameObject* tree = eng::Instantiate(tmpl, gameObject());
      // Behind the wolves, in front of the scenery (our backgrounds stand from z 40 back).
      tree->SetPosition({x, y, 30});
      tree->SetRotation(0);
      if (auto* s = tree->GetBehaviourInChildren<eng::SpriteRenderer>(true)) {
        if (eng::Random::Value() < 0.5f) s->flipX = !s->flipX;
        // Registered before its sequence starts, because Tree looks through this list to learn
        // whether others are still rising, and the loop below ends the run when it is empty.
        trees.emplace_back(s);
      }
      StartSequence(Tree(tree, delay));
      // With 0.6 seconds and 5 trees, they start at 0, 0.12, 0.24, 0.36 and 0.48.
      delay += timeToAllTreesVisible / static_cast<float>(treeCount);
    }
  }
  // Leftmost wolf first, so the traps open outward from the player's side. Positions are compared
  // as whole numbers; wolves at 100.2 and 100.9 count as equal and keep the spawner's order thanks
  // to the stable sort.
  std::stable_sort(targets.begin(), targets.end(), [](const eng::Ref<Enemy>& l, const eng::Ref<Enemy>& r) {
    return static_cast<int>(l->gameObject()->position().x) < static_cast<int>(r->gameObject()->position().x);
  });
  float delay = 0;
  for (auto& wolf : targets) {
    eng::GameObject* tmpl = vinesTemplate.get();
    if (!tmpl) break;
    eng::GameObject* trap = eng::Instantiate(tmpl, gameObject());
    trap->SetLocalPosition({0, 0, 0});
    vines.emplace_back(trap);
    // The speed is read now, while the wolf still walks freely, and Trap uses it to predict where
    // the wolf will be.
    StartSequence(Trap(trap, wolf, wolf->speed(), delay));
    // Four wolves and 0.5 seconds give delays of 0, 0.125, 0.25 and 0.375.
    delay += timeToAllSummonCirclesVisible / static_cast<float>(targets.size());
  }
  if (auto* f = firefliesParticleSystem.get()) {
    f->gameObject()->SetPosition({P.x, P.y, 0});
    f->Clear();
    f->Play();
  }
  // Waits for the Tree and Trap sequences to empty the lists. Entries whose object has vanished in
  // some other way are dropped too, so they cannot keep the run alive. With no trees and no wolves
  // the loop ends on its first pass.
  for (;;) {
    auto gone = [](const auto& r) { return !r; };
    trees.erase(std::remove_if(trees.begin(), trees.end(), gone), trees.end());
    vines.erase(std::remove_if(vines.begin(), vines.end(), gone), vines.end());
    if (trees.empty() && vines.empty()) break;
    if (auto* f = firefliesParticleSystem.get()) {
      eng::GameObject* g = f->gameObject();
      g->SetPosition(g->position() + eng::Vec3{fireflySpeed * eng::Time::deltaTime(), 0, 0});
    }
    co_await eng::NextFrame{};
  }
  if (auto* f = firefliesParticleSystem.get()) f->Clear();
  running = false;
  // The effect's own object stays awake: deactivating it would stop a new run's sequences.
}

eng::Sequence ItemEffectEntanglingRoots::Tree(eng::Ref<eng::GameObject> tree, float delay) {
  eng::Ref<eng::SpriteRenderer> sprite(tree ? tree->GetBehaviourInChildren<eng::SpriteRenderer>(true) : nullptr);
  if (!sprite) co_return;
  sprite->SetEnabled(false);
  if (delay > 0) co_await eng::Seconds{delay};
  ItemEvents::ShakeCamera();
  if (!sprite) co_return;
  sprite->SetEnabled(true);
  const float T = std::max(timeToTreeFullOpacity, timeToTreeFullScale);
  const eng::Vec3 base = sprite->gameObject()->localScale();
  for (float t = 0; t < T && sprite; t += eng::Time::deltaTime()) {
    eng::Vec3 s = base;
    s.y = base.y * treeScaleCurve.Evaluate(timeToTreeFullScale > 0 ? t / timeToTreeFullScale : 1);
    sprite->gameObject()->SetLocalScale(s);
    sprite->opacity = treeEnterOpacityCurve.Evaluate(timeToTreeFullOpacity > 0 ? t / timeToTreeFullOpacity : 1);
    co_await eng::NextFrame{};
  }
  if (!sprite) co_return;
  sprite->gameObject()->SetLocalScale({base.x, base.y * treeScaleCurve.Evaluate(1), base.z});
  sprite->opacity = treeEnterOpacityCurve.Evaluate(1);
  // Every tree has risen before any fades.
  for (;;) {
    bool rising = false;
    for (auto& t : trees) rising = rising || (t && t->opacity < 1);
    if (!rising) break;
    co_await eng::NextFrame{};
  }
  co_await eng::Over(timeTreeFullOpacity, {.order = eng::OverCount::Order::StepThenAdvance});
  for (float t = 0; t < timeToFadeOutTrees && sprite; t += eng::Time::deltaTime()) {
    sprite->opacity = treeExitOpacityCurve.Evaluate(t / timeToFadeOutTrees);
    co_await eng::NextFrame{};
  }
  trees.erase(std::remove_if(trees.begin(), trees.end(), [&](const auto& r) { return !r || r.get() == sprite.get(); }),
              trees.end());
  if (tree) scene()->Destroy(tree.get());
}

// Has no end time of its own: it turns the circle until Trap destroys the object that holds it. It
// starts before the trap's delay, so the curve is already under way when a late circle appears;
// after a delay of 0.25 with a full time of 0.5, n is about 0.5.
eng::Sequence ItemEffectEntanglingRoots::Spin(eng::Ref<eng::SpriteRenderer> circle) {
  for (float t = 0; circle; t += eng::Time::deltaTime()) {
    const float n = timeToSummonCircleFull > 0 ? t / timeToSummonCircleFull : 1;
    eng::GameObject* g = circle->gameObject();
    g->SetLocalRotation(g->localRotation() + summonCircleRotationCurve.Evaluate(n) * summonCircleRotationRate);
    co_await eng::NextFrame{};
  }
}

// Runs one trap through circle, vines, cracks and shatter. A wolf that dies or vanishes cuts the
// holding and breaking short, but the sequence still goes on to the shatter and the cleanup.
eng::Sequence ItemEffectEntanglingRoots::Trap(eng::Ref<eng::GameObject> trap, eng::Ref<Enemy> wolf, float speed,
                                              float delay) {
  if (!trap) co_return;
  eng::ParticleEmitter* shatter = trap->GetBehaviourInChildren<eng::ParticleEmitter>(true);
  const eng::Vec3 shatterLocal = shatter ? shatter->gameObject()->localPosition() : eng::Vec3{0, 0, 0};
  eng::Ref<eng::SpriteRenderer> circle(SpriteUnder(trap.get(), "SummonCircle"));
  eng::Ref<eng::SpriteRenderer> vine(SpriteUnder(trap.get(), "Vines"));
  eng::Ref<eng::SpriteRenderer> overlay(SpriteUnder(trap.get(), "VinesOverlay"));
  if (vine) vine->SetEnabled(false);
  if (overlay) overlay->SetEnabled(false);
  if (wolf) {
    // The trap is placed ahead of the wolf at once, not when it opens. For a wolf at x = 600 with
    // speed 100 and 0.8 seconds to spring, it goes to 520. The smaller z draws it in front of the
    // wolf.
    const eng::Vec3 w = wolf->gameObject()->position();
    // Where the wolf, walking on, will stand when the trap springs.
    trap->SetPosition({w.x - timeToTrapSpring * speed, w.y, w.z - 0.5f});
  }
  if (shatter) shatter->gameObject()->SetLocalPosition(shatterLocal);
  if (circle) circle->SetEnabled(false);
  if (circle) StartSequence(Spin(circle));
  if (delay > 0) co_await eng::Seconds{delay};

  if (circle) circle->SetEnabled(true);
  // One field serves all the traps, so it shows the latest change made by any of them.
  stage = EntangleStage::CircleGrow;
  // The authored scale is the base for the curve, taken before the first change so that the
  // factors do not pile up from frame to frame.
  const eng::Vec3 circleScale = circle ? circle->gameObject()->localScale() : eng::Vec3{1, 1, 1};
  float t = 0;
  for (; t < timeToSummonCircleFull; t += eng::Time::deltaTime()) {
    const float n = t / timeToSummonCircleFull;
    if (circle) {
      circle->opacity = summonCircleOpacityCurve.Evaluate(n);
      circle->gameObject()->SetLocalScale(circleScale * summonCircleScaleCurve.Evaluate(n));
    }
    co_await eng::NextFrame{};
  }
  // Adding the delay makes t count from the start of the sequence, the moment the position was
  // predicted from. With a delay of 0.125 and 0.5 seconds of growth, t is 0.625 and 0.175 seconds
  // remain until 0.8. If delay and growth already exceed the spring time, the trap springs at
  // once.
  for (t += delay; t < timeToTrapSpring; t += eng::Time::deltaTime()) co_await eng::NextFrame{};

  if (vine) {
    vine->SetEnabled(true);
    if (auto* anim = vine->gameObject()->GetBehaviour<eng::SpriteAnimation>()) anim->PlayDefault();
  }
  ItemEvents::ShakeCamera();
  // No path leaves the sequence between here and the matching release below, so every loop in
  // between has to end by falling through.
  if (wolf) wolf->SetEntangled(true);
  stage = EntangleStage::Entrap;
  float u = 0;
  for (; u < timeToSummonCircleFadeOut; u += eng::Time::deltaTime()) {
    // Reads the same opacity curve backward, from 1 down to 0, so the circle closes the way it
    // opened.
    if (circle) circle->opacity = summonCircleOpacityCurve.Evaluate(1 - u / timeToSummonCircleFadeOut);
    co_await eng::NextFrame{};
  }
  // `u` is carried over from the fade, so the fade counts toward the time held: of 3 seconds, 0.4
  // are already spent and about 2.6 are left.
  for (; u < timeSpentEntangled && wolf && !wolf->isDead(); u += eng::Time::deltaTime()) co_await eng::NextFrame{};

  if (overlay) {
    // Made visible at zero opacity, so it does not flash before the curve takes over on the next
    // step.
    overlay->SetEnabled(true);
    overlay->opacity = 0;
  }
  stage = EntangleStage::Breaking;
  for (float v = 0; v < timeToBreakVines && wolf && !wolf->isDead(); v += eng::Time::deltaTime()) {
    if (overlay) overlay->opacity = vinesOverlayOpacityCurve.Evaluate(v / timeToBreakVines);
    co_await eng::NextFrame{};
  }

  eng::Ref<eng::ParticleEmitter> shatterRef(shatter);
  if (shatterRef) shatterRef->Play();
  if (wolf) wolf->SetEntangled(false);
  if (vine) vine->SetEnabled(false);
  if (overlay) overlay->SetEnabled(false);
  if (circle) circle->SetEnabled(false);
  co_await eng::NextFrame{};
  // The emitter gets one frame to release its burst. The trap then waits until the last particle
  // is gone, because the emitter is part of the trap and would be destroyed with it.
  if (shatterRef) shatterRef->Stop();
  while (shatterRef && shatterRef->IsAlive()) co_await eng::NextFrame{};
  vines.erase(std::remove_if(vines.begin(), vines.end(), [&](const auto& r) { return !r || r.get() == trap.get(); }),
              vines.end());
  // Takes the circle along, which also ends its Spin sequence.
  if (trap) scene()->Destroy(trap.get());
}

}  // namespace game
