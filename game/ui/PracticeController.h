#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/color/ColorPair.h"
#include "game/ui/UIMessageReceiver.h"

namespace eng {
class UIGrid;
class UILabel;
class UISprite;
}  // namespace eng

namespace game {

class ColorSumController;
class Dummy;
class EnemySpawner;
class HowToPlayController;

// Practice: a grid of swatches, one per palette colour the player has met, and a dummy of
// the chosen colour to shoot as often as he likes. Each clear brings the dummy back, with
// extra dummies of random known colours after the first and second clears.
class PracticeController : public eng::Behaviour, public UIMessageReceiver {
 public:
  // --- authored ---
  eng::Ref<eng::GameObject> colorSwatchTemplate;
  eng::Ref<eng::UISprite> selectionSprite;
  eng::Curve scaleCurve = eng::Curve::WithZeroTangents({{0, 1}, {0.5f, 1.3f}, {1, 1}});
  float scaleTime = 0.3f;
  float scaleFactor = 1;
  eng::Ref<ColorSumController> colorSumController;
  eng::Ref<eng::UILabel> explanationLabel;
  eng::Ref<HowToPlayController> howToPlayController;
  std::vector<std::string> desiredOrder{"Light Yellow", "Spring Green", "Pastel Blue", "Pastel Purple", "Orange",
                                        "Hot Pink",     "White",        "Cyan",        "Yellow",        "Magenta",
                                        "Blue",         "Green",        "Red",         "Pistachio",     "Lime",
                                        "Sky Blue",     "Light Blue",   "Salmon",      "Light Pink",    "Gray",
                                        "Dark Cyan",    "Dark Yellow",  "Dark Magenta", "Dark Blue",     "Dark Green",
                                        "Dark Red"};
  std::vector<std::string> autoUnlockedColors{"Red",      "Green",     "Blue",       "Magenta",  "Yellow",
                                              "Cyan",     "Dark Red",  "Dark Green", "Dark Blue"};

  // --- run-time ---
  eng::Ref<Dummy> dummy;
  int streak = 0;
  eng::Ref<eng::UIGrid> grid;
  eng::Ref<EnemySpawner> spawner;
  eng::Color dummyColor{0, 0, 0, 0};
  bool isTogglingGridVisibility = false;
  bool initialized = false;
  std::vector<eng::Ref<Dummy>> extraDummies;
  std::vector<ColorPair> unlockedColorPairs;
  std::vector<eng::Ref<eng::GameObject>> swatches;

  static void Describe(eng::FieldTable& f);
  void Start() override;
  void Update() override;
  void OnDisable() override;
  bool OnMessage(const std::string& message) override;

  // Builds the swatches the first time, then Init().
  void SetUp();
  void Init();
  void OnClickSwatch(eng::GameObject* go);
  void OnClickBack();
  void ToggleScore(bool state);
  void SetSelectedColor(eng::Color c);
  void SetSelectedColor(const ColorPair* cp, eng::GameObject* swatchGO);
  eng::Color GetRandomDummyColor() const;
  void ToggleGrid();

  bool IsUnlocked(const ColorPair& pair) const;
  // The swatch showing this palette colour; nullptr when it has none.
  eng::GameObject* SwatchFor(const std::string& colorName) const;
  bool leaving() const { return leaving_; }

 private:
  eng::Sequence SpawnPracticeDummy();
  eng::SequenceName<> spawnPracticeDummy_ =
      DeclareSequence<&PracticeController::SpawnPracticeDummy>("SpawnPracticeDummy");
  eng::Sequence Pop();
  eng::Sequence Leave();
  eng::Sequence SelectKillerColorNextFrame();
  eng::Sequence ToggleGridSequence();
  const ColorPair* PairOfSwatch(eng::GameObject* swatch) const;
  bool leaving_ = false;
};

}  // namespace game
