#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/combat/Enemy.h"

namespace game {

class Beam;
class ItemBase;

// What the sheep, its beam and the field's animals ask of the run's wolves and of the items
// they dropped. The spawner above them conducts those (spawning/EnemySpawner implements
// this), and the registry hands it out (GameRoot::WolvesMain), so none of them reaches up.
class Wolves {
 public:
  virtual ~Wolves() = default;

  // A beam's end: what it does to every wolf it meets.
  virtual void DamageAll(Beam* beam) = 0;
  virtual void KillEnemies(const std::vector<Enemy*>& enemies, Enemy::eDeathType deathType) = 0;
  // The run ends now: the spawning stops.
  virtual void AbortSequences() = 0;

  virtual const std::vector<eng::Ref<Enemy>>& living() const = 0;
  virtual Enemy* GetClosestEnemy() const = 0;
  virtual bool IsAnyEnemyCloserThan(float d) const = 0;
  virtual int ActiveDummiesCount() const = 0;
  // The round as shown, and the wolves' time scale.
  virtual int RoundNumber() const = 0;
  virtual float timeScale() const = 0;
  // Every item the run dropped, by its place (a replay names items so).
  virtual const std::vector<eng::Ref<ItemBase>>& DroppedItems() const = 0;
};

}  // namespace game
