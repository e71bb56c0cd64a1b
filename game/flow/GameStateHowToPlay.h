#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/flow/GameStatePlay.h"
#include "game/combat/ItemType.h"

namespace eng {
class TweenScale;
}

namespace game {

class InventoryButtonController;
class ItemBase;

// The tutorial: harmless practice wolves in a scripted order, then a lesson on the reset
// button and one on items, with the colour prompt guiding every shot; a completion panel
// at the end offers the menu or a Challenge game.
class GameStateHowToPlay : public GameStatePlay {
 public:
  static inline const std::string cPanelCompleteName = "PanelHowToPlayComplete";

  eng::Ref<eng::GameObject> howToPlayCompletePanel;
  bool exiting = false;
  bool spawningDone = false;

  void Awake() override;
  void OnActiveStart() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnFocusEnd() override;
  void OnActiveEnd() override;

  bool IsSpawningDone() const { return spawningDone; }
  // Leaves for the main menu (the Back key does it too); ignored while already leaving.
  void Exit();

  // Which lesson the script is in, for readers such as the bot and tests.
  enum class eLesson { Colors, Dark, Mix, Layers, Reset, Item, Done };
  eLesson lesson() const { return lesson_; }
  // The item the item lesson hands out: lightning, or the wand while lightning is missing.
  static ItemType LessonItemType();
  // The lesson a group of practice wolves teaches: two lit channels make a mix, a half
  // level a dark colour, anything else the bright primaries.
  static eLesson LessonFor(const std::vector<eng::Color>& group);

 private:
  eng::Sequence SpawnCoroutine();
  eng::SequenceName<> spawnCoroutine_ = DeclareSequence<&GameStateHowToPlay::SpawnCoroutine>("SpawnCoroutine");
  eng::Sequence ExitSequence();
  eng::Sequence WaitForField();
  eng::Sequence Groups(std::vector<int> indices);
  eng::Sequence LayeredLesson();
  void Announce(eLesson lesson);
  eng::Sequence WaitForBanner();
  eng::Sequence ItemLesson();
  void EnableSheepButtons(bool on);
  void StopItemPulse();
  void RestoreControls();
  eLesson lesson_ = eLesson::Colors;
  eng::Ref<ItemBase> lessonItem_;
  eng::Ref<InventoryButtonController> itemSlot_;
  eng::Ref<eng::TweenScale> itemPulse_;
  eng::Vec3 itemSlotScale_{1, 1, 1};
};

}  // namespace game
