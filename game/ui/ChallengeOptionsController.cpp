#include "game/ui/ChallengeOptionsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/ui/VignetteController.h"

namespace game {

void ChallengeOptionsController::Describe(eng::FieldTable& f) {
  f.Behaviour("vignetteController", &ChallengeOptionsController::vignetteController, "VignetteController");
  f.Object("backButtonObject", &ChallengeOptionsController::backButtonObject);
  f.Object("backButtonTween", &ChallengeOptionsController::backButtonTween);
  f.Behaviours("swatchSprites", &ChallengeOptionsController::swatchSprites, "UISprite");
  f.Float("marginSizeX", &ChallengeOptionsController::marginSizeX, {0, 1e4});
  f.Float("marginSizeY", &ChallengeOptionsController::marginSizeY, {0, 1e4});
}

// A known name returns true even when the click itself is ignored, as it is before the back button
// has arrived.
bool ChallengeOptionsController::OnMessage(const std::string& m) {
  if (m == "OnClickEasy") OnClickEasy();
  else if (m == "OnClickMedium") OnClickMedium();
  else if (m == "OnClickHard") OnClickHard();
  else if (m == "OnClickBack") OnClickBack();
  else return false;
  return true;
}

void ChallengeOptionsController::OnEnable() {
  StartSequence(SizeSwatchesNextFrame());
  StartSequence(SlideInBackButton());
}

// The flag must not stay set if the object is disabled in mid-slide, since Choose and OnClickBack
// return early while it is.
void ChallengeOptionsController::OnDisable() { sliding = false; }

eng::Sequence ChallengeOptionsController::SizeSwatchesNextFrame() {
  co_await eng::NextFrame{};
  UpdateSwatchSizes();
}

// The offset counts from where the target stands now, so a completed slide of -400 followed by one
// of 400 brings the button back to where it began.
static PennerTween* SlideBackButton(eng::GameObject* target, float duration, float dx) {
  PennerTweenOptions o;
  o.type = EaseType::EaseInOutBackElastic;
  o.duration = duration;
  o.useCurrentPositionAsStartValue = true;
  o.isEndValueRelative = true;
  o.endValue = {dx, 0, 0};
  PennerTween* t = PennerTween::Begin(target, o);
  t->ActivateForward();
  return t;
}

eng::Sequence ChallengeOptionsController::SlideInBackButton() {
  co_await eng::NextFrame{};
  // This wait keeps the button out until the entry tweens are done; the one after the slide holds
  // back input until the button has arrived.
  co_await Utilities::WaitForTweensToComplete(gameObject());
  if (backButtonTween) SlideBackButton(backButtonTween.get(), 0.33f, -400);
  co_await Utilities::WaitForTweensToComplete(gameObject());
  backButtonVisible = true;
}

void ChallengeOptionsController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyEscape)) OnClickBack();
}

void ChallengeOptionsController::Choose(eGameStateType mode) {
  if (sliding || !backButtonVisible) return;
  gameTypeSelected = mode;
  GameRoot::LastGameTypePlayed() = mode;
  SlideOutButtons();
}

void ChallengeOptionsController::OnClickBack() {
  if (sliding || !backButtonVisible) return;
  GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
  gameTypeSelected = eGameStateType::MainMenu;
  SlideOutButtons();
}

void ChallengeOptionsController::SlideOutButtons() {
  if (sliding) return;
  StartSequence(SlideOut());
}

eng::Sequence ChallengeOptionsController::SlideOut() {
  sliding = true;
  if (backButtonTween) SlideBackButton(backButtonTween.get(), 0.05f, 400);
  co_await Utilities::WaitForTweensToComplete(gameObject());
  backButtonVisible = false;
  // Any state other than these three, such as MainMenu from the back button, takes the plain swap
  // below. gameTypeSelected starts as Challenge, so SlideOutButtons called before any choice leads
  // into a game.
  const bool toGame = gameTypeSelected == eGameStateType::Insanity || gameTypeSelected == eGameStateType::Easy ||
                      gameTypeSelected == eGameStateType::Challenge;
  PennerTween* last = nullptr;
  for (auto* t : gameObject()->GetBehavioursInChildren<PennerTween>(true)) {
    t->ActivateReverse();
    last = t;
  }
  // The vignette takes its duration from the last tween visited, so it keeps step with the slide
  // when the child tweens share one duration.
  if (toGame && vignetteController && last) vignetteController->FadeOut(last->Options().duration, false);
  co_await Utilities::WaitForTweensToComplete(gameObject());
  sliding = false;
  if (toGame) {
    GameStateManager::PopAll();
    auto* round = dynamic_cast<GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
    if (round) round->showInfoFirst = false;
    GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(gameTypeSelected)});
  } else {
    GameStateManager::PopAndPushGameState(gameTypeSelected);
  }
}

void ChallengeOptionsController::UpdateSwatchSizes() {
  eng::UIRoot* root = eng::UIRoot::Find(gameObject());
  const eng::Vec2 screen = eng::Camera::ScreenSize();
  if (!root || screen.y <= 0) return;
  const float H = root->activeHeight();
  const float S = screen.y;
  const float W = screen.x;
  // The cards keep below the heading and the back button (whichever is lower) and above
  // the screen's bottom, a margin from each, on any shape, each centred where its slide-in
  // ends (UI units from the panel's centre, y up).
  auto panelY = [this](const eng::GameObject* g) {
    float y = 0;
    for (const eng::GameObject* c = g; c && c != gameObject(); c = c->parent()) y += c->localPosition().y;
    return y;
  };
  auto lowerEdge = [&](eng::GameObject* g) {
    auto* w = g->GetBehaviour<eng::UIWidget>();
    if (auto* l = dynamic_cast<eng::UILabel*>(w)) l->PrintedSize();  // its size as drawn
    return panelY(g) - (w ? w->pivot.y * w->size.y : 0);
  };
  float top = H / 2;
  if (backButtonObject) top = std::min(top, lowerEdge(backButtonObject.get()));
  if (eng::GameObject* heading = gameObject()->FindChild("Heading")) top = std::min(top, lowerEdge(heading));
  const float bottom = -H / 2;
  // As wide as a share of the screen, but never wider than the space between two cards'
  // centres (a wide window would have them overlap).
  auto restX = [](const eng::GameObject* tile) {
    PennerTween* slide = tile ? tile->GetBehaviour<PennerTween>() : nullptr;
    return slide ? slide->Options().endValue.x : (tile ? tile->localPosition().x : 0.0f);
  };
  float width = (H / S * W - 6 * marginSizeX) / 3;
  for (size_t i = 0; i < swatchSprites.size(); ++i)
    for (size_t j = i + 1; j < swatchSprites.size(); ++j)
      if (swatchSprites[i] && swatchSprites[j]) {
        const float apart = std::fabs(restX(swatchSprites[i]->gameObject()->parent()) - restX(swatchSprites[j]->gameObject()->parent()));
        if (apart > 0) width = std::min(width, apart - 2 * marginSizeX);
      }
  for (auto& s : swatchSprites) {
    if (!s) continue;
    eng::GameObject* tile = s->gameObject()->parent();
    PennerTween* slide = tile ? tile->GetBehaviour<PennerTween>() : nullptr;
    const float c = slide ? slide->Options().endValue.y + s->gameObject()->localPosition().y : panelY(s->gameObject());
    const float height = std::max(0.0f, 2 * (std::min(top - c, c - bottom) - marginSizeY));
    s->gameObject()->SetLocalScale({std::max(0.0f, width), height, 0});
    for (eng::GameObject* g = s->gameObject(); g; g = g->parent())
      if (auto* c = g->GetBehaviour<eng::UICollider>()) {
        // The touch area follows the widget it sits on.
        c->size = {0, 0};
        break;
      }
  }
}

}  // namespace game
