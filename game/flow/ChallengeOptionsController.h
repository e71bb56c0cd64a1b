#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/eGameStateType.h"
#include "game/ui/UIMessageReceiver.h"

namespace eng {
class UILabel;
class UISprite;
}

namespace game {

class VignetteController;

// The difficulty picker: its cards across the screen (the three difficulties and the day's
// run) and a back button. No choice is taken until the back button has slid in, and only
// one while the screen slides out.
class ChallengeOptionsController : public eng::Behaviour, public UIMessageReceiver {
 public:
  eng::Ref<VignetteController> vignetteController;
  eng::Ref<eng::GameObject> backButtonObject;
  eng::Ref<eng::GameObject> backButtonTween;
  std::vector<eng::Ref<eng::UISprite>> swatchSprites;
  eng::Ref<eng::UILabel> dailyLabel;  // the daily card's lines: date, best, rank, streak
  float marginSizeX = 12;
  float marginSizeY = 24;
  eGameStateType gameTypeSelected = eGameStateType::Challenge;
  bool sliding = false;
  bool backButtonVisible = false;

  static void Describe(eng::FieldTable& f);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool OnMessage(const std::string& message) override;

  void OnClickEasy() { Choose(eGameStateType::Easy); }
  void OnClickMedium() { Choose(eGameStateType::Challenge); }
  void OnClickHard() { Choose(eGameStateType::Insanity); }
  void OnClickDaily();
  void OnClickBack();
  void SlideOutButtons();
  void UpdateSwatchSizes();
  // The daily card's text for the day, the player's best and rank that day (when known)
  // and the streak.
  static std::string DailyCardText(int64_t day, std::optional<int64_t> best, std::optional<int> rank, int streak);
  void RefreshDailyCard();

 private:
  void Choose(eGameStateType mode, bool daily = false);
  int refreshes_ = 0;  // answers to an older refresh are dropped
  eng::Sequence SizeSwatchesNextFrame();
  eng::Sequence SlideInBackButton();
  eng::Sequence SlideOut();
};

}  // namespace game
