#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/combat/ItemType.h"
#include "game/ui/HUDElement.h"

namespace eng {
class UILabel;
class UISprite;
class UIWidget;
}  // namespace eng

namespace game {

class InventoryButtonController;
class ItemBase;
class MultiplierJuicer;
class PennerTween;
class UIButtonDelegate;
class UIDoubleImageButton;

// What the HUD's data authors, and only that: its labels, buttons, timing and texts.
// `HUDController::Describe` lists exactly these; what it keeps while it runs is private.
struct HUDControllerSettings {
  eng::Ref<eng::UILabel> scoreLabel;
  eng::Ref<eng::UILabel> multiplierLabel;
  eng::Ref<eng::UISprite> multiplierBG;
  eng::Ref<eng::UILabel> comboLabel;
  eng::Ref<UIButtonDelegate> resetButton;
  eng::Ref<MultiplierJuicer> streakBackground;
  eng::Ref<MultiplierJuicer> multiplierText;
  float timeToRackUpScore = 1;
  eng::Curve scorePulseScaleCurve = eng::Curve::WithZeroTangents({{0, 1.0f}, {0.1f, 1.3f}, {0.2f, 1.0f}});
  eng::Ref<eng::UILabel> notificationLabel;
  eng::Ref<eng::UIWidget> notificationLabelBG;
  std::vector<std::string> comboTitles{"Kill", "Double Kill", "Triple Kill", "Quadra Kill!", "Penta Kill!", "Mega Kill!"};
  std::string multikillClip = "multikill";
  std::string countUpClip = "countup";  // a tick while a round's bonus is counted in
  std::vector<eng::Ref<eng::GameObject>> scoreEndPoints;
  std::vector<eng::Ref<InventoryButtonController>> itemButtons;  // only the first is used
};

// The play screen's heads-up display: it shows what the score state hands it and slides
// its button groups in and out when the game states ask. It owns no rules.
class HUDController : public eng::Behaviour, public HUDControllerSettings {
 public:
  static constexpr float notificationBGAlpha = 0.7f;

  static void Describe(eng::FieldTable& f);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void UpdateScore(int score);
  void UpdateMultiplier(int multiplier);
  void ShowCombo(int perfectKills, eng::Color color);
  void ShowNotification(const std::string& text) { ShowNotification(text, 0.5f); }
  void ShowNotification(const std::string& text, float holdDuration);
  void StartToHideButtons(const std::vector<HUDElement>& exceptions = {});
  void StartToShowButtons(const std::vector<HUDElement>& exceptions = {});
  void ToggleAllGameplayButtons(bool state);
  // Shows the first held item (in kind order) in the item slot, or hides the slots.
  void UpdateItems(const std::map<ItemType, std::vector<eng::Ref<ItemBase>>>* items, bool force);
  static bool DidScorePassHappyNumber(int oldScore, int newScore);

  // The combo title for a number of kills (the last title from six kills up).
  std::string ComboTitleFor(int perfectKills) const;
  static float ComboVolume(int perfectKills);

 private:
  void OnReset();
  void TintResetButton();
  std::vector<PennerTween*> CollectGroups(const std::vector<HUDElement>& exceptions) const;
  eng::Sequence ScorePulse();
  eng::Sequence ShowComboRoutine();
  eng::Sequence Notification(std::string text, float holdDuration);
  eng::Sequence HideButtons(std::vector<HUDElement> exceptions);
  eng::Sequence ShowButtons(std::vector<HUDElement> exceptions);
  eng::SequenceName<> scorePulse_ = DeclareSequence<&HUDController::ScorePulse>("ScorePulse");
  eng::SequenceName<> showComboRoutine_ = DeclareSequence<&HUDController::ShowComboRoutine>("ShowComboRoutine");
  eng::SequenceName<std::vector<HUDElement>> hideButtons_ = DeclareSequence<&HUDController::HideButtons>("HideButtons");
  eng::SequenceName<std::vector<HUDElement>> showButtons_ = DeclareSequence<&HUDController::ShowButtons>("ShowButtons");
  eng::Sequence WaitWhileRunning(std::vector<PennerTween*> tweens);
  void ShowScoreNow(float value);
  void TickCountUp(bool counting);

  eng::Vec3 comboLabelBaseScale_{1, 1, 1};
  eng::Ref<UIDoubleImageButton> resetDblImgButton_;
  float scoreToDisplay_ = 0;
  float scoringSpeed_ = 0;
  float countUpTick_ = 0;  // seconds to the next tick of a bonus being counted up
  int countUpTicks_ = 0;
  float scoreBaseScale_ = -1;
  eng::Color scoreLabelDefaultColor_{1, 1, 1, 1};
  int resetToken_ = 0;
  bool started_ = false;
};

}  // namespace game
