#include "game/frame/GameRoot.h"

#include "game/frame/PlayCommands.h"

#include <ctime>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "game/color/ColorMap.h"
#include "game/color/LearnedColors.h"
#include "game/frame/Utilities.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/ui/PauseController.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/world/CameraShake.h"
#include "game/world/MusicManager.h"
#include "game/frame/VerboseLogHandler.h"
#include "game/services/Achievements.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CreatureManager.h"

namespace game {

void GameRoot::Describe(eng::FieldTable& f) {
  f.Object("dynamicUI", &GameRoot::dynamicUI);
  f.String("colorMapping", &GameRoot::colorMapping);
}

// What a scene's root found, and the run's shared values, kept in its scene.
struct GameRoot::Shared : eng::SceneState {
  eng::Ref<GameRoot> instance;
  eng::Ref<eng::GameObject> cameraMainObject, dynamicUI;
  eng::Ref<eng::Camera> cameraMain;
  eng::Ref<eng::UICamera> uiCameraMain;
  eng::Ref<eng::UIRoot> uiRootMain;
  eng::Ref<PauseController> pausePanel;
  eng::Ref<HUDController> hud;
  eng::Ref<Player> player;
  eng::Ref<EnemySpawner> enemySpawner;
  eng::Ref<CameraShake> cameraShake;
  eng::Ref<MusicManager> musicManager;
  eng::Ref<BackgroundManager> backgroundManager;
  eng::Ref<CreatureManager> creatureManager;
  eng::Color killerColor{1, 0, 0, 1};
  eGameStateType lastGameTypePlayed = eGameStateType::Challenge;
  float lastRealTime = 0;
  std::optional<uint64_t> seedOverride;
  uint64_t seed = 0;  // the one the scene started with
};

GameRoot::Shared& GameRoot::Here() { return eng::Scene::CurrentState<Shared>(); }

eng::Color& GameRoot::killerColor() { return Here().killerColor; }
eGameStateType& GameRoot::LastGameTypePlayed() { return Here().lastGameTypePlayed; }
void GameRoot::SetSeedOverride(eng::Scene& scene, std::optional<uint64_t> seed) { scene.State<Shared>().seedOverride = seed; }
uint64_t GameRoot::Seed() { return Here().seed; }

GameRoot* GameRoot::Instance() { return Here().instance.get(); }
ColorMap* GameRoot::ColorMapping() { return ColorMap::Instance(); }
eng::GameObject* GameRoot::DynamicUI() { return Here().dynamicUI.get(); }
eng::GameObject* GameRoot::CameraMainObject() { return Here().cameraMainObject.get(); }
eng::Camera* GameRoot::CameraMain() { return Here().cameraMain.get(); }
eng::UICamera* GameRoot::UICameraMain() { return Here().uiCameraMain.get(); }
eng::UIRoot* GameRoot::UIRootMain() { return Here().uiRootMain.get(); }
eng::Behaviour* GameRoot::CameraMainBehaviour() { return CameraMain(); }
eng::Behaviour* GameRoot::UICameraMainBehaviour() { return UICameraMain(); }
eng::Behaviour* GameRoot::UIRootMainBehaviour() { return UIRootMain(); }

eng::GameObject* GameRoot::UIRootObject() {
  eng::UIRoot* b = UIRootMain();
  return b ? b->gameObject() : nullptr;
}

PauseController* GameRoot::PausePanel() {
  // Looked up on first use, not at start: the panel may come later than the root, and a
  // scene without one is no error.
  Shared& here = Here();
  if (!here.pausePanel)
    if (eng::GameObject* ui = UIRootObject())
      here.pausePanel = dynamic_cast<PauseController*>(eng::TypeRegistry::FindInTree(ui, "PauseController", true));
  return here.pausePanel.get();
}
Player* GameRoot::PlayerMain() { return Here().player.get(); }
HUDController* GameRoot::HUD() { return Here().hud.get(); }
EnemySpawner* GameRoot::EnemySpawnerMain() { return Here().enemySpawner.get(); }
CameraShake* GameRoot::CameraShakeMain() { return Here().cameraShake.get(); }
BackgroundManager* GameRoot::BackgroundManagerMain() { return Here().backgroundManager.get(); }
CreatureManager* GameRoot::CreatureManagerMain() { return Here().creatureManager.get(); }
MusicManager* GameRoot::MusicManagerMain() { return Here().musicManager.get(); }

std::string GameRoot::GetScoreReportString() {
  Player* p = PlayerMain();
  if (!p) return {};
  // The round the run reached, not the last one completed: dying in the first round says 1.
  return "Kills " + std::to_string(p->scores().Kills()) + " - Round " + std::to_string(p->scores().FurthestRound() + 1) + " - Longest Streak " +
         std::to_string(p->scores().BestStreak());
}

void GameRoot::Awake() {
  VerboseLogHandler::Install();
  eng::Scene& sc = *scene();
  Shared& here = sc.State<Shared>();
  // No frame-rate cap is asked for: the backend paces frames (vsync or fixed step).
  if (here.seedOverride) {
    here.seed = *here.seedOverride;
  } else {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    here.seed = static_cast<uint64_t>(local.tm_sec);
  }
  eng::Random::Seed(here.seed);
  Utilities::SeedOwnGenerators(here.seed);
  here.instance = this;

  // Each is found by its registered name once, and kept as its own type.
  auto locate = [&]<class T>(eng::Ref<T>& into, const char* type, bool includeInactive, const char* error) {
    into = dynamic_cast<T*>(eng::TypeRegistry::FindInScene(sc, type, includeInactive));
    if (!into) eng::Log::Error(error);
  };
  here.cameraMainObject = sc.FindWithTag("MainCamera");
  here.cameraMain = here.cameraMainObject
                        ? dynamic_cast<eng::Camera*>(eng::TypeRegistry::FindInTree(here.cameraMainObject.get(), "Camera", false))
                        : nullptr;
  if (!here.cameraMain) eng::Log::Error("GameRoot:Awake: cannot find a camera tagged with 'MainCamera'!");
  locate(here.cameraShake, "CameraShake", false, "GameRoot:Awake: cannot find a CameraShake!");
  locate(here.uiCameraMain, "UICamera", false, "GameRoot:Awake: cannot find a UICamera!");
  locate(here.uiRootMain, "UIRoot", false, "GameRoot:Awake: cannot find a UIRoot!");
  here.pausePanel.reset();
  here.hud = dynamic_cast<HUDController*>(eng::TypeRegistry::FindInTree(UIRootObject(), "HUDController", true));
  if (!here.hud) eng::Log::Error("GameRoot:Awake: cannot find a HUDController!");
  locate(here.player, "Player", false, "GameRoot:Awake: cannot find a Player!");
  locate(here.enemySpawner, "EnemySpawner", false, "GameRoot:Awake: cannot find an EnemySpawner!");
  if (colorMapping.empty() || !ColorMap::Instance()) eng::Log::Error("GameRoot:Awake: was not assigned a ColorMap!");
  here.dynamicUI = dynamicUI;
  if (!here.dynamicUI) eng::Log::Error("GameRoot:Awake: cannot find a DynamicUI!");
  locate(here.musicManager, "MusicManager", false, "GameRoot:Awake: cannot find a MusicManager!");
  auto onSelf = [&]<class T>(eng::Ref<T>& into, const char* type, const char* error) {
    into.reset();
    for (auto& b : gameObject()->behaviours())
      if (auto* e = eng::TypeRegistry::FindFor(*b); e && e->name == type) into = dynamic_cast<T*>(b.get());
    if (!into) eng::Log::Error(error);
  };
  onSelf(here.backgroundManager, "BackgroundManager", "GameRoot:Awake: cannot find a BackgroundManager!");
  onSelf(here.creatureManager, "CreatureManager", "GameRoot:Awake: cannot find a CreatureManager!");

  here.lastGameTypePlayed = eGameStateType::Challenge;
  ApplyMutedSetting();
  // Every button of the game clicks, softly: buttons are pressed often.
  eng::UIAssets& ui = eng::UIAssets::Of(*scene());
  ui.clickSound = cButtonSound;
  ui.clickVolume = 0.6f * DefaultFXVolume;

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

// First in every step: the commands whose parts may be away now.
void GameRoot::Update() { PlayCommands::Dispatch(); }

void GameRoot::LateUpdate() { Here().lastRealTime = static_cast<float>(eng::Time::realTimeSinceStartup()); }

void GameRoot::OnDestroy() {
  if (Shared& here = scene()->State<Shared>(); here.instance.get() == this) here.instance.reset();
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

int GameRoot::GetDifficultyIntForCurrentGameType() { return GetDifficultyIntForGameType(LastGameTypePlayed()); }

namespace {
const std::string& Board(const std::string& (ServiceCatalog::*board)() const) {
  static const std::string none;
  const ServiceCatalog* catalog = ServiceCatalog::Instance();
  return catalog ? (catalog->*board)() : none;
}
}  // namespace

const std::string& GameRoot::LeaderboardChallengeId() { return Board(&ServiceCatalog::ChallengeBoard); }
const std::string& GameRoot::LeaderboardInsanityId() { return Board(&ServiceCatalog::InsanityBoard); }
const std::string& GameRoot::LeaderboardDailyId() { return Board(&ServiceCatalog::DailyBoard); }

const std::string& GameRoot::GetLeaderboardNameForGameType(eGameStateType type) {
  return type == eGameStateType::Insanity ? LeaderboardInsanityId() : LeaderboardChallengeId();
}

float GameRoot::RealDeltaTime() { return static_cast<float>(eng::Time::realTimeSinceStartup()) - Here().lastRealTime; }

}  // namespace game
