#include "game/frame/GameRoot.h"

#include <ctime>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "game/color/LearnedColors.h"
#include "game/frame/Utilities.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateManager.h"
#include "game/ui/PauseController.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/world/CameraShake.h"
#include "game/world/MusicManager.h"
#include "game/frame/VerboseLogHandler.h"
#include "game/services/Achievements.h"
#include "game/services/SocialServices.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CreatureManager.h"

namespace game {

void GameRoot::Describe(eng::FieldTable& f) {
  f.Object("dynamicUI", &GameRoot::dynamicUI);
  f.String("colorMapping", &GameRoot::colorMapping);
}

ColorMap* GameRoot::ColorMapping() { return ColorMap::Instance(); }

eng::GameObject* GameRoot::DynamicUI() { return staticDynamicUI.get(); }

eng::GameObject* GameRoot::UIRootObject() {
  eng::Behaviour* b = uiRootMain.get();
  return b ? b->gameObject() : nullptr;
}

PauseController* GameRoot::PausePanel() {
  // Looked up on first use, not at start: the panel may come later than the root, and a
  // scene without one is no error.
  if (!pausePanel)
    if (eng::GameObject* ui = UIRootObject())
      pausePanel = eng::Ref<eng::Behaviour>(eng::TypeRegistry::FindInTree(ui, "PauseController", true));
  return dynamic_cast<PauseController*>(pausePanel.get());
}
Player* GameRoot::PlayerMain() { return dynamic_cast<Player*>(playerMain.get()); }
HUDController* GameRoot::HUD() { return dynamic_cast<HUDController*>(hudController.get()); }
EnemySpawner* GameRoot::EnemySpawnerMain() { return dynamic_cast<EnemySpawner*>(enemySpawnerMain.get()); }
CameraShake* GameRoot::CameraShakeMain() { return dynamic_cast<CameraShake*>(cameraShake.get()); }
BackgroundManager* GameRoot::BackgroundManagerMain() { return dynamic_cast<BackgroundManager*>(backgroundManager.get()); }
CreatureManager* GameRoot::CreatureManagerMain() { return dynamic_cast<CreatureManager*>(creatureManager.get()); }
MusicManager* GameRoot::MusicManagerMain() { return dynamic_cast<MusicManager*>(musicManager.get()); }

std::string GameRoot::GetScoreReportString() {
  Player* p = PlayerMain();
  if (!p) return {};
  return "Kills " + std::to_string(p->Kills()) + " - Round " + std::to_string(p->FurthestRound()) + " - Longest Streak " +
         std::to_string(p->BestStreak());
}

void GameRoot::Awake() {
  VerboseLogHandler::Install();
  // No frame-rate cap is asked for: the backend paces frames (vsync or fixed step).
  if (seedOverride) {
    eng::Random::Seed(*seedOverride);
    Utilities::SeedOwnGenerators(*seedOverride);
  } else {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    eng::Random::Seed(static_cast<uint64_t>(local.tm_sec));
    Utilities::SeedOwnGenerators(static_cast<uint64_t>(local.tm_sec));
  }
  instance = this;

  eng::Scene& sc = *scene();
  auto locate = [&](const char* type, bool includeInactive, const char* error) -> eng::Ref<eng::Behaviour> {
    eng::Behaviour* b = eng::TypeRegistry::FindInScene(sc, type, includeInactive);
    if (!b) eng::Log::Error(error);
    return eng::Ref<eng::Behaviour>(b);
  };

  cameraMainObject = eng::Ref<eng::GameObject>(sc.FindWithTag("MainCamera"));
  cameraMain = eng::Ref<eng::Behaviour>(cameraMainObject ? eng::TypeRegistry::FindInTree(cameraMainObject.get(), "Camera", false) : nullptr);
  if (!cameraMain) eng::Log::Error("GameRoot:Awake: cannot find a camera tagged with 'MainCamera'!");
  cameraShake = locate("CameraShake", false, "GameRoot:Awake: cannot find a CameraShake!");
  uiCameraMain = locate("UICamera", false, "GameRoot:Awake: cannot find a UICamera!");
  uiRootMain = locate("UIRoot", false, "GameRoot:Awake: cannot find a UIRoot!");
  pausePanel.reset();
  hudController = eng::Ref<eng::Behaviour>(eng::TypeRegistry::FindInTree(UIRootObject(), "HUDController", true));
  if (!hudController) eng::Log::Error("GameRoot:Awake: cannot find a HUDController!");
  playerMain = locate("Player", false, "GameRoot:Awake: cannot find a Player!");
  enemySpawnerMain = locate("EnemySpawner", false, "GameRoot:Awake: cannot find an EnemySpawner!");
  if (colorMapping.empty() || !ColorMap::Instance()) eng::Log::Error("GameRoot:Awake: was not assigned a ColorMap!");
  staticDynamicUI = dynamicUI;
  if (!staticDynamicUI) eng::Log::Error("GameRoot:Awake: cannot find a DynamicUI!");
  musicManager = locate("MusicManager", false, "GameRoot:Awake: cannot find a MusicManager!");
  auto onSelf = [&](const char* type, const char* error) -> eng::Ref<eng::Behaviour> {
    eng::Behaviour* found = nullptr;
    for (auto& b : gameObject()->behaviours())
      if (auto* e = eng::TypeRegistry::FindFor(*b); e && e->name == type) found = b.get();
    if (!found) eng::Log::Error(error);
    return eng::Ref<eng::Behaviour>(found);
  };
  backgroundManager = onSelf("BackgroundManager", "GameRoot:Awake: cannot find a BackgroundManager!");
  creatureManager = onSelf("CreatureManager", "GameRoot:Awake: cannot find a CreatureManager!");

  LastGameTypePlayed = eGameStateType::Challenge;
  ApplyMutedSetting();

  if (eng::GameObject* uiRoot = UIRootObject()) {
    eng::GameObject* debug = nullptr;
    uiRoot->Walk(true, [&](eng::GameObject* g) {
      if (g->name() == "PanelDebug") debug = g;
      return debug == nullptr;
    });
#ifdef TUFTON_DEBUG
    if (debug) debug->SetActive(true);
#else
    if (debug) debug->SetActive(false);
#endif
  }
}

void GameRoot::Start() {
  SocialServices::Initialize();
}

void GameRoot::LateUpdate() { lastRealTime = static_cast<float>(eng::Time::realTimeSinceStartup()); }

void GameRoot::OnDestroy() {
  if (instance.get() == this) instance.reset();
  VerboseLogHandler::Uninstall();  // the game's log lines leave with the game
}

void GameRoot::ApplyMutedSetting() {
  eng::Audio::SetMasterVolume(eng::Settings::GetInt("Muted", 0) == 1 ? 0.0f : 1.0f);
}

bool GameRoot::RecordLearnedColors(const std::vector<int>* colorIndices) {
  const bool recorded = LearnedColors::RecordLearnedColors(colorIndices);
  Achievements::Evaluate();
  return recorded;
}
bool GameRoot::HasLearnedColor(const std::string& name) { return LearnedColors::HasLearnedColor(name); }
bool GameRoot::HasLearnedAllColors() { return LearnedColors::HasLearnedAllColors(); }
const ColorPair* GameRoot::GetRandomUnlockedColorPair() { return LearnedColors::GetRandomUnlockedColorPair(); }

bool GameRoot::IsRealGameFocused() {
  const eGameStateType t = GameStateManager::GetFocusedGameStateType();
  return t == eGameStateType::Challenge || t == eGameStateType::Insanity || t == eGameStateType::Easy;
}

bool GameRoot::IsRealGameActive() {
  return GameStateManager::IsActive(eGameStateType::Challenge) || GameStateManager::IsActive(eGameStateType::Insanity) ||
         GameStateManager::IsActive(eGameStateType::Easy);
}

eGameStateType GameRoot::GetGameType() {
  if (!IsRealGameActive()) return eGameStateType::None;
  if (GameStateManager::IsActive(eGameStateType::Easy)) return eGameStateType::Easy;
  if (GameStateManager::IsActive(eGameStateType::Insanity)) return eGameStateType::Insanity;
  return eGameStateType::Challenge;
}

PlayMode GameRoot::GetPlayMode() {
  switch (GetGameType()) {
    case eGameStateType::Easy: return PlayMode::Easy;
    case eGameStateType::Insanity: return PlayMode::Insanity;
    case eGameStateType::Challenge: return PlayMode::Challenge;
    default: return PlayMode::None;
  }
}

float GameRoot::GetScoreDifficultyModifier() {
  switch (GetGameType()) {
    case eGameStateType::Easy: return 0.5f;
    case eGameStateType::Insanity: return 1.6f;
    default: return 1.0f;
  }
}

int GameRoot::GetDifficultyIntForGameType(eGameStateType type) { return type == eGameStateType::Challenge ? 1 : 2; }

int GameRoot::GetDifficultyIntForCurrentGameType() { return GetDifficultyIntForGameType(LastGameTypePlayed); }

const std::string& GameRoot::GetLeaderboardNameForGameType(eGameStateType type) {
  return type == eGameStateType::Insanity ? leaderboardInsanityId : leaderboardChallengeId;
}

float GameRoot::RealDeltaTime() { return static_cast<float>(eng::Time::realTimeSinceStartup()) - lastRealTime; }

}  // namespace game
