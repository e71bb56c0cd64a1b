#include "game/world/FlyingCreature.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"
#include "game/world/BackgroundManager.h"
#include "game/world/LandingPoint.h"

namespace game {

void FlyingCreature::Describe(eng::FieldTable& f) {
  Creature::Describe(f);
  f.Float("speed", &FlyingCreature::speed, {1, 10000});
  f.Float("sitAroundMin", &FlyingCreature::sitAroundMin, {0, 600});
  f.Float("sitAroundMax", &FlyingCreature::sitAroundMax, {0, 600});
  f.Float("chanceToGoToCheeringOnlyPoint", &FlyingCreature::chanceToGoToCheeringOnlyPoint, {0, 1});
  f.Float("hopHeightXFactor", &FlyingCreature::hopHeightXFactor, {0, 10});
  f.Float("hopHeightBase", &FlyingCreature::hopHeightBase, {0, 5000});
  f.String("takeFlightClip", &FlyingCreature::takeFlightClip);
  f.Float("chanceToPlayClip", &FlyingCreature::chanceToPlayClip, {0, 1});
}

// The base goes first because it prepares the sprite and starts the animation loop; the flight
// then becomes the first behaviour, which also makes the creature visible.
void FlyingCreature::Init() {
  Creature::Init();
  StartFlight(eLandingPointDesire::StartingPoint);
}

void FlyingCreature::StartFlight(eLandingPointDesire desire) {
  if (inFlightSequence) return;
  BackgroundManager* bg = BackgroundManager::Main();
  if (!bg) return;
  std::vector<LandingPoint*> candidates;
  for (const auto& ref : bg->LandingPoints()) {
    LandingPoint* p = ref.get();
    if (!p || p->occupied) continue;
    const bool fits = desire == eLandingPointDesire::CheeringPoint   ? p->cheeringOnly
                      : desire == eLandingPointDesire::StartingPoint ? p->startingPoint
                                                                      : !p->cheeringOnly;
    if (fits) candidates.push_back(p);
  }
  if (candidates.empty()) return;
  LandingPoint* target = candidates[static_cast<size_t>(eng::Random::Effects().Range(0, static_cast<int>(candidates.size())))];
  Creature::SetNextBehavior(eBehavior::Flying);
  StartSequence(Flight(eng::Ref<LandingPoint>(target)));
}

eng::Sequence FlyingCreature::Flight(eng::Ref<LandingPoint> target) {
  inFlightSequence = true;
  if (target) target->occupied = true;
  while (CurrentBehavior() != eBehavior::Flying) {
    // Another request took the place of the flight before it began.
    if (nextBehavior != eBehavior::Flying && CurrentBehavior() != eBehavior::Flying) {
      inFlightSequence = false;
      if (target) target->occupied = false;
      co_return;
    }
    co_await eng::NextFrame{};
  }
  if (!target) {
    inFlightSequence = false;
    co_return;
  }
  if (LandingPoint* old = currentLandingPoint.get(); old && old != target.get()) old->occupied = false;
  if (!takeFlightClip.empty() && chanceToPlayClip > 0 && eng::Random::Effects().Value() < chanceToPlayClip) PlaySound(takeFlightClip);
  currentLandingPoint = target;
  eng::GameObject* go = gameObject();
  const eng::Vec3 start = go->position();
  const eng::Vec3 end = target->gameObject()->position();
  if (sprite) sprite->flipX = end.x < start.x;
  const float h = hopHeightBase + hopHeightXFactor * std::fabs(end.x - start.x);
  const float duration = std::max(0.05f, (end - start).Length() * 1.3f / speed);
  float t = 0;
  for (;;) {
    t += eng::Time::deltaTime() * WolfTimeScale();
    const float e = std::clamp(Utilities::EaseOut(0, 1, std::clamp(t / duration, 0.0f, 1.0f)), 0.0f, 1.0f);
    eng::Vec3 p = start + (end - start) * e;
    p.y += (1 - (2 * e - 1) * (2 * e - 1)) * h;
    go->SetPosition(p);
    if (t >= duration) break;
    co_await eng::NextFrame{};
  }
  if (sprite) sprite->flipX = false;
  inFlightSequence = false;
  UnlockActiveBehavior(eBehavior::Flying);
  if (nextBehavior == eBehavior::None) {
    if (!(shouldCheer && Creature::SetNextBehavior(eBehavior::CheerForRound))) Creature::SetNextBehavior(eBehavior::Idle);
  }
  StopSequence(sitAround_);
  StartSequence(sitAround_);
}

eng::Sequence FlyingCreature::SitAround() {
  co_await eng::Seconds{eng::Random::Effects().Range(sitAroundMin, sitAroundMax)};
  StartFlight(shouldCheer ? eLandingPointDesire::CheeringPoint : eLandingPointDesire::Standard);
}

bool FlyingCreature::SetNextBehavior(eBehavior behavior) {
  if (behavior == eBehavior::ItemUsed) StartFlight(eLandingPointDesire::Standard);
  return Creature::SetNextBehavior(behavior);
}

void FlyingCreature::Cheer() {
  shouldCheer = true;
  if (eng::Random::Effects().Value() > chanceToGoToCheeringOnlyPoint) {
    StartFlight(eLandingPointDesire::CheeringPoint);
    // A cheer requested now would take the pending flight's place and the bird would never
    // leave; it cheers on arrival instead, since it should.
    if (inFlightSequence) return;
  }
  SetNextBehavior(eBehavior::CheerForRound);
}

void FlyingCreature::EndCheering() {
  Creature::EndCheering();
  shouldCheer = false;
}

void FlyingCreature::Update() {
  // A cheering-only perch is given up as soon as the sheep takes a colour again.
  LandingPoint* here = currentLandingPoint.get();
  if (!here || !here->cheeringOnly || shouldCheer || IsFlying() || inFlightSequence) return;
  Player* p = GameRoot::PlayerMain();
  if (!p) return;
  const eng::Color c = p->TrueColor();
  // One channel above zero is enough; with all three at zero the creature keeps its perch.
  if (c.r > 0 || c.g > 0 || c.b > 0) StartFlight(eLandingPointDesire::Standard);
}

}  // namespace game
