#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/color/ColorPair.h"
#include "game/ui/ColorPromptPlan.h"

namespace eng {
class TweenScale;
class UILabel;
class UISprite;
}  // namespace eng

namespace game {

class ColorSumController;
class PennerTween;
class Player;

// What the colour prompt's data authors, and only that: its labels, places, texts,
// arrows, highlights and text colours. `HowToPlayController::Describe` lists exactly these;
// what it keeps while it prompts is private.
struct HowToPlayControllerSettings {
  // A readable label colour for a palette colour whose own colour reads badly as text.
  struct ColorPairToTextRemap {
    std::string name;
    eng::Color textColor{1, 1, 1, 1};
  };

  eng::Ref<eng::UILabel> explanationLabel, newColorLabel, newColorPromptLabel;
  eng::Ref<eng::UISprite> colorSwatch;
  eng::Ref<eng::GameObject> colorSwatchRoot;
  eng::Ref<eng::GameObject> swatchPosGame, swatchPosTutorial, colorNamePosGame, colorNamePosTutorial;
  eng::Ref<eng::GameObject> explanationPosOneVisible, explanationPosTwoVisible, explanationPosPractice;
  eng::Ref<eng::GameObject> instructionsRoot, explanationRoot, newColorRoot;
  eng::Ref<ColorSumController> colorSumController;
  std::string colorPrompt = "HOLD [__CompColorHex]__CompColorName[-] and [AAAAAA]__ValueName[-]";
  std::string resetPrompt = "Whoops, TAP the top left corner of the screen to reset Tufton's color back to [AAAAAA]BLACK[-].";
  std::string resetExplanationPrompt =
      "If you've mixed in colors you don't want,\nyou can PRESS RESET to return to [AAAAAA]BLACK[-]";
  std::string firePrompt = "TAP on Tufton to fire!";
  std::string itemsDropPrompt = "Defeated enemies will sometimes drop\nITEMS you can TAP to collect!";
  std::string itemsUsePrompt = "TAP the ITEM to use it!";
  // Banners that open the tutorial's later lessons.
  std::string darkLessonTitle = "DARK: HALF A COLOR";
  std::string mixLessonTitle = "MIX: TWO COLORS AT ONCE";
  std::string layerLessonTitle = "LAYERS: ONE SHOT EACH";
  eng::Ref<eng::UISprite> SwipeArrowL, SwipeArrowYellow, SwipeArrowCyan, SwipeArrowMagenta;
  eng::Ref<eng::UISprite> RedHighlight, GreenHighlight, BlueHighlight, HalfHighlight, FullHighlight;
  std::vector<eng::Ref<eng::UISprite>> tutorialSprites;
  std::vector<eng::Ref<PennerTween>> tweensToRespect;
  std::vector<ColorPairToTextRemap> specialTextColors;
};

// The colour prompt: for the wolf nearest the sheep it names the colour to make, which
// colour and intensity buttons to press (they pulse), shows swipe arrows when several
// colour buttons go together, and asks to fire once the sheep's colour is right. The
// tutorial, Easy games and practice all use it.
class HowToPlayController : public eng::Behaviour, public HowToPlayControllerSettings {
 public:
  // A button or sprite the prompt makes pulse.
  struct ObjectTween {
    eng::Ref<eng::GameObject> targetObject;
    eng::Ref<eng::TweenScale> pulse;  // made on first use
    eng::Vec3 baseScale{1, 1, 1};
  };

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void UpdateText(Player* player, const ColorPair& expectedColorPair);
  void ShowNothing();
  void ShowResetExplanationPrompt();
  void ShowItemDropPrompt();
  void ShowItemUsePrompt();
  void ShowResetPrompt();
  void ResetState();
  bool showText() const { return showText_; }
  // The prompt has found the buttons it pulses (its first frame).
  bool hasStarted() const { return hasStarted_; }
  // The tutorial is teaching the reset button / the items: the prompt says so instead.
  bool resetTutorial() const { return resetTutorial_; }
  void SetResetTutorial(bool on) { resetTutorial_ = on; }
  bool itemTutorial() const { return itemTutorial_; }
  void SetItemTutorial(bool on) { itemTutorial_ = on; }
  // The buttons the prompt pulses: the colours, the levels, the reset button.
  const std::vector<ObjectTween>& componentButtons() const { return componentButtons_; }
  const std::vector<ObjectTween>& valueButtons() const { return valueButtons_; }
  const std::vector<ObjectTween>& resetButtons() const { return resetButtons_; }
  void SetShowText(bool on);
  // The label colour of a palette colour's name: its remap, else its render colour.
  eng::Color GetTextColorForColorPairByName(const std::string& name, eng::Color renderColor) const;
  // The text of the prompt as it stands (for readers other than the eye: tests, the bot).
  std::string CurrentText() const;

  // Fills the pulse tables from the sheep's buttons and the HUD. The first frame does it;
  // a HUD slot that appears later (the item slot) is picked up by calling it again.
  void FindButtons();

 private:
  std::vector<ObjectTween> componentButtons_, valueButtons_, resetButtons_;
  std::vector<ObjectTween> colorButtonHighlights_, valueButtonHighlights_, itemButton_;
  ColorPair lastColorDisplayed_;
  bool hasLastColor_ = false;
  eng::Ref<eng::TweenScale> tweenScale_;
  bool hasStarted_ = false;
  bool resetTutorial_ = false;
  bool itemTutorial_ = false;

  void SetExplanation(const ColorPair* colorToDisplay, const std::string& explanation);
  // Shows what the plan decided: texts, pulses, swipe arrows.
  void ApplyPlan(const PromptPlan& plan, const ColorPair& expected);
  void ShowFirePrompt(eng::Color fireColor, eng::Color expected, const std::string& keys);
  void HideSwipeArrows();
  void StopAllPulses(bool pulseReset);
  void StartButtonPulse(ObjectTween& entry);
  void ResetButtonPulse(ObjectTween& entry, bool hide);
  void UpdateTutorialSprites();
  eng::Sequence Scale(eng::Ref<eng::GameObject> target);
  eng::SequenceName<eng::Ref<eng::GameObject>> scale_ = DeclareSequence<&HowToPlayController::Scale>("Scale");

  bool showText_ = true;
};

}  // namespace game
