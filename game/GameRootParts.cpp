#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "game/color/ColorMap.h"
#include "game/color/LearnedColors.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/GameRootShared.h"
#include "game/services/Achievements.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseController.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CameraShake.h"
#include "game/world/CreatureManager.h"
#include "game/world/MusicManager.h"

// The registry's typed half, at the game's root: the only part of GameRoot that knows the
// types of the parts it finds (the sheep, the spawner, the HUD, the world's managers) and
// the services it starts, so frame/ below them all needs none of their headers.
namespace game {

void GameRoot::LocateParts() {
  eng::Scene& sc = *scene();
  Shared& here = sc.State<Shared>();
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
Wolves* GameRoot::WolvesMain() { return EnemySpawnerMain(); }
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

std::optional<long long> GameRoot::PlayerScore() {
  if (const Player* p = PlayerMain()) return p->scores().Score();
  return std::nullopt;
}

std::optional<int> GameRoot::PlayerFurthestRound() {
  if (const Player* p = PlayerMain()) return p->scores().FurthestRound();
  return std::nullopt;
}

void GameRoot::Start() {
  SocialServices::Initialize();
}

bool GameRoot::RecordLearnedColors(const std::vector<int>* colorIndices) {
  const bool recorded = LearnedColors::RecordLearnedColors(colorIndices);
  Achievements::Evaluate();
  return recorded;
}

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

}  // namespace game
