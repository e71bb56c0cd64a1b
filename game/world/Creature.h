#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class SpriteAnimation;
class SpriteRenderer;
}  // namespace eng

namespace game {

class CreatureManager;

// An ambient animal: a small machine of behaviours, each played as an intro, a core and an
// outro clip. It cheers at round ends, gets excited by multi-kills and items, and is scared
// by wolves near the sheep.
class Creature : public eng::Behaviour {
 public:
  enum class eBehavior { None = 0, Entrance, Idle, CheerForRound, Excited, Scared, Flying, ItemDropped, ItemUsed };
  struct BehaviorAnimationSet {
    eBehavior behavior = eBehavior::Idle;
    std::string intro, core, outro;  // clip names; intro and outro may be empty
    int weight = 1;
  };

  // --- authored ---
  float scaredPctFromTufton = 0.5f;
  float scaredTimeMin = 1, scaredTimeMax = 4;
  float excitedTimeMin = 2, excitedTimeMax = 5;
  bool cheerOnArrival = true;
  std::vector<BehaviorAnimationSet> behaviorAnimationSets;
  std::vector<std::string> audioClips;  // sound names, played by the clips' events

  // --- run time ---
  eng::Ref<eng::SpriteRenderer> sprite;
  eng::Ref<eng::SpriteAnimation> spriteAnimation;
  CreatureManager* creatureManager = nullptr;
  eBehavior nextBehavior = eBehavior::None;
  bool behaviorLocked = false;

  static void Describe(eng::FieldTable& f);
  static const char* BehaviorName(eBehavior b);

  eBehavior CurrentBehavior() const { return hasCurrent ? currentBehaviorSet.behavior : eBehavior::None; }
  virtual void Init();
  virtual bool SetNextBehavior(eBehavior behavior);
  virtual void Scare();
  virtual void ItemDropped() { SetNextBehavior(eBehavior::ItemDropped); }
  virtual void ItemUsed() { SetNextBehavior(eBehavior::ItemUsed); }
  virtual void Excite();
  virtual void Cheer() { SetNextBehavior(eBehavior::CheerForRound); }
  virtual void EndCheering();
  bool PlaySound(const std::string& soundClipName);
  void UnlockActiveBehavior(eBehavior behavior);

 protected:
  static bool IsLocking(eBehavior b) { return b == eBehavior::Entrance || b == eBehavior::Flying; }
  const BehaviorAnimationSet* ChooseSetForBehavior(eBehavior behavior) const;
  void MakeCurrent(const BehaviorAnimationSet* set);
  // The wolves' speed, which the creatures' clips keep to.
  static float WolfTimeScale();

  BehaviorAnimationSet currentBehaviorSet;
  bool hasCurrent = false;

 private:
  eng::Sequence BehaviorToAnimation();
  eng::Sequence ScareWatcher();
  eng::Sequence FearTimer();
  eng::Sequence ExcitementTimer();
  eng::SequenceName<> fear_ = DeclareSequence<&Creature::FearTimer>("ScaredTimer");
  eng::SequenceName<> excitement_ = DeclareSequence<&Creature::ExcitementTimer>("Excitement");
  bool WolfIsClose() const;
  bool HasSetFor(eBehavior b) const;
};

}  // namespace game
