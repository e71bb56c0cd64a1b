#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class UIButton;
class UILabel;
class UISprite;
}  // namespace eng

namespace game {

// The bar over a replay being watched: 1x, 2x and 4x, pause and resume, and the way out,
// as buttons for touch, mouse and the pad's focus, and on keys (1, 2, 4, Space or P,
// Escape or Back; the pad's X pauses, its shoulders step the speed). It sits in the band
// at the top between the HUD's pause button and the mixing sliders, its buttons never
// smaller than a fingertip on the screen at hand. Whoever plays the replay reads what was
// chosen; the bar changes nothing of the run.
class ReplayControls : public eng::Behaviour {
 public:
  // The smallest a button gets, in CSS pixels of the screen (a fingertip), and in UI units.
  static constexpr float cTouchPixels = 44, cMinButton = 60;
  static constexpr float cBandCentre = -7;  // UI units from the screen's centre
  // The panel's depth: over the play panels, under the service's screens.
  static constexpr int cPanelDepth = 45;

  // Builds the bar in the scene being run, under its UI root.
  static ReplayControls* Create();

  int speed() const { return speed_; }
  bool paused() const { return paused_; }
  bool leaveAsked() const { return leave_; }
  void SetSpeed(int speed);
  void TogglePause();
  void Leave() { leave_ = true; }
  // The replay has been played out: the speed and pause buttons have nothing left to do.
  void SetEnded(bool ended);
  eng::GameObject* Button(const std::string& name) const;

  // Before the game's own Back and keys: Escape leaves the replay, nothing else.
  int ExecutionOrder() const override { return -1950; }
  void Update() override;
  // Whoever holds the replay still (paused, or played out) calls this each frame instead:
  // the bar's taps and keys still work when the scene takes no step.
  void WhileHeld();

 private:
  void Build();
  void Layout();
  void Refresh();
  void ReadKeys();
  // How much of the game's controls and texts the bar centred there (with `clearance`
  // around it) would cover, and the first place from the top where it covers none.
  float Covered(eng::Vec2 centre, float clearance) const;
  eng::Vec2 FreeSpot(float top, float halfWidth, float margin) const;
  int speed_ = 1;
  bool paused_ = false;
  bool leave_ = false;
  bool ended_ = false;
  float laidOutFor_ = 0;  // the UI units per CSS pixel the bar was sized for
  int framesSinceLook_ = 0;
  eng::Vec2 size_{}, spot_{};
  eng::Ref<eng::GameObject> bar_;
};

}  // namespace game
