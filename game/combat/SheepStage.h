#pragma once
#include <optional>
#include <string>

namespace game {

class Enemy;

// What the sheep's show needs of the screens above it: the field's darkness, the music, the
// tutorial's end and the game-over screen. The flow provides it (flow/SheepDeathStage), so
// the sheep never reaches up into music, fades or game states; without one installed the
// sheep dies unseen by any screen.
class SheepStage {
 public:
  virtual ~SheepStage() = default;

  // The tutorial's last wolves are out and done: the sheep celebrates.
  virtual bool TutorialWon() const = 0;
  // A new run or round: the death's darkness back over the whole screen.
  virtual void ResetDarkness() const = 0;
  // The death begins: the play music stops.
  virtual void StopPlayMusic() const = 0;
  // The darkness moves into the field, for the sheep to stand in front of: its z there, or
  // none when the scene has no darkness to show. Then the field goes dark.
  virtual std::optional<float> MoveDarknessIntoField() const = 0;
  virtual void Darken() const = 0;
  virtual bool Darkening() const = 0;
  // The death clip ended: the game-over screen opens, naming `killer`.
  virtual void OpenGameOver(Enemy* killer) const = 0;
  // The explosion is over: the game-over screen shows itself, with the death music and
  // `stinger`. False when that screen is gone already (the run given up for the menu).
  virtual bool ShowGameOver(const std::string& stinger) const = 0;

  // The stage every scene's sheep plays on (the code, not any scene's state: installed once
  // with the game's types).
  static const SheepStage* Get();
  static void Install(const SheepStage* stage);
};

}  // namespace game
