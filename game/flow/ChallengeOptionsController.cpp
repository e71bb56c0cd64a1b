#include "game/flow/ChallengeOptionsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "engine/render/TextFormat.h"
#include "engine/services/GamesService.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/DailyChallenge.h"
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
  f.Behaviour("dailyLabel", &ChallengeOptionsController::dailyLabel, "UILabel");
  f.Float("marginSizeX", &ChallengeOptionsController::marginSizeX, {0, 1e4});
  f.Float("marginSizeY", &ChallengeOptionsController::marginSizeY, {0, 1e4});
}

bool ChallengeOptionsController::OnMessage(const std::string& m) {
  if (m == "OnClickEasy") OnClickEasy();
  else if (m == "OnClickMedium") OnClickMedium();
  else if (m == "OnClickHard") OnClickHard();
  else if (m == "OnClickDaily") OnClickDaily();
  else if (m == "OnClickBack") OnClickBack();
  else return false;
  return true;
}

void ChallengeOptionsController::OnEnable() {
  RefreshDailyCard();
  StartSequence(SizeSwatchesNextFrame());
  StartSequence(SlideInBackButton());
}

void ChallengeOptionsController::OnDisable() { sliding = false; }

eng::Sequence ChallengeOptionsController::SizeSwatchesNextFrame() {
  co_await eng::NextFrame{};
  UpdateSwatchSizes();
}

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
  co_await Utilities::WaitForTweensToComplete(gameObject());
  if (backButtonTween) SlideBackButton(backButtonTween.get(), 0.33f, -400);
  co_await Utilities::WaitForTweensToComplete(gameObject());
  backButtonVisible = true;
}

void ChallengeOptionsController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyEscape)) OnClickBack();
}

void ChallengeOptionsController::OnClickDaily() { Choose(eGameStateType::Challenge, true); }

void ChallengeOptionsController::Choose(eGameStateType mode, bool daily) {
  if (sliding || !backButtonVisible) return;
  // The day's run is Challenge on the day's seed; any other card plays the usual way.
  if (daily)
    DailyChallenge::Arm();
  else
    DailyChallenge::Disarm();
  gameTypeSelected = mode;
  GameRoot::LastGameTypePlayed() = mode;
  SlideOutButtons();
}

void ChallengeOptionsController::OnClickBack() {
  if (sliding || !backButtonVisible) return;
  GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
  DailyChallenge::Disarm();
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
  const bool toGame = gameTypeSelected == eGameStateType::Insanity || gameTypeSelected == eGameStateType::Easy ||
                      gameTypeSelected == eGameStateType::Challenge;
  PennerTween* last = nullptr;
  for (auto* t : gameObject()->GetBehavioursInChildren<PennerTween>(true)) {
    t->ActivateReverse();
    last = t;
  }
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
  // The cards share the width evenly, each no wider than its share less a margin a side.
  const float n = static_cast<float>(std::max<size_t>(swatchSprites.size(), 1));
  const float across = H / S * W;
  const float width = (across - 2 * n * marginSizeX) / n;
  for (size_t i = 0; i < swatchSprites.size(); ++i) {
    // The card's own parts move to its share of the width; the card itself keeps the
    // place its slide-in tween runs from.
    eng::GameObject* card = swatchSprites[i] ? swatchSprites[i]->gameObject()->parent() : nullptr;
    if (!card) continue;
    const float x = -across / 2 + (static_cast<float>(i) + 0.5f) * across / n - restX(card);
    for (eng::GameObject* part : card->children()) {
      eng::Vec3 at = part->localPosition();
      at.x = x;
      part->SetLocalPosition(at);
    }
  }
  for (auto& s : swatchSprites) {
    if (!s) continue;
    eng::GameObject* tile = s->gameObject()->parent();
    PennerTween* slide = tile ? tile->GetBehaviour<PennerTween>() : nullptr;
    const float c = slide ? slide->Options().endValue.y + s->gameObject()->localPosition().y : panelY(s->gameObject());
    const float height = std::max(0.0f, 2 * (std::min(top - c, c - bottom) - marginSizeY));
    s->gameObject()->SetLocalScale({std::max(0.0f, width), height, 0});
    for (eng::GameObject* g = s->gameObject(); g; g = g->parent())
      if (auto* collider = g->GetBehaviour<eng::UICollider>()) {
        // The touch area follows the widget it sits on.
        collider->size = {0, 0};
        break;
      }
  }
}

std::string ChallengeOptionsController::DailyCardText(int64_t day, std::optional<int64_t> best, std::optional<int> rank,
                                                      int streak) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kWeekdays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  int64_t y = 0;
  int m = 1, d = 1;
  daily::CivilFromDays(day, y, m, d);
  const int64_t weekday = ((day % 7) + 7) % 7;  // 1970-01-01 was a Thursday
  std::string text = std::string(kWeekdays[weekday]) + " " + std::to_string(d) + " " + kMonths[m - 1] + " " +
                     std::to_string(y) + "\n";
  if (best) {
    text += "best today " + eng::FormatGrouped(*best);
    if (rank) text += " (#" + std::to_string(*rank) + ")";
    text += "\n";
  } else {
    text += "not played yet today\n";
  }
  text += streak <= 0 ? std::string("no streak yet\n")
                      : "streak: " + std::to_string(streak) + (streak == 1 ? " day\n" : " days\n");
  text += "\neveryone plays\nthe same run today";
  return text;
}

void ChallengeOptionsController::RefreshDailyCard() {
  if (!dailyLabel) return;
  const int64_t day = DailyChallenge::DayOfPlay();
  const int streak = DailyChallenge::CurrentStreak();
  dailyLabel->SetText(DailyCardText(day, std::nullopt, std::nullopt, streak));
  eng::GamesServiceClient* client = eng::GamesService::Active();
  if (!client || !client->IsAuthenticated()) return;
  const int ask = ++refreshes_;
  eng::Ref<ChallengeOptionsController> self(this);
  client->LoadScores(daily::BoardId(day), 1, [self, ask, day, streak](const eng::ServiceResult& result, eng::LeaderboardPage page) {
    ChallengeOptionsController* me = self.get();
    if (!me || ask != me->refreshes_ || !result.ok() || !page.hasLocalEntry || !me->dailyLabel) return;
    me->dailyLabel->SetText(DailyCardText(day, page.localEntry.score, page.localEntry.rank, streak));
  });
}

}  // namespace game
