#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/color/ColorDiscovery.h"
#include "game/flow/eGameStateType.h"
#include "game/spawning/PlayMode.h"

namespace game {

class EnemySpawner;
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
// once and hands them out, and holds the game-wide defaults and queries.
class GameRoot : public eng::Behaviour {
 public:
  // --- authored ---
  eng::Ref<eng::GameObject> dynamicUI;
  std::string colorMapping;  // the palette asset; must be set

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -1000; }  // its creation step comes first
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // --- game-wide values ---
  static inline float DefaultFXVolume = 1.0f;
  static inline float DefaultMusicVolume = 0.15f;
  static inline const std::string cHasCompletedTutorial = "HasDoneTutorial";
  static inline eng::Color killerColor{1, 0, 0, 1};
  static inline eGameStateType LastGameTypePlayed = eGameStateType::Challenge;
  static inline float lastRealTime = 0;
  // The order in which colours are introduced (position -1 for a name not in it).
  static constexpr const auto& colorDiscoveryTutorial = game::colorDiscoveryTutorial;
  // Leaderboard ids, configured per deployment.
  static inline std::string leaderboardChallengeId = "tufton.leaderboard.challenge";
  static inline std::string leaderboardInsanityId = "tufton.leaderboard.insanity";
  // Set by the program before the scene loads: a fixed seed instead of the clock's seconds.
  static inline std::optional<uint64_t> seedOverride;

  // --- registry accessors ---
  static GameRoot* Instance() { return instance.get(); }
  static eng::GameObject* DynamicUI();
  static ColorMap* ColorMapping();
  static eng::GameObject* CameraMainObject() { return cameraMainObject.get(); }
  static eng::Behaviour* CameraMainBehaviour() { return cameraMain.get(); }
  static eng::Behaviour* UICameraMainBehaviour() { return uiCameraMain.get(); }
  static eng::GameObject* UIRootObject();
  static eng::Behaviour* UIRootMainBehaviour() { return uiRootMain.get(); }
  static Player* PlayerMain();
  // The pause panel's controller (inactive panels included).
  static PauseController* PausePanel();
  static HUDController* HUD();
  static EnemySpawner* EnemySpawnerMain();
  static CameraShake* CameraShakeMain();
  static MusicManager* MusicManagerMain();
  static BackgroundManager* BackgroundManagerMain();
  static CreatureManager* CreatureManagerMain();
  // "Kills k - Round r - Longest Streak s" of the main player; empty without one.
  static std::string GetScoreReportString();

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
  static inline eng::Ref<GameRoot> instance;
  static inline eng::Ref<eng::GameObject> cameraMainObject;
  static inline eng::Ref<eng::Behaviour> pausePanel;
  static inline eng::Ref<eng::Behaviour> cameraMain, cameraShake, uiCameraMain, uiRootMain, hudController,
      playerMain, enemySpawnerMain, musicManager, backgroundManager, creatureManager;
  static inline eng::Ref<eng::GameObject> staticDynamicUI;
};

}  // namespace game
