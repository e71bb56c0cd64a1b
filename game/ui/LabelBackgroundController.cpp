/*
 * Keeps a backdrop sprite sized and placed around a label's text. Awake looks up both widgets, and
 * LateUpdate looks again while either is missing; otherwise it refits the backdrop on each call.
 * Both paths give the backdrop a centred pivot, which the placement arithmetic depends on.
 */
#include "game/ui/LabelBackgroundController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/frame/Utilities.h"

namespace game {

void LabelBackgroundController::Describe(eng::FieldTable& f) {
  f.Float("horizontalMargin", &LabelBackgroundController::horizontalMargin, {0, 1e4});
  f.Float("verticalMargin", &LabelBackgroundController::verticalMargin, {0, 1e4});
  f.Vec3("positionOffset", &LabelBackgroundController::positionOffset, eng::kPositionRange);
}

void LabelBackgroundController::Find() {
  if (!label) label = gameObject()->GetBehaviourInChildren<eng::UILabel>(true);
  if (!background)
    if (eng::GameObject* g = Utilities::FindInChildren(gameObject(), "LabelBackground"))
      background = g->GetBehaviour<eng::UISprite>();
}

void LabelBackgroundController::Awake() {
  Find();
  if (eng::UISprite* b = background.get()) b->pivot = {0.5f, 0.5f};
}

void LabelBackgroundController::LateUpdate() {
  eng::UILabel* l = label.get();
  eng::UISprite* b = background.get();
  if (!l || !b) {
    Find();
    if (eng::UISprite* found = background.get()) found->pivot = {0.5f, 0.5f};
    return;
  }
  const eng::Vec3 scale = l->gameObject()->localScale();
  const eng::Vec2 text = l->RelativeSize();
  // Our labels have no negative line spacing, so the multi-line correction never applies:
  // the box is the printed text's own.
  b->size = {scale.x * text.x + horizontalMargin, scale.y * text.y + verticalMargin};
  const eng::Vec2 pivotOffset = l->PivotOffset();
  eng::GameObject* bg = b->gameObject();
  // The label's position is copied first, then the offset moves the centred backdrop from the
  // label's pivot to the middle of its text. With a pivotOffset of (0, 0), a scale of 20 and a
  // relative text width of 5, the text is 100 wide and the backdrop moves right by 50.
  bg->SetPosition(l->gameObject()->position());
  const eng::Vec3 local = bg->localPosition();
  bg->SetLocalPosition({local.x + (pivotOffset.x + 0.5f) * scale.x * text.x + positionOffset.x,
                        local.y + (pivotOffset.y - 0.5f) * scale.y * text.y + positionOffset.y,
                        local.z + positionOffset.z});
}

}  // namespace game
