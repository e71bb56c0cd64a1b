#include "game/frame/GameStateBase.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/GameRoot.h"

namespace game {

std::vector<eng::GameObject*> GameStateBase::GetScenePanelList() const {
  std::vector<eng::GameObject*> out;
  eng::GameObject* root = GameRoot::UIRootObject();
  if (!root) return out;
  root->Walk(true, [&](eng::GameObject* g) {
    for (auto& b : g->behaviours())
      if (auto* e = eng::TypeRegistry::FindFor(*b); e && e->name == "UIPanel") {
        out.push_back(g);
        break;
      }
    return true;
  });
  return out;
}

eng::GameObject* GameStateBase::GetScenePanelByName(const std::string& panelName) const {
  for (auto* g : GetScenePanelList())
    if (g->name() == panelName) return g;
  eng::Log::Error("GameStateBase:GetScenePanelByName: couldn't find a panel named " + panelName + "!");
  return nullptr;
}

}  // namespace game
