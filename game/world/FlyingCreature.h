/*
 * Ties a creature's rests and flights to engine sequences and to the inherited behaviour and
 * cheering hooks it overrides. A flight is asked for with a desire for a kind of landing point,
 * and the private Flight sequence receives the target itself. The point in use, the cheering flag
 * and the flight flag are state the object keeps between calls.
 */
#pragma once
#include "engine/core/Math.h"
#include "game/world/Creature.h"

namespace game {

class LandingPoint;

// A creature that flies between the landing points of the background it is on.
class FlyingCreature : public Creature {
 public:
  enum class eLandingPointDesire { Standard = 0, StartingPoint = 1, CheeringPoint = 2 };

  float speed = 400;  // world units per second
  float sitAroundMin = 1, sitAroundMax = 7;
  float chanceToGoToCheeringOnlyPoint = 0.5f;
  float hopHeightXFactor = 0.2f;
  float hopHeightBase = 50;
  std::string takeFlightClip;
  float chanceToPlayClip = 0.7f;

  eng::Ref<LandingPoint> currentLandingPoint;
  bool shouldCheer = false;
  bool inFlightSequence = false;

  static void Describe(eng::FieldTable& f);
  void Init() override;
  bool SetNextBehavior(eBehavior behavior) override;
  void Cheer() override;
  void EndCheering() override;
  void Update() override;

  void StartFlight() { StartFlight(eLandingPointDesire::Standard); }
  void StartFlight(eLandingPointDesire desire);
  // Reads the current behaviour and not inFlightSequence, which is separate state.
  bool IsFlying() const { return CurrentBehavior() == eBehavior::Flying; }

 private:
  eng::Sequence Flight(eng::Ref<LandingPoint> target);
  eng::Sequence SitAround();
  eng::SequenceName<> sitAround_ = DeclareSequence<&FlyingCreature::SitAround>("SitAround");
};

}  // namespace game
