#include "game/world/CreatureManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"
#include "game/world/Creature.h"
#include "game/world/BackgroundManager.h"
#include "game/world/LandingPoint.h"

namespace game {

namespace {

// Fills a local list that replaces out only once everything has parsed, so an error leaves the old
// packages in place. Fields left out keep the defaults of their structs, and errors name the spot,
// as in /0/triggers/1/round.
bool ParsePackages(const nlohmann::json& j, std::vector<CreatureManager::CreaturePackage>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of creature packages", false;
  std::vector<CreatureManager::CreaturePackage> list;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = "/" + std::to_string(i);
    const nlohmann::json& p = j[i];
    if (!p.is_object()) return error = at + ": expected an object", false;
    CreatureManager::CreaturePackage pkg;
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& k = it.key();
      if (k == "name" || k == "creatureTemplate") {
        if (!it->is_string()) return error = at + "/" + k + ": expected a string", false;
        (k == "name" ? pkg.name : pkg.creatureTemplate) = it->get<std::string>();
      } else if (k == "triggers") {
        if (!it->is_array()) return error = at + "/triggers: expected a list of triggers", false;
        for (size_t t = 0; t < it->size(); ++t) {
          const nlohmann::json& tj = (*it)[t];
          const std::string tat = at + "/triggers/" + std::to_string(t);
          if (!tj.is_object()) return error = tat + ": expected an object", false;
          CreatureManager::CreatureTrigger trig;
          for (auto f = tj.begin(); f != tj.end(); ++f) {
            if (f.key() == "gameState") {
              if (!f->is_string() || !GameStateTypeFromString(f->get<std::string>(), trig.gameState))
                return error = tat + "/gameState: expected a game state name", false;
            } else if (f.key() == "spawnType") {
              // A value that is not a string becomes empty text, which matches neither name and so
              // gives the same error as a wrong name.
              const std::string v = f->is_string() ? f->get<std::string>() : "";
              if (v == "OnRound") trig.spawnType = CreatureManager::eCreatureSpawnType::OnRound;
              else if (v == "RandomAfterRound") trig.spawnType = CreatureManager::eCreatureSpawnType::RandomAfterRound;
              else return error = tat + "/spawnType: expected OnRound or RandomAfterRound", false;
            } else if (f.key() == "round") {
              if (!f->is_number_integer() || f->get<int>() < -1 || f->get<int>() > 10000)
                return error = tat + "/round: expected a round from -1 to 10000", false;
              trig.round = f->get<int>();
            } else {
              return error = tat + "/" + f.key() + ": unknown field", false;
            }
          }
          pkg.triggers.push_back(trig);
        }
      } else if (k != "comment") {
        // The key comment is let through and ignored, so authors can leave notes in the data.
        return error = at + "/" + k + ": unknown field", false;
      }
    }
    list.push_back(std::move(pkg));
  }
  out = std::move(list);
  return true;
}

}  // namespace

void CreatureManager::Describe(eng::FieldTable& f) {
  f.Custom("creaturePackages", &CreatureManager::creaturePackages, &ParsePackages);
}

CreatureManager* CreatureManager::Main() { return GameRoot::CreatureManagerMain(); }

void CreatureManager::Start() {
  ClearCreatures();
  // Starts at the lowest value so that the maximum comes from the triggers alone: rounds 5, 20 and
  // 12 give 20. With no triggers it stays at INT_MIN.
  furthestRoundTriggered = INT_MIN;
  for (const CreaturePackage& p : creaturePackages) {
    // A missing template is only reported here; NewCreatureOpportunity looks it up again and
    // passes the package over if it is still absent.
    if (!p.creatureTemplate.empty() && !scene()->Find(p.creatureTemplate))
      eng::Log::Error("CreatureManager:Start: cannot find the creature template " + p.creatureTemplate);
    for (const CreatureTrigger& t : p.triggers) furthestRoundTriggered = std::max(furthestRoundTriggered, t.round);
  }
  eng::Log::Info("Furthest round triggered is " + std::to_string(furthestRoundTriggered));
}

// Uses the remembered object, then a scene root of the right name, and creates one only if both
// fail, so creatures share a single parent.
eng::GameObject* CreatureManager::CreatureRoot() {
  if (!creatureRootTransform) {
    for (eng::GameObject* g : scene()->roots())
      if (g->name() == cCreatureRootName) creatureRootTransform = eng::Ref<eng::GameObject>(g);
    if (!creatureRootTransform) creatureRootTransform = eng::Ref<eng::GameObject>(scene()->CreateObject(cCreatureRootName));
  }
  return creatureRootTransform.get();
}

void CreatureManager::Spawn(CreaturePackage& pkg) {
  // Set before anything can fail, so a package whose template proves unusable is not tried again
  // at every round.
  pkg.spawned = true;
  eng::GameObject* tpl = scene()->Find(pkg.creatureTemplate);
  if (!tpl) return;
  eng::GameObject* go = eng::Instantiate(tpl, CreatureRoot());
  Creature* c = go->GetBehaviourInChildren<Creature>(true);
  // A template without a Creature is useless here, so its instance is destroyed rather than left
  // in the scene.
  if (!c) {
    scene()->Destroy(go);
    return;
  }
  eng::Log::Info("CreatureManager: " + pkg.name + " arrives");
  // Assigned before Init, so an override of Init can already rely on it.
  c->creatureManager = this;
  c->Init();
  // Joins a cheer already under way; this comes after Init, which sets up the animation the
  // request needs.
  if (isCheering && c->cheerOnArrival) c->Cheer();
  spawnedCreatures.emplace_back(c);
}

void CreatureManager::NewCreatureOpportunity(int round) {
  bool spawnedAny = false;
  std::vector<CreaturePackage*> candidates;
  for (CreaturePackage& p : creaturePackages) {
    if (p.creatureTemplate.empty() || p.spawned || !scene()->Find(p.creatureTemplate)) continue;
    for (const CreatureTrigger& t : p.triggers) {
      if (!GameStateManager::IsActive(t.gameState)) continue;
      if (t.spawnType == eCreatureSpawnType::OnRound && t.round == round) {
        Spawn(p);
        spawnedAny = true;
        break;
      }
      if (t.spawnType == eCreatureSpawnType::RandomAfterRound && round >= t.round) {
        candidates.push_back(&p);
        break;
      }
    }
  }
  if (!spawnedAny && !candidates.empty())
    Spawn(*candidates[static_cast<size_t>(eng::Random::Effects().Range(0, static_cast<int>(candidates.size())))]);
  if (round == furthestRoundTriggered && GameRoot::LastGameTypePlayed() == eGameStateType::Insanity)
    Achievements::MarkComplete(Achievements::cgcAllAnimals());
}

// The flag outlives this call so that creatures spawned before StopCheering can join in.
void CreatureManager::StartCheering() {
  isCheering = true;
  for (auto& c : spawnedCreatures)
    if (c) c->Cheer();
}

void CreatureManager::StopCheering() {
  isCheering = false;
  for (auto& c : spawnedCreatures)
    if (c) c->EndCheering();
}

void CreatureManager::Excited() {
  for (auto& c : spawnedCreatures)
    if (c) c->Excite();
}

void CreatureManager::ItemDropped() {
  for (auto& c : spawnedCreatures)
    if (c) c->ItemDropped();
}

void CreatureManager::ItemUsed() {
  for (auto& c : spawnedCreatures)
    if (c) c->ItemUsed();
}

// Each creature decides for itself: one without a Scared set takes no notice.
void CreatureManager::ScareAll() {
  for (auto& c : spawnedCreatures)
    if (c) c->Scare();
}

// Destroys the creatures, frees all landing points and makes every package available again. It can
// be called with nothing spawned.
void CreatureManager::ClearCreatures() {
  eng::GameObject* root = CreatureRoot();
  for (auto& c : spawnedCreatures) {
    if (!c) continue;
    // The Creature may sit on a child of its template, so the climb goes up to the object directly
    // below the root; destroying only the child would leave the rest of the instance behind.
    eng::GameObject* top = c->gameObject();
    while (top->parent() && top->parent() != root) top = top->parent();
    scene()->Destroy(top);
  }
  spawnedCreatures.clear();
  // Nobody sits anywhere any more.
  if (BackgroundManager* bg = BackgroundManager::Main())
    for (const auto& lp : bg->LandingPoints())
      if (lp) lp->occupied = false;
  // Without this the packages used in the last run would be skipped in the next.
  for (CreaturePackage& p : creaturePackages) p.spawned = false;
}

}  // namespace game
