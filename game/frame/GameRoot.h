#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/color/ColorDiscovery.h"
#include "game/frame/eGameStateType.h"
#include "game/frame/PlayMode.h"

namespace eng {
class Camera;
class UICamera;
class UIRoot;
}  // namespace eng

namespace game {

class EnemySpawner;
class Wolves;
class CameraShake;
class MusicManager;
class BackgroundManager;
class CreatureManager;
class HUDController;
class Player;
class PauseController;

class ColorMap;
struct ColorPair;

// The scene registry: one object for the whole run that finds the long-lived objects
// once and hands them out, and holds the game-wide defaults and queries. What it finds
// and the run's shared values belong to its scene: the static accessors read those of
// the scene being run, so two games side by side each see their own.
class GameRoot : public eng::Behaviour {
 public:
  // --- authored ---
  eng::Ref<eng::GameObject> dynamicUI;
  std::string colorMapping;  // the palette asset; must be set

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -1000; }  // its creation step comes first
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // --- game-wide values ---
  static constexpr float DefaultFXVolume = 1.0f;
  // The tunes are mastered to one loudness; at this gain they sit some 8 dB under the
  // effects in play, audible on a small speaker.
  static constexpr float DefaultMusicVolume = 0.5f;
  static inline const std::string cButtonSound = "button";  // sound bank names
  static inline const std::string cPauseSound = "pause";
  static inline const std::string cHasCompletedTutorial = "HasDoneTutorial";
  // The colour of the wolf that ended the last run, and the kind of the last run started:
  // shared by the scene being run.
  static eng::Color& killerColor();
  static eGameStateType& LastGameTypePlayed();
  // The order in which colours are introduced (position -1 for a name not in it).
  static constexpr const auto& colorDiscoveryTutorial = game::colorDiscoveryTutorial;
  // Leaderboard ids, as the scene's service catalog has them (configured per deployment);
  // empty without a catalog. The daily challenge's board has one for each UTC day.
  static const std::string& LeaderboardChallengeId();
  static const std::string& LeaderboardInsanityId();
  static const std::string& LeaderboardDailyId();
  // Set by the program before the scene loads: a fixed seed instead of the clock's seconds.
  static void SetSeedOverride(eng::Scene& scene, std::optional<uint64_t> seed);
  // The seed the scene's rules started with; every run starts its rules' stream from it.
  static uint64_t Seed();

  // --- registry accessors (found once, when the root wakes) ---
  static GameRoot* Instance();
  static eng::GameObject* DynamicUI();
  static ColorMap* ColorMapping();
  static eng::GameObject* CameraMainObject();
  static eng::Camera* CameraMain();
  static eng::UICamera* UICameraMain();
  static eng::UIRoot* UIRootMain();
  static eng::Behaviour* CameraMainBehaviour();
  static eng::Behaviour* UICameraMainBehaviour();
  static eng::GameObject* UIRootObject();
  static eng::Behaviour* UIRootMainBehaviour();
  static Player* PlayerMain();
  // The pause panel's controller (inactive panels included).
  static PauseController* PausePanel();
  static HUDController* HUD();
  static EnemySpawner* EnemySpawnerMain();
  // The same spawner, as what the sheep and the animals below it may ask of it.
  static Wolves* WolvesMain();
  static CameraShake* CameraShakeMain();
  static MusicManager* MusicManagerMain();
  static BackgroundManager* BackgroundManagerMain();
  static CreatureManager* CreatureManagerMain();
  // "Kills k - Round r - Longest Streak s" of the main player (r the round reached); empty
  // without one.
  static std::string GetScoreReportString();
  // The main player's score and the furthest round it completed; none without one.
  static std::optional<long long> PlayerScore();
  static std::optional<int> PlayerFurthestRound();

  // --- game-type queries ---
  static bool IsRealGameFocused();
  static bool IsRealGameActive();
  static eGameStateType GetGameType();
  static float GetScoreDifficultyModifier();
  // GetGameType() as the spawning data knows it (None when no real game is active).
  static PlayMode GetPlayMode();
  static int GetDifficultyIntForGameType(eGameStateType type);
  static int GetDifficultyIntForCurrentGameType();
  static const std::string& GetLeaderboardNameForGameType(eGameStateType type);
  static float RealDeltaTime();

  // --- learned colours (kept in the settings store) ---
  static bool RecordLearnedColors(const std::vector<int>* colorIndices);
  static bool HasLearnedColor(const std::string& name);
  static bool HasLearnedAllColors();
  static const ColorPair* GetRandomUnlockedColorPair();

  // Re-reads "Muted" and sets the master volume from it.
  static void ApplyMutedSetting();

 private:
  struct Shared;  // what the scene keeps for its root
  static Shared& Here();
  // Finds the scene's parts by their registered names (game/GameRootParts.cpp).
  void LocateParts();
};

}  // namespace game
