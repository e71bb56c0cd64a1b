#include "game/world/BackgroundManager.h"

#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIAssets.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/services/Achievements.h"
#include "game/frame/FadeController.h"
#include "game/world/LandingPoint.h"

namespace game {

namespace {

// The position in this list is the enum value, both when parsing and when naming, so the order
// must match eBackground.
const std::vector<std::string> kBackgroundNames = {"Forest", "War", "Peace", "Field"};

bool ParseBackground(const nlohmann::json& j, eBackground& out, std::string& error) {
  if (j.is_string())
    for (size_t i = 0; i < kBackgroundNames.size(); ++i)
      if (j.get<std::string>() == kBackgroundNames[i]) {
        out = static_cast<eBackground>(i);
        return true;
      }
  error = "expected one of Forest, War, Peace, Field";
  return false;
}

bool ParsePackages(const nlohmann::json& j, std::vector<BackgroundManager::BackgroundPackage>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected a list of background packages";
    return false;
  }
  // Packages gather in a local list that replaces the output only at the end, so a failed parse
  // leaves the old packages in place.
  std::vector<BackgroundManager::BackgroundPackage> list;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& p = j[i];
    const std::string at = "/" + std::to_string(i);
    if (!p.is_object()) {
      error = at + ": expected an object";
      return false;
    }
    // Fields left out keep their defaults: a package without backgroundType is Forest, and one
    // without triggers never comes up by round. Only texName is required.
    BackgroundManager::BackgroundPackage pkg;
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& k = it.key();
      if (k == "backgroundType") {
        if (!ParseBackground(*it, pkg.backgroundType, error)) {
          // Puts the path in front of the inner message, so a bad type in the third package reads
          // "/2/backgroundType: expected one of ...".
          error = at + "/backgroundType: " + error;
          return false;
        }
      } else if (k == "texName" || k == "propsTemplate") {
        if (!it->is_string()) {
          error = at + "/" + k + ": expected a string";
          return false;
        }
        (k == "texName" ? pkg.texName : pkg.propsTemplate) = it->get<std::string>();
      } else if (k == "triggers") {
        if (!it->is_array()) {
          error = at + "/triggers: expected a list of triggers";
          return false;
        }
        for (size_t t = 0; t < it->size(); ++t) {
          const nlohmann::json& tj = (*it)[t];
          const std::string tat = at + "/triggers/" + std::to_string(t);
          // A trigger without gameState applies to Challenge, and one without roundTriggered stays
          // at -1.
          BackgroundManager::BackgroundTrigger trig;
          if (!tj.is_object()) {
            error = tat + ": expected an object";
            return false;
          }
          for (auto f = tj.begin(); f != tj.end(); ++f) {
            if (f.key() == "gameState") {
              if (!f->is_string() || !GameStateTypeFromString(f->get<std::string>(), trig.gameState)) {
                error = tat + "/gameState: expected a game state name";
                return false;
              }
            } else if (f.key() == "roundTriggered") {
              // -1 is "never"; a real round is counted from 1.
              if (!f->is_number_integer() || f->get<int>() < -1 || f->get<int>() == 0 || f->get<int>() > 10000) {
                error = tat + "/roundTriggered: expected -1 or a round from 1 to 10000";
                return false;
              }
              trig.roundTriggered = f->get<int>();
            } else {
              // Unlike a package, a trigger does not accept a "comment" field.
              error = tat + "/" + f.key() + ": unknown field";
              return false;
            }
          }
          pkg.triggers.push_back(trig);
        }
      } else if (k != "comment") {
        error = at + "/" + k + ": unknown field";
        return false;
      }
    }
    if (pkg.texName.empty()) {
      error = at + "/texName: required backdrop image name is missing";
      return false;
    }
    list.push_back(std::move(pkg));
  }
  out = std::move(list);
  return true;
}

}  // namespace

const char* BackgroundName(eBackground b) {
  // A negative value becomes a huge size_t, so this one comparison catches values out of range at
  // both ends.
  const size_t i = static_cast<size_t>(b);
  return i < kBackgroundNames.size() ? kBackgroundNames[i].c_str() : "None";
}

void BackgroundManager::Describe(eng::FieldTable& f) {
  f.Custom("backgroundPackages", &BackgroundManager::backgroundPackages, &ParsePackages);
  f.Behaviour("backgroundSprite", &BackgroundManager::backgroundSprite, "SpriteRenderer");
  f.Enum("normalStartLevel", &BackgroundManager::normalStartLevel, kBackgroundNames);
  f.Enum("insaneStartLevel", &BackgroundManager::insaneStartLevel, kBackgroundNames);
}

BackgroundManager* BackgroundManager::Main() { return GameRoot::BackgroundManagerMain(); }

void BackgroundManager::Awake() {
  // Reports missing templates up front, since SwitchToImmediate goes on without props when it
  // cannot find one.
  for (const BackgroundPackage& p : backgroundPackages)
    if (!p.propsTemplate.empty() && !scene()->Find(p.propsTemplate))
      eng::Log::Error("BackgroundManager:Awake: cannot find the props template " + p.propsTemplate);
  // The field opens dressed as the menus show it, so the title has nothing to fade to.
  if (!SwitchToImmediate(normalStartLevel)) MarkVisited(normalStartLevel);
}

void BackgroundManager::MarkVisited(eBackground b) { Achievements::SetBackgroundVisited(static_cast<int>(b)); }

bool BackgroundManager::SwitchToImmediate(eBackground inBackground) {
  eng::Log::Info(std::string("BackgroundManager.SwitchToImmediate, inBackground = ") + BackgroundName(inBackground));
  const BackgroundPackage* pkg = nullptr;
  for (const BackgroundPackage& p : backgroundPackages)
    if (p.backgroundType == inBackground) pkg = &p;  // the last of several wins
  // This and the texture check come before anything is changed, so a failed switch keeps the
  // scenery that is already up.
  if (!pkg) return false;
  const eng::TextureStore* textures = eng::UIAssets::Of(*scene()).Textures();
  // The check is skipped when there is no texture store, and the name is then used as it stands.
  if (textures && !textures->IsValid(textures->Find(pkg->texName))) {
    eng::Log::Error("Failed to load tex name " + pkg->texName);
    return false;
  }
  eng::SpriteRenderer* sprite = backgroundSprite.get();
  if (sprite) {
    backgroundTexture = pkg->texName;
    sprite->SetImage(pkg->texName);
    if (eng::GameObject* old = instantiatedProps.get()) scene()->Destroy(old);
    instantiatedProps.reset();
    // Cleared even when the new background has no props, so that no landing point of the destroyed
    // ones stays listed.
    landingPoints.clear();
    if (!pkg->propsTemplate.empty()) {
      if (eng::GameObject* tpl = scene()->Find(pkg->propsTemplate)) {
        eng::GameObject* props = eng::Instantiate(tpl);
        instantiatedProps = eng::Ref<eng::GameObject>(props);
        // Collected from the new copy and not from the template, because the copy is what stands
        // in the scene.
        for (LandingPoint* lp : props->GetBehavioursInChildren<LandingPoint>(false))
          landingPoints.emplace_back(lp);
      }
    }
    currentBackground = inBackground;
  }
  MarkVisited(inBackground);
  return true;
}

void BackgroundManager::SwitchToWithFade(eBackground inBackground, float finishedDelay) {
  // During a fade currentBackground already holds the wanted background, so asking for the same
  // one again does not restart the switch.
  if (inBackground == currentBackground) return;
  currentBackground = inBackground;
  StartSwitch(finishedDelay);
}

void BackgroundManager::StartSwitch(float finishedDelay) {
  // A newer switch takes over from one still under way (which would otherwise leave the
  // game paused or the flag cleared too early).
  if (switching && !switching->Done()) {
    eng::SequenceScheduler::Stop(switching);
    // Game time is released only if the stopped sequence had paused it; the new sequence decides
    // about pausing for itself.
    if (holdsGameTime) TimeManager::SetPaused(false);
    holdsGameTime = false;
  }
  switching = StartSequence(SwitchSequence(finishedDelay));
}

void BackgroundManager::OnRoundCompleted(int completedRoundNumber) {
  if (completedRoundNumber <= 0) return;
  for (const BackgroundPackage& p : backgroundPackages) {
    for (const BackgroundTrigger& t : p.triggers) {
      // The round must match exactly and the trigger's mode must be active in a real game: a
      // Challenge trigger for round 5 ignores round 6, and round 5 of another mode.
      if (t.roundTriggered == -1 || !GameRoot::IsRealGameActive() || !GameStateManager::IsActive(t.gameState) ||
          t.roundTriggered != completedRoundNumber)
        continue;
      eng::Log::Info(std::string("BackgroundManager: round ") + std::to_string(completedRoundNumber) + " of " +
                     ToString(t.gameState) + " brings " + BackgroundName(p.backgroundType));
      currentBackground = p.backgroundType;
      StartSwitch(1);
      // Leaves only this package's triggers. If a later package matches the same round, its switch
      // replaces this one, so the last match wins.
      break;
    }
  }
}

eng::Sequence BackgroundManager::SwitchSequence(float finishedDelay) {
  isSwitching = true;
  FadeController* fade = FadeController::Main();
  // The shield's sparkles would hang in the air over the new scenery.
  if (Player* p = GameRoot::PlayerMain()) p->ClearShieldSparkles();
  const bool realGame = GameRoot::IsRealGameActive();
  if (realGame) {
    TimeManager::SetPaused(true);
    holdsGameTime = true;
  }
  if (fade) {
    fade->Fade(1, 0.25f, true);
    while (fade->isFading) co_await eng::NextFrame{};
  }
  co_await eng::EndOfFrame{};
  co_await eng::NextFrame{};
  SwitchToImmediate(currentBackground);
  if (fade) {
    fade->Fade(0, 0.25f, true);
    while (fade->isFading) co_await eng::NextFrame{};
  }
  if (GameRoot::IsRealGameActive()) TimeManager::SetPaused(false);
  holdsGameTime = false;
  co_await eng::Seconds{finishedDelay};
  isSwitching = false;
}

}  // namespace game
