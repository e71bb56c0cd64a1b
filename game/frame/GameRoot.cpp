#include "game/frame/GameRoot.h"
#include "game/frame/GameRootShared.h"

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
#include "game/frame/GameStateManager.h"
#include "game/frame/VerboseLogHandler.h"

namespace game {

void GameRoot::Describe(eng::FieldTable& f) {
  f.Object("dynamicUI", &GameRoot::dynamicUI);
  f.String("colorMapping", &GameRoot::colorMapping);
}

// The static accessors come through here and answer for the scene being run, while Awake and
// OnDestroy use the state of the root's own scene.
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
// The header only forward-declares these types, so a caller can't convert them to Behaviour
// itself; here the full definitions are known.
eng::Behaviour* GameRoot::CameraMainBehaviour() { return CameraMain(); }
eng::Behaviour* GameRoot::UICameraMainBehaviour() { return UICameraMain(); }
eng::Behaviour* GameRoot::UIRootMainBehaviour() { return UIRootMain(); }

eng::GameObject* GameRoot::UIRootObject() {
  eng::UIRoot* b = UIRootMain();
  return b ? b->gameObject() : nullptr;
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

  LocateParts();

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

// First in every step: the commands whose parts may be away now.
void GameRoot::Update() { PlayCommands::Dispatch(); }

// RealDeltaTime() measures from this stamp, so the root must keep updating for real-time tweens to
// advance by one frame at a time.
void GameRoot::LateUpdate() { Here().lastRealTime = static_cast<float>(eng::Time::realTimeSinceStartup()); }

void GameRoot::OnDestroy() {
  // Clears the entry only if it still names this root; otherwise destroying an old root would
  // unregister the one that replaced it.
  if (Shared& here = scene()->State<Shared>(); here.instance.get() == this) here.instance.reset();
  VerboseLogHandler::Uninstall();  // the game's log lines leave with the game
}

void GameRoot::ApplyMutedSetting() {
  // Only a stored 1 mutes. A missing setting reads as 0 and gives full volume.
  eng::Audio::SetMasterVolume(eng::Settings::GetInt("Muted", 0) == 1 ? 0.0f : 1.0f);
}

bool GameRoot::HasLearnedColor(const std::string& name) { return LearnedColors::HasLearnedColor(name); }
bool GameRoot::HasLearnedAllColors() { return LearnedColors::HasLearnedAllColors(); }
const ColorPair* GameRoot::GetRandomUnlockedColorPair() { return LearnedColors::GetRandomUnlockedColorPair(); }

// Practice is not a real game here. This asks about the focused state alone, while
// IsRealGameActive() asks whether any of the three kinds is active, focused or not.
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
  // The order decides if more than one is active: Easy wins over Insanity, and Challenge is what
  // remains once both are ruled out.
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

// A value of 100 scaled by this becomes 50 in Easy and 160 in Insanity. It stays 100 in Challenge
// and when no real game is active.
float GameRoot::GetScoreDifficultyModifier() {
  switch (GetGameType()) {
    case eGameStateType::Easy: return 0.5f;
    case eGameStateType::Insanity: return 1.6f;
    default: return 1.0f;
  }
}

int GameRoot::GetDifficultyIntForGameType(eGameStateType type) { return type == eGameStateType::Challenge ? 1 : 2; }

// Goes by the last run started rather than the active one, so it still answers after that run has
// ended.
int GameRoot::GetDifficultyIntForCurrentGameType() { return GetDifficultyIntForGameType(LastGameTypePlayed()); }

const std::string& GameRoot::GetLeaderboardNameForGameType(eGameStateType type) {
  return type == eGameStateType::Insanity ? LeaderboardInsanityId() : LeaderboardChallengeId();
}

// Time since the last LateUpdate, untouched by any time scale. Before the first LateUpdate the
// stamp is 0, so the result is the whole time since startup.
float GameRoot::RealDeltaTime() { return static_cast<float>(eng::Time::realTimeSinceStartup()) - Here().lastRealTime; }

}  // namespace game
