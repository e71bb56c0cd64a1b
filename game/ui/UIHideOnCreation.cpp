#include "game/ui/UIHideOnCreation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/frame/GameStateManager.h"

namespace game {

namespace {
bool ParseStates(const nlohmann::json& j, std::vector<eGameStateType>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of game state names", false;
  std::vector<eGameStateType> list;
  for (size_t i = 0; i < j.size(); ++i) {
    eGameStateType t{};
    if (!j[i].is_string() || !GameStateTypeFromString(j[i].get<std::string>(), t))
      return error = "/" + std::to_string(i) + ": expected a game state name", false;
    list.push_back(t);
  }
  // Reached only when each name was valid, so a bad entry leaves the previous list untouched.
  out = std::move(list);
  return true;
}
}  // namespace

void UIHideOnCreation::Describe(eng::FieldTable& f) {
  f.Custom("desiredGameStates", &UIHideOnCreation::desiredGameStates, &ParseStates);
}

void UIHideOnCreation::Awake() {
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  // An empty list matches no state, so the object is then hidden whatever has focus.
  if (std::find(desiredGameStates.begin(), desiredGameStates.end(), focused) == desiredGameStates.end())
    gameObject()->SetActive(false);
}

}  // namespace game
