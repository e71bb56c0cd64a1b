#include "game/spawning/WavePlayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAnimation.h"
#include "game/color/ColorDiscovery.h"
#include "game/color/ColorMap.h"
#include "game/color/LearnedColors.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/Encounter.h"
#include "game/spawning/EnemySpawner.h"
#include "game/spawning/FixedEnemy.h"
#include "game/spawning/RandomizedWaveData.h"
#include "game/spawning/Wave.h"

namespace game {

namespace {
double Now() { return eng::Time::time(); }
}  // namespace

// --- fixed waves ---------------------------------------------------------------------------

size_t FixedWave::Count() const { return wave_.fixedData.enemies.size(); }

float FixedWave::DelayBefore(size_t i) const {
  return wave_.fixedData.enemies[i].relativeTime / spawner_.GetPlayTimeSpawnFactor() * spawner_.GetPlayerSkillSpawnFactor();
}

void FixedWave::Spawn(size_t i) {
  const FixedEnemy& fe = wave_.fixedData.enemies[i];
  Enemy* enemy = spawner_.CreateEnemy();
  if (!enemy) return;
  ColorFixedEnemy(enemy, fe);
  const float speed =
      (wave_.baseSpeed + fe.relativeSpeed) * spawner_.GetPlayTimeSpeedFactor() * spawner_.GetPlayerSkillSpeedFactor();
  enemy->minSpeed = enemy->maxSpeed = speed;
  enemy->PlaySoundForSpawn(fe.jumpIn, false);
  enemy->BeginMove(fe.jumpIn);
}

void FixedWave::ColorFixedEnemy(Enemy* enemy, const FixedEnemy& data) {
  const ColorMap* palette = ColorMap::Instance();
  if (data.megaWolf) {
    enemy->isMegaWolf = true;
    if (enemy->spriteAnimation) enemy->spriteAnimation->timeScale = 0.66f;
    // A mega wolf is a test of colour alone: no item may help against it.
    if (Player* p = GameRoot::PlayerMain()) {
      p->inventory().ClearInventory();
      p->SetShielded(false);
    }
    if (!palette) return;
    std::vector<const ColorPair*> pairs;
    for (const ColorPair& cp : palette->colorPairs) pairs.push_back(&cp);
    std::stable_sort(pairs.begin(), pairs.end(), [](const ColorPair* a, const ColorPair* b) {
      return GetColorDiscoveryPosition(a->name) < GetColorDiscoveryPosition(b->name);
    });
    if (pairs.empty()) return;
    enemy->SetTrueColor(pairs.front()->input);
    for (size_t i = 1; i < pairs.size(); ++i) enemy->AddExtraColor(pairs[i]->input);
  } else if (data.randomColor) {
    const ColorPair* cp = nullptr;
    if (DailyChallenge::RunIsDaily()) {
      // The day's colours, not the profile's: the same wolf for every player.
      const std::vector<int> learned = DailyChallenge::LearnedColorIndices();
      if (palette && !learned.empty())
        cp = &palette->GetColorPairAtIndex(learned[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(learned.size())))]);
    } else {
      cp = LearnedColors::GetRandomUnlockedColorPair();
    }
    if (cp) {
      enemy->SetTrueColor(cp->input);
    } else {
      eng::Log::Error("Failed to pick a random unlocked ColorPair!");
      enemy->SetTrueColor({1, 0, 0, 1});
    }
  } else {
    enemy->SetTrueColor(data.colorPair().input);
    for (int idx : data.extraColorPairs)
      enemy->AddExtraColor(palette ? palette->GetColorPairAtIndex(idx).input : eng::Color{1, 0, 0, 1});
  }
}

// --- randomized waves ----------------------------------------------------------------------

RandomizedWave::RandomizedWave(EnemySpawner& spawner, const Wave& wave)
    : spawner_(spawner), wave_(wave), data_(wave.randomizedData) {
  const RandomizedWaveData& d = data_;
  const int loops = spawner_.LoopingRoundNumber() - 1;
  jumpers_ = eng::Random::Range(d.jumpingWolvesMin, d.jumpingWolvesMax + 1) +
             std::clamp(spawner_.loopExtraJumpingWolvesPerLoop * loops, 0, spawner_.loopMaxExtraJumpingWolves);
  supers_ = eng::Random::Range(d.superWolfMin, d.superWolfMax + 1) +
            std::clamp(spawner_.loopExtraSuperWolvesPerLoop * loops, 0, spawner_.loopMaxExtraSuperWolves);
}

int RandomizedWave::Count() const { return data_.spawnCount; }

float RandomizedWave::DelayAfter() const {
  return data_.spawnFrequency / spawner_.GetPlayTimeSpawnFactor() * spawner_.GetPlayerSkillSpawnFactor();
}

void RandomizedWave::Spawn(int k) {
  const RandomizedWaveData& d = data_;
  Enemy* enemy = spawner_.CreateEnemy();
  if (!enemy) return;
  const float speed = (eng::Random::Range(d.speedOffsetMin, d.speedOffsetMax) + wave_.baseSpeed) *
                      spawner_.GetPlayTimeSpeedFactor() * spawner_.GetPlayerSkillSpeedFactor();
  enemy->minSpeed = enemy->maxSpeed = speed;
  const eng::Color trueColor = d.PickTrueColor();
  enemy->SetTrueColor(trueColor);

  const int r = d.spawnCount - k;
  const float superChance = static_cast<float>(supers_) / static_cast<float>(r);
  if (superChance > 0 && eng::Random::Value() <= superChance) {
    --supers_;
    int layers = eng::Random::Range(d.superWolfColorsMin, d.superWolfColorsMax + 1);
    if (d.increaseSuperColorCountOnLoop && spawner_.LoopingRoundNumber() > 0) {
      eng::Log::Info("Granting supers one extra color");
      ++layers;
    }
    for (int l = 0; l < layers; ++l) {
      eng::Color c = d.PickTrueColor();
      for (int tries = 1; tries < 21 && c == trueColor; ++tries) c = d.PickTrueColor();
      enemy->AddExtraColor(c);
    }
  }
  const int free = std::max(r - supers_, 0);
  bool jumps = false;
  if (jumpers_ > 0 && enemy->GetNumberOfExtraColors() == 0) {
    // With no plain wolf left to spare, every remaining plain wolf jumps.
    jumps = free == 0 || eng::Random::Value() <= static_cast<float>(jumpers_) / static_cast<float>(free);
  }
  if (jumps) --jumpers_;
  enemy->PlaySoundForSpawn(jumps, true);
  enemy->BeginMove(jumps);
}

// --- the round -----------------------------------------------------------------------------

eng::Sequence WavePlayer::Play(const Encounter* e, bool allowQuickSpawn) {
  // One sequence for every wave of the round, so stopping it stops all spawning at once.
  for (const Wave& wave : e->waves) {
    currentWave_ = &wave;
    if (wave.type == WaveType::Fixed) {
      FixedWave fixed(spawner_, wave);
      for (size_t i = 0; i < fixed.Count(); ++i) {
        const double base = Now();
        deltaTimeToNextSpawn_ = fixed.DelayBefore(i);
        while (Now() < base + deltaTimeToNextSpawn_ / spawner_.itemSpeedAndSpawnFactor()) {
          if (allowQuickSpawn && i > 0 && spawner_.living().empty()) break;
          co_await eng::EndOfFrame{};
        }
        fixed.Spawn(i);
      }
    } else {
      RandomizedWave drawn(spawner_, wave);
      for (int k = 0; k < drawn.Count(); ++k) {
        drawn.Spawn(k);
        const double base = Now();
        deltaTimeToNextSpawn_ = drawn.DelayAfter();
        while (Now() < base + deltaTimeToNextSpawn_ / spawner_.itemSpeedAndSpawnFactor()) {
          if (allowQuickSpawn && spawner_.living().empty()) break;
          co_await eng::EndOfFrame{};
          // Fewer wolves alive than the round calls for brings the next one sooner.
          const int wanted = std::min(spawner_.RoundNumber(), 3) - static_cast<int>(spawner_.living().size());
          deltaTimeToNextSpawn_ -= eng::Time::deltaTime() * 2 * static_cast<float>(std::max(wanted, 0));
        }
      }
    }
  }
  currentWave_ = nullptr;
  for (;;) {
    Player* p = GameRoot::PlayerMain();
    const bool beamOn = p && p->beam && p->beam->isEnabled();
    if (spawner_.ActiveEnemyCount() == 0 && !beamOn) break;
    co_await eng::NextFrame{};
  }
}

}  // namespace game
