#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/ui/UIMessageReceiver.h"

namespace eng {
class UILabel;
class SoundSource;
}  // namespace eng

namespace game {

// The round-complete screen: announces the round, slides in the round bonus (and the
// perfect-round bonus), adds them to the score, then offers the next-round button. A touch
// runs the rest of the presentation ten times faster.
class NextRoundController : public eng::Behaviour, public UIMessageReceiver {
 public:
  float beatDuration = 0.7f;
  eng::Ref<eng::GameObject> nextRoundButton;
  eng::Ref<eng::GameObject> bonusRoot;
  eng::Ref<eng::GameObject> bonusTextRoot;
  eng::Ref<eng::UILabel> roundBonusLabel;
  eng::Ref<eng::UILabel> roundBonusPointsLabel;
  eng::Vec3 bonusStartOffset{-300, 0, 0};
  eng::Ref<eng::UILabel> perfectBonusLabel;
  eng::Ref<eng::UILabel> perfectBonusPointsLabel;
  eng::Vec3 perfectBonusStartOffset{300, 0, 0};
  float bonusMoveAndFadeDuration = 0.7f;
  float bonusPointFadeInDuration = 0.7f;
  eng::Ref<eng::GameObject> roundCompleteLabel;
  eng::Ref<eng::GameObject> hudScoreRoot;
  eng::Ref<eng::SoundSource> nextRoundSound;
  std::string roundCompleteJingle = "music_roundcomplete";  // sound bank name, played as the screen opens
  bool runningIntro = false;
  float waitingToLeaveDurationFactor = 1;
  bool exiting = false;
  int lastAmountGifted = 0;
  eng::Vec3 roundBonusRest, perfectBonusRest;  // where the captions come to rest

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  bool OnMessage(const std::string& message) override;
  void Update() override;

  eng::Sequence ShowUI();
  void Exit() { Exit(true); }
  void Exit(bool activateReverse);
  void HideAll();
  // The bonus for the round just completed (and remembers it outside the loop of rounds).
  int ComputeBonusAmount();

 private:
  eng::Sequence Beat();
  eng::GameObject* ButtonBar() const;
  eng::Sequence BonusSequence(eng::UILabel* caption, eng::UILabel* points, eng::Vec3 rest, eng::Vec3 offset, int amount,
                              bool hideCaption);
  eng::Sequence FullSpeedWatcher();
  eng::Sequence ExitSequence(bool activateReverse);
};

}  // namespace game
