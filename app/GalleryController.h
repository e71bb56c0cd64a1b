#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class SpriteRenderer;
class UIButton;
class UILabel;
class UISlider;
}  // namespace eng

namespace app {

// Registers the behaviour types that live in the app rather than the engine or the game.
void RegisterAppTypes();

// Drives the engine gallery: counts taps on one button and clears them with the other,
// shows the slider's value, and keeps a colour wipe running over a sprite, its pace set
// by the slider so a drag is visible on the art as well as in the label.
class GalleryController : public eng::Behaviour {
 public:
  eng::Ref<eng::UIButton> tapButton;
  eng::Ref<eng::UIButton> resetButton;
  eng::Ref<eng::UISlider> slider;
  eng::Ref<eng::UILabel> clicksLabel;
  eng::Ref<eng::UILabel> sliderLabel;
  eng::Ref<eng::UILabel> eventLabel;  // optional: names the last thing touched
  eng::Ref<eng::SpriteRenderer> sweepSprite;
  std::vector<eng::Color> sweepColors;  // the wipe runs from each to the next, round
  float sweepSeconds = 2;               // one pass at the slider's middle
  float sweepBand = 0.2f;               // height of the wipe's soft edge, in sprite heights

  static void Describe(eng::FieldTable& f);

  int clicks() const { return clicks_; }
  // Where the current pass has got to, from 0 (all the old colour) to 1 (all the new).
  float sweepProgress() const { return progress_; }
  int sweepPass() const { return pass_; }

  void Start() override;
  void Update() override;

 private:
  void OnTap();
  void OnReset();
  void OnSlider(float value);
  void ShowClicks();
  void Note(const char* what);
  void ApplySweep();
  float Pace() const;

  int clicks_ = 0;
  float progress_ = 0;
  int pass_ = 0;
};

}  // namespace app
