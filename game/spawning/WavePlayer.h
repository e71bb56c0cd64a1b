#pragma once
#include "engine/core/Sequence.h"

namespace game {

class EnemySpawner;
class Encounter;
class Enemy;
class FixedEnemy;
class RandomizedWaveData;
class Wave;

// A wave of authored wolves, each with its own colours, speed and time after the one before.
class FixedWave {
 public:
  FixedWave(EnemySpawner& spawner, const Wave& wave) : spawner_(spawner), wave_(wave) {}
  size_t Count() const;
  // The wait before wolf i, in game seconds, by the difficulty as it stands now.
  float DelayBefore(size_t i) const;
  void Spawn(size_t i);

 private:
  void ColorFixedEnemy(Enemy* enemy, const FixedEnemy& data);
  EnemySpawner& spawner_;
  const Wave& wave_;
};

// A wave of drawn wolves: a count of them at a steady rate, some with layers (super wolves)
// and some that jump, more of both each pass of the loop.
class RandomizedWave {
 public:
  // Draws how many super and jumping wolves the wave holds.
  RandomizedWave(EnemySpawner& spawner, const Wave& wave);
  int Count() const;
  // Spawns the k-th wolf, drawing its speed, colour, layers and jump.
  void Spawn(int k);
  // The wait after a wolf, in game seconds, by the difficulty as it stands now.
  float DelayAfter() const;

 private:
  EnemySpawner& spawner_;
  const Wave& wave_;
  const RandomizedWaveData& data_;
  int jumpers_ = 0, supers_ = 0;
};

// Plays one round's waves for the spawner, then waits until every wolf of the round is gone
// and the beam is off.
class WavePlayer {
 public:
  explicit WavePlayer(EnemySpawner& spawner) : spawner_(spawner) {}

  // `allowQuickSpawn`: with no wolf alive the next one comes at once.
  eng::Sequence Play(const Encounter* e, bool allowQuickSpawn);
  const Wave* currentWave() const { return currentWave_; }

 private:
  EnemySpawner& spawner_;
  const Wave* currentWave_ = nullptr;
  float deltaTimeToNextSpawn_ = 0;
};

}  // namespace game
