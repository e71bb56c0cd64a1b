#include "game/spawning/EnemySpawner.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAnimation.h"
#include "game/color/ColorMap.h"
#include "game/color/LearnedColors.h"
#include "game/frame/DailyChallenge.h"
#include "game/combat/Beam.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Dummy.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/VerboseLogHandler.h"
#include "game/spawning/BeamResolver.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/Encounter.h"
#include "game/spawning/EncounterLibrary.h"
#include "game/world/BackgroundManager.h"
#include "game/world/MusicManager.h"
#include "game/world/CreatureManager.h"

namespace game {

namespace {

// Removes the references whose object is gone and keeps the rest in order, so the enemy lists stay
// in order of creation.
template <class T>
void DropDestroyed(std::vector<eng::Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const eng::Ref<T>& r) { return !r; }), list.end());
}

// Fills `out` as it goes, so after a false return the list may be partly filled. An empty list is
// accepted; SpawnItem then finds an empty bag and drops nothing of its own choosing. Repeated
// kinds are accepted too, so Shield, Shield, Fairy passes.
bool ParseItemTypes(const nlohmann::json& j, std::vector<ItemType>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected a list of item kinds";
    return false;
  }
  out.clear();
  for (const auto& v : j) {
    ItemType t = ItemType::None;
    // None is refused even though it has a name to parse, because SpawnItem reads None as a
    // request to draw from the bag.
    if (!v.is_string() || !ItemTypeFromName(v.get<std::string>(), t) || t == ItemType::None) {
      error = "expected item kinds (MagicWand, Shield, Pocketwatch, Entangling, GustOfWind, RainbowBeam, Lightning, "
              "Fairy), got " + v.dump();
      return false;
    }
    out.push_back(t);
  }
  // A shielded sheep can never be given a shield, so a bag of shields alone would stop drops.
  bool other = false;
  for (ItemType t : out) other = other || t != ItemType::Shield;
  if (!out.empty() && !other) {
    error = "the bag must hold at least one kind other than Shield";
    return false;
  }
  return true;
}

}  // namespace

namespace {
// The authored fields live in the settings the spawner inherits; the table reaches them
// through the spawner.
template <class M>
M EnemySpawner::*Authored(M EnemySpawnerSettings::*field) {
  // A pointer to a base member converts implicitly to a pointer to the same member of the derived
  // class, so no cast is needed and a mismatched type fails to compile.
  return field;
}
}  // namespace

void EnemySpawner::Describe(eng::FieldTable& f) {
  f.Int("debugStartRoundNumber", Authored(&EnemySpawnerSettings::debugStartRoundNumber), {0, 1000});
  f.Object("wolfTemplate", Authored(&EnemySpawnerSettings::wolfTemplate));
  f.Object("dummyTemplate", Authored(&EnemySpawnerSettings::dummyTemplate));
  f.Float("maxDeathWait", Authored(&EnemySpawnerSettings::maxDeathWait), eng::kSecondsRange);
  f.Float("maxSkillSpawnPct", Authored(&EnemySpawnerSettings::maxSkillSpawnPct), {0, 10});
  f.Float("maxSkillSpeedPct", Authored(&EnemySpawnerSettings::maxSkillSpeedPct), {0, 10});
  f.Int("loopMaxExtraSuperWolves", Authored(&EnemySpawnerSettings::loopMaxExtraSuperWolves), {0, 1000});
  f.Int("loopMaxExtraJumpingWolves", Authored(&EnemySpawnerSettings::loopMaxExtraJumpingWolves), {0, 1000});
  f.Int("loopExtraSuperWolvesPerLoop", Authored(&EnemySpawnerSettings::loopExtraSuperWolvesPerLoop), {0, 1000});
  f.Int("loopExtraJumpingWolvesPerLoop", Authored(&EnemySpawnerSettings::loopExtraJumpingWolvesPerLoop), {0, 1000});
  f.Ints("dummyWolfColorIndices", Authored(&EnemySpawnerSettings::dummyWolfColorIndices), {0, 255});
  f.Ints("dontTeachWolfColorIndices", Authored(&EnemySpawnerSettings::dontTeachWolfColorIndices), {0, 255});
  f.Ints("dummyLessonColorIndices", Authored(&EnemySpawnerSettings::dummyLessonColorIndices), {0, 255});
  f.Ints("dummyLayeredColorIndices", Authored(&EnemySpawnerSettings::dummyLayeredColorIndices), {0, 255});

  f.Object("itemMagicWand", Authored(&EnemySpawnerSettings::itemMagicWand));
  f.Object("itemShield", Authored(&EnemySpawnerSettings::itemShield));
  f.Object("itemPocketwatch", Authored(&EnemySpawnerSettings::itemPocketwatch));
  f.Object("itemEntangling", Authored(&EnemySpawnerSettings::itemEntangling));
  f.Object("itemGustOfWind", Authored(&EnemySpawnerSettings::itemGustOfWind));
  f.Object("itemRainbowBeam", Authored(&EnemySpawnerSettings::itemRainbowBeam));
  f.Object("itemLightning", Authored(&EnemySpawnerSettings::itemLightning));
  f.Object("itemFairy", Authored(&EnemySpawnerSettings::itemFairy));
  f.Float("itemLandXMin", Authored(&EnemySpawnerSettings::itemLandXMin), eng::kPositionRange);
  f.Float("itemLandXMax", Authored(&EnemySpawnerSettings::itemLandXMax), eng::kPositionRange);
  f.Float("itemLandY", Authored(&EnemySpawnerSettings::itemLandY), eng::kPositionRange);
  f.Float("itemApexY", Authored(&EnemySpawnerSettings::itemApexY), eng::kPositionRange);
  f.Int("minKillToSpawnItem", Authored(&EnemySpawnerSettings::minKillToSpawnItem), eng::kCountRange);
  f.Int("maxKillToSpawnItem", Authored(&EnemySpawnerSettings::maxKillToSpawnItem), eng::kCountRange);
  f.Curve("levelProgressToItemSpawnScale", Authored(&EnemySpawnerSettings::levelProgressToItemSpawnScale), {0, 100});
  f.Custom("itemsInShuffleBag", Authored(&EnemySpawnerSettings::itemsInShuffleBag), &ParseItemTypes);
  f.Custom("itemsInShuffleBagEasy", Authored(&EnemySpawnerSettings::itemsInShuffleBagEasy), &ParseItemTypes);
}

void EnemySpawner::Awake() {
  tweaks_ = BrindleTweakables::Instance();
  items_.Awake();
  if (const EncounterLibrary* lib = EncounterLibrary::Instance()) {
    challengeRampEncounters = lib->challengeRampEncounters;
    challengeLoopEncounters = lib->challengeLoopEncounters;
    insanityRampEncounters = lib->insanityRampEncounters;
    insanityLoopEncounters = lib->insanityLoopEncounters;
    easyRampEncounters = lib->easyRampEncounters;
    easyLoopEncounters = lib->easyLoopEncounters;
  }
}

void EnemySpawner::Update() {
  DropDestroyed(spawnedEnemies_);
  DropDestroyed(dummyEnemies_);
  livingEnemies_.DropDestroyed();
}

void EnemySpawner::LateUpdate() { items_.NewFrame(); }

Player* EnemySpawner::player() const { return GameRoot::PlayerMain(); }

// The order matters only if several of these states were active at once: Challenge would win, then
// Insanity, then Easy.
PlayMode EnemySpawner::ActivePlayMode() {
  if (GameStateManager::IsActive(eGameStateType::Challenge)) return PlayMode::Challenge;
  if (GameStateManager::IsActive(eGameStateType::Insanity)) return PlayMode::Insanity;
  if (GameStateManager::IsActive(eGameStateType::Easy)) return PlayMode::Easy;
  return PlayMode::None;
}

// --- run control -------------------------------------------------------------------------

void EnemySpawner::SetEncounterLoops(EncounterSet set) {
  // Only the ramp is chosen here. EncounterSequence takes its own copy, so a later call does not
  // alter a run that has already copied it, and the loop list comes from the active mode instead.
  switch (set) {
    case EncounterSet::Easy: selectedEncounters_ = easyRampEncounters; break;
    case EncounterSet::Insanity: selectedEncounters_ = insanityRampEncounters; break;
    case EncounterSet::Ramp: selectedEncounters_ = challengeRampEncounters; break;
  }
}

// Shutting down first means a second StartUp replaces the current run instead of adding a second
// one beside it.
void EnemySpawner::StartUp() {
  ShutDown();
  // Only y is taken from the sheep. CreateEnemy places wolves around the spawner's position, so
  // this puts their lane at the sheep's height while x and z stay as authored.
  if (Player* p = player()) {
    eng::Vec3 pos = gameObject()->position();
    pos.y = p->gameObject()->position().y;
    gameObject()->SetPosition(pos);
  }
  StartSequence(EncounterSequence());
}

void EnemySpawner::ShutDown() {
#ifdef TUFTON_DEBUG
  roundNumber_ = debugStartRoundNumber;
#else
  roundNumber_ = 0;
#endif
  isInLoop = false;
  completedLoop_ = false;
  loopingRoundNumber_ = 0;
  displayedRoundNumber = 1;
  roundsPastEndOfLoop_ = 0;
  items_.CleanUpItems();
  // Sequences stop before the wolves go: a stopped wave would otherwise let the round
  // sequence run on to its end inside this call.
  StopAllSequences();
  KillAllEnemies();
  learnedColorIndices_ = dummyWolfColorIndices;
  learnedColorIndices_.insert(learnedColorIndices_.end(), dontTeachWolfColorIndices.begin(),
                             dontTeachWolfColorIndices.end());
}

void EnemySpawner::KillAllEnemies() {
  eng::Scene* sc = scene();
  for (auto& e : spawnedEnemies_)
    if (e) sc->Destroy(e->gameObject());
  spawnedEnemies_.clear();
  for (auto& e : livingEnemies_)
    if (e) sc->Destroy(e->gameObject());
  livingEnemies_.Clear();
  dummyEnemies_.clear();
  eng::SequenceHandle waves = std::move(waveSequence);
  waveSequence.reset();
  eng::SequenceScheduler::Stop(waves);
}

// Halts the wolves where they are and stops spawning, but keeps the wolves, items and round
// counters. Going on from here takes a new StartUp, which clears them.
void EnemySpawner::AbortSequences() {
  for (auto& e : spawnedEnemies_) {
    if (!e) continue;
    e->StopSequence(e->MoveSequence());
    e->StopSequence(e->AttackSequence());
  }
  StopAllSequences();
}

void EnemySpawner::ChangeTimeScaleForEnemies(float t) {
  for (auto& e : spawnedEnemies_) {
    if (!e) continue;
    e->timeScale = t;
    if (e->spriteAnimation) e->spriteAnimation->timeScale = t;
  }
  // Kept so that CreateEnemy can give wolves spawned later the same scale as those already on the
  // field.
  timeScale_ = t;
  if (MusicManager* music = MusicManager::Main()) music->ChangeTimeScale(MusicManager::eCategory::GamePlay, t);
}

void EnemySpawner::ApplyItemSpeedAndSpawnFactor(float f) {
  // WaveSequence divides its waits by this value, so 0.5 doubles the time between wolves as well
  // as being handed to each wolf as its speed factor.
  itemSpeedAndSpawnFactor_ = f;
  for (auto& e : spawnedEnemies_) {
    if (!e) continue;
    e->speedFactor = f;
    // Below 1 the wolf's own time runs slightly faster, partly offsetting the slowdown: f = 0.5
    // gives 1 + 0.33 * 0.5 = 1.165. At 1 or above the scale is plain 1.
    e->timeScale = 1 - f > 0 ? 1 + 0.33f * (1 - f) : 1;
  }
}

// --- beams and kills ---------------------------------------------------------------------

void EnemySpawner::DamageAll(Beam* beam) {
  if (!beam) return;
  const BeamResolver::Outcome shot = BeamResolver::Resolve(*beam, livingEnemies_.list(), spawnedEnemies_);
  std::vector<Enemy*> toKill;
  toKill.reserve(shot.kills.size());
  for (const auto& k : shot.kills) toKill.push_back(k.first);
  const int n = static_cast<int>(toKill.size());
  {
    LivingWolves::Batch batch(livingEnemies_);
    for (int i = 0; i < n; ++i) {
      toKill[static_cast<size_t>(i)]->SetDeathWait(BeamResolver::DeathWaitFor(i, n, maxDeathWait));
      KillLiving(toKill[static_cast<size_t>(i)], shot.kills[static_cast<size_t>(i)].second, n, Enemy::eDeathType::Normal);
    }
  }
  BeamResolver::ReportMiss(shot);
  Player* owner = beam->ownerPlayer.get();
  if (!owner) owner = player();
  if (owner) owner->RecordBeam(toKill, shot.streak, shot.hitSomething);
  if (n > 1)
    if (CreatureManager* creatures = CreatureManager::Main()) creatures->Excited();
}

void EnemySpawner::KillEnemy(Enemy* e, int killedEnemiesCount, Enemy::eDeathType byDeathType) {
  // The list's size is never a valid index, so this hint forces KillLiving to search for the wolf.
  KillLiving(e, livingEnemies_.size(), killedEnemiesCount, byDeathType);
}

void EnemySpawner::KillLiving(Enemy* e, size_t hint, int killedEnemiesCount, Enemy::eDeathType byDeathType) {
  size_t at = 0;
  if (!livingEnemies_.Find(e, hint, at)) {
    eng::Log::Info("Invalid enemy passed to KillEnemy");
    return;
  }
  e->Kill(byDeathType);
  if (VerboseLogHandler::EmitTraces) eng::Log::Info("[TRACE] EnemySpawner: wolf " + e->gameObject()->name() + " died");
  livingEnemies_.RemoveAt(at);
  ++killsThisEncounter_;
  Player* p = player();
  items_.NoteKill(p && p->inventory().activeItem());
  if (!dynamic_cast<Dummy*>(e)) items_.CheckItemDrop(e, killedEnemiesCount, killsThisEncounter_);
  if (p) p->RecordKill(e, killedEnemiesCount);
}

void EnemySpawner::KillEnemies(const std::vector<Enemy*>& enemies, Enemy::eDeathType deathType) {
  const int n = static_cast<int>(enemies.size());
  std::unordered_map<const Enemy*, size_t> at;
  for (size_t i = 0; i < livingEnemies_.size(); ++i)
    if (const Enemy* e = livingEnemies_[i].get()) at.emplace(e, i);
  LivingWolves::Batch batch(livingEnemies_);
  for (Enemy* e : enemies) {
    const auto it = at.find(e);
    KillLiving(e, it == at.end() ? livingEnemies_.size() : it->second, n, deathType);
  }
}

// --- queries -----------------------------------------------------------------------------

int EnemySpawner::roundCount() const {
  if (isInLoop) return 1;
  return challengeRampEncounters.empty() ? 1 : static_cast<int>(challengeRampEncounters.size());
}

// Goes by the last game type played, not by ActivePlayMode, so the answer does not need a mode to
// be active. Any type other than Insanity and Easy gets the challenge ramp.
int EnemySpawner::roundsInRamp() const {
  switch (GameRoot::LastGameTypePlayed()) {
    case eGameStateType::Insanity: return static_cast<int>(insanityRampEncounters.size());
    case eGameStateType::Easy: return static_cast<int>(easyRampEncounters.size());
    default: return static_cast<int>(challengeRampEncounters.size());
  }
}

// Measures along x only. Killed wolves stay in spawnedEnemies_ until their objects go, hence the
// isDead test. On equal distances the wolf spawned first wins, and without a player or a live wolf
// the result is null.
Enemy* EnemySpawner::GetClosestEnemy() const {
  Player* p = player();
  if (!p) return nullptr;
  const float px = p->gameObject()->position().x;
  Enemy* best = nullptr;
  float bestDist = 0;
  for (auto& ref : spawnedEnemies_) {
    Enemy* e = ref.get();
    if (!e || e->isDead()) continue;
    const float d = std::fabs(e->gameObject()->position().x - px);
    if (!best || d < bestDist) {
      best = e;
      bestDist = d;
    }
  }
  return best;
}

// `d` is on the scale of GetDistanceToPlayerPctPlayArea, not in world units, and an equal distance
// counts as closer.
bool EnemySpawner::IsAnyEnemyCloserThan(float d) const {
  for (auto& e : livingEnemies_)
    if (e && e->GetDistanceToPlayerPctPlayArea() <= d) return true;
  return false;
}

float EnemySpawner::GetPlayTimeNormT() const {
  if (!tweaks_) return 0;
  int L = 0;
  switch (ActivePlayMode()) {
    case PlayMode::Challenge: L = tweaks_->loopEndRoundChallenge; break;
    case PlayMode::Insanity: L = tweaks_->loopEndRoundInsanity; break;
    case PlayMode::Easy: L = tweaks_->loopEndRoundEasy; break;
    case PlayMode::None: return 0;
  }
  // Progress through the looping rounds, held between 0 and 1: with L = 20, round 5 gives 0.25 and
  // round 30 gives 1. It is 0 all through the ramp, as loopingRoundNumber_ has not begun to rise,
  // and an L of 0 divides by 1.
  return static_cast<float>(std::min(loopingRoundNumber_, L)) / static_cast<float>(L > 1 ? L : 1);
}

float EnemySpawner::GetPlayTimeSpeedFactor() const {
  if (!GameRoot::IsRealGameActive() || !tweaks_) return 1;
  const PlayMode mode = ActivePlayMode();
  const LoopedEncounterDifficulty& d = tweaks_->GetDifficultyForEncounter(currentEncounter, mode);
  // The two increases add up and do not multiply. With 0.02 per round, 3 rounds past the loop, a
  // curve value of 0.5 and a maximum of 0.4, the factor is 0.06 + 1 + 0.2 = 1.26.
  return tweaks_->GetPostLoopSpeedIncreasePerRound(mode) * static_cast<float>(roundsPastEndOfLoop_) + 1 +
         d.playtimeSpeedIncrease.Evaluate(GetPlayTimeNormT()) * d.speedFactorMax;
}

float EnemySpawner::GetPlayTimeSpawnFactor() const {
  if (!GameRoot::IsRealGameActive() || !tweaks_) return 1;
  const LoopedEncounterDifficulty& d = tweaks_->GetDifficultyForEncounter(currentEncounter, ActivePlayMode());
  // A divisor for waits, so 1.5 turns 3 seconds into 2. It has no term for rounds past the loop:
  // for a given encounter it stops growing when the progress reaches 1, while the speed factor can
  // go on.
  return 1 + d.playtimeSpawnIncrease.Evaluate(GetPlayTimeNormT()) * d.spawnFactorMax;
}

float EnemySpawner::GetPlayerSkillSpawnFactor() const {
  Player* p = player();
  if (!p || !GameRoot::IsRealGameActive() || !GameStateManager::IsActive(eGameStateType::Challenge)) return 1;
  return 1 - maxSkillSpawnPct * p->scores().SkillFactor();
}

float EnemySpawner::GetPlayerSkillSpeedFactor() const {
  Player* p = player();
  if (!p || !GameRoot::IsRealGameActive() || !GameStateManager::IsActive(eGameStateType::Challenge)) return 1;
  return 1 + maxSkillSpeedPct * p->scores().SkillFactor();
}

// --- placement and creation --------------------------------------------------------------

eng::Vec3 EnemySpawner::GetNudgeFactor(float offsetY) {
  // Without vertical spread there is nothing to offset, and the division below would be by zero.
  // Otherwise z runs from -5 to 5: an offset of -1 with a maximum of 2 gives -2.5.
  if (maxOffsetY == 0) return {0, 0, 0};
  // Lower wolves are nearer the camera, so they are drawn in front.
  return {0, offsetY, 5 * offsetY / std::fabs(maxOffsetY)};
}

eng::Vec3 EnemySpawner::GetNudgeFactor() { return GetNudgeFactor(eng::Random::Range(-maxOffsetY, maxOffsetY)); }

Enemy* EnemySpawner::CreateEnemy() { return CreateEnemy(wolfTemplate.get(), gameObject()->position() + GetNudgeFactor()); }

Enemy* EnemySpawner::CreateEnemy(eng::GameObject* templ, eng::Vec3 position) {
  if (!templ) {
    eng::Log::Error("EnemySpawner:CreateEnemy: no template to copy!");
    return nullptr;
  }
  eng::GameObject* g = eng::Instantiate(templ, gameObject());
  g->SetPosition(position);
  g->SetRotation(0);
  g->SetName(templ->name());
  Enemy* e = g->GetBehaviour<Enemy>();
  if (!e) {
    eng::Log::Error("EnemySpawner:CreateEnemy: the template " + templ->name() + " has no Enemy!");
    scene()->Destroy(g);
    return nullptr;
  }
  e->SetTarget(player());
  e->timeScale = timeScale_;
  if (e->spriteAnimation) e->spriteAnimation->timeScale = timeScale_;
  spawnedEnemies_.emplace_back(e);
  livingEnemies_.Add(e);
  items_.NoteSpawn();
  return e;
}

// `pctOffset` from 0 to 1 spreads a group of dummies both ways. Without the jitter, 0.5 gives a =
// 0.45, a height of -0.1 times maxOffsetY, and b = 0.435, a point 43.5% of the way from the sheep
// to the spawner.
Dummy* EnemySpawner::SpawnDummyWolf(float pctOffset, eng::Color trueColor) {
  const float a = pctOffset * 0.9f + eng::Random::Range(-0.03f, 0.03f);
  const eng::Vec3 offset = GetNudgeFactor(2 * maxOffsetY * eng::Clamp01(a) - maxOffsetY);
  const float b = pctOffset * 0.35f + 0.26f + eng::Random::Range(-0.03f, 0.03f);
  const eng::Vec3 here = gameObject()->position();
  Player* p = player();
  const float sheepX = p ? p->gameObject()->position().x : here.x;
  const float x = sheepX + (here.x - sheepX) * eng::Clamp01(b);
  Enemy* e = CreateEnemy(dummyTemplate.get(), {x, here.y + offset.y, here.z + offset.z});
  auto* dummy = dynamic_cast<Dummy*>(e);
  if (!e) return nullptr;
  e->SetTrueColor(trueColor);
  // If the template's Enemy is not a Dummy, the coloured wolf stays in play but is not listed as a
  // dummy, and the caller gets null.
  if (dummy) dummyEnemies_.emplace_back(dummy);
  return dummy;
}

// Spawns one dummy per frame. Positions repeat after each group: a size of 3 gives 0, 1/3, 2/3,
// then 0 again. A size below 1 is raised to 1, since it is used for both the remainder and the
// division.
eng::Sequence EnemySpawner::SpawnDummyWolfEnumerator(int groupSize) {
  const ColorMap* palette = ColorMap::Instance();
  const int g = std::max(groupSize, 1);
  for (size_t i = 0; i < dummyWolfColorIndices.size(); ++i) {
    const eng::Color c = palette ? palette->GetColorPairAtIndex(dummyWolfColorIndices[i]).input : eng::Color{1, 0, 0, 1};
    SpawnDummyWolf(static_cast<float>(static_cast<int>(i) % g) / static_cast<float>(g), c);
    co_await eng::NextFrame{};
  }
}

// --- the run -----------------------------------------------------------------------------

const std::vector<const Encounter*>* EnemySpawner::LoopListForActiveMode() const {
  switch (ActivePlayMode()) {
    case PlayMode::Challenge: return &challengeLoopEncounters;
    case PlayMode::Insanity: return &insanityLoopEncounters;
    case PlayMode::Easy: return &easyLoopEncounters;
    case PlayMode::None: break;
  }
  return nullptr;
}

eng::Sequence EnemySpawner::EncounterSequence() {
  // The round notification needs the HUD: wait for it to be there and awake.
  while (!CombatScreens::Get() || !CombatScreens::Get()->HudAwake()) co_await eng::NextFrame{};
  std::vector<const Encounter*> active = selectedEncounters_;
  items_.RefillItemBag();
  const std::vector<const Encounter*>* loopList = LoopListForActiveMode();
  const ColorMap* palette = ColorMap::Instance();
  for (;;) {
    if (roundNumber_ >= static_cast<int>(active.size())) {
      roundNumber_ = 0;
      if (isInLoop) {
        completedLoop_ = true;
      } else {
        isInLoop = true;
        active = loopList ? *loopList : std::vector<const Encounter*>{};
      }
    }
    if (active.empty()) {
      // Only the three modes have a loop list; anything else ends with its ramp.
      eng::Log::Info("EnemySpawner:EncounterSequence: no more encounters to play");
      co_return;
    }
    const bool fromLoop = isInLoop;
    const Encounter* e = active[static_cast<size_t>(roundNumber_)];
    std::vector<int> newColors;
    for (int idx : e->GetColorList())
      if (std::find(learnedColorIndices_.begin(), learnedColorIndices_.end(), idx) == learnedColorIndices_.end())
        newColors.push_back(idx);
    // Through the registry, which evaluates the achievements: a round's start is when a
    // score crossed during the last round, or a palette just completed, is first seen.
    // The day's run neither teaches the player's profile nor is taught by it: it records
    // no colour, and only the achievements are looked at.
    const bool daily = DailyChallenge::RunIsDaily();
    GameRoot::RecordLearnedColors(daily ? nullptr : &learnedColorIndices_);

    while (!GameRoot::IsRealGameFocused()) co_await eng::NextFrame{};

    if (!GameStateManager::IsActive(eGameStateType::Insanity) && !daily) {
      const int n = static_cast<int>(newColors.size());
      for (int i = 0; i < n; ++i) {
        const eng::Color c = palette ? palette->GetColorPairAtIndex(newColors[static_cast<size_t>(i)]).input
                                     : eng::Color{1, 0, 0, 1};
        SpawnDummyWolf(static_cast<float>(i) / static_cast<float>(n), c);
      }
      if (!dummyEnemies_.empty())
        while (ActiveDummiesCount() > 0) co_await eng::NextFrame{};
    }
    learnedColorIndices_.insert(learnedColorIndices_.end(), newColors.begin(), newColors.end());
    if (Player* p = player()) {
      p->scores().RecordCompletedRound(displayedRoundNumber - 1);
      p->scores().RefreshMultiplier();
    }

    if (BackgroundManager* bg = BackgroundManager::Main())
      while (bg->isSwitching) co_await eng::NextFrame{};
    eng::Log::Info("EnemySpawner:EncounterSequence: ROUND " + std::to_string(displayedRoundNumber) + " (" + e->name +
                   (fromLoop ? ", looping" : "") + ")");
    if (const CombatScreens* screens = CombatScreens::Get()) screens->ShowNotice("ROUND " + std::to_string(displayedRoundNumber));
    currentEncounter = e;
    waveSequence = StartSequence(waves_.Play(e, true));
    co_await waveSequence;
    waveSequence.reset();

    killsThisEncounter_ = 0;
    items_.ResetItemCounters();
    ++roundNumber_;
    ++displayedRoundNumber;
    if (GameRoot::IsRealGameActive() || roundNumber_ < static_cast<int>(active.size())) {
      items_.CleanUpItems();
      GameStateBase* next = GameStateManager::CreateGameState(eGameStateType::NextRound);
      GameStateBase* sw = GameStateManager::CreateGameState(eGameStateType::SwitchBackgrounds);
      GameStateManager::PushGameStateList({next, sw});
      while (GameStateManager::GetFocusedGameStateType() == eGameStateType::NextRound) co_await eng::NextFrame{};
    }
    if (fromLoop) {
      ++loopingRoundNumber_;
      if (completedLoop_) ++roundsPastEndOfLoop_;
    }
  }
}

}  // namespace game
