#include "game/items/ItemFairy.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "game/combat/Player.h"
#include "game/items/ItemEffectFairy.h"

namespace game {

void ItemFairy::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Object("fairyEffectTemplate", &ItemFairy::fairyEffectTemplate);
}

void ItemFairy::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::Fairy);
}

void ItemFairy::Activate() {
  ItemBase::Activate();
  Player* p = player();
  if (p) p->inventory().SetActiveItem(nullptr);
  if (eng::GameObject* tmpl = fairyEffectTemplate.get()) {
    eng::GameObject* fairy = eng::Instantiate(tmpl);
    const eng::Vec3 at = (p ? p->gameObject()->position() : gameObject()->position()) + eng::Vec3{5, 340, 0};
    fairy->SetPosition({at.x, at.y, at.z - 12});
    fairy->SetActive(true);
    if (auto* effect = fairy->GetBehaviour<ItemEffectFairy>()) effect->Run();
  }
  DestroySelf();
}

}  // namespace game
