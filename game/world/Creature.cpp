#include "game/world/Creature.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Enemy.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameRoot.h"

namespace game {

namespace {

// The index is the enum value, so the order has to match eBehavior; a name out of place would turn
// authored data into another behaviour.
const std::vector<std::string> kBehaviorNames = {"None",   "Entrance", "Idle",        "CheerForRound", "Excited",
                                                 "Scared", "Flying",   "ItemDropped", "ItemUsed"};

// Reads into a local list and moves it to out only at the end, so a failed parse leaves out as it
// was. Errors carry the path of the bad element, such as /2/weight for the third set.
bool ParseSets(const nlohmann::json& j, std::vector<Creature::BehaviorAnimationSet>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected a list of behaviour animation sets";
    return false;
  }
  std::vector<Creature::BehaviorAnimationSet> list;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = "/" + std::to_string(i);
    const nlohmann::json& s = j[i];
    if (!s.is_object()) return error = at + ": expected an object", false;
    Creature::BehaviorAnimationSet set;
    bool haveBehavior = false;
    for (auto it = s.begin(); it != s.end(); ++it) {
      const std::string& k = it.key();
      if (k == "behavior") {
        bool found = false;
        // The search starts at 1 so that None, which stands for the absence of a behaviour, is
        // refused as an authored name.
        if (it->is_string())
          for (size_t n = 1; n < kBehaviorNames.size(); ++n)
            if (kBehaviorNames[n] == it->get<std::string>()) {
              set.behavior = static_cast<Creature::eBehavior>(n);
              found = true;
            }
        if (!found) return error = at + "/behavior: expected a behaviour name such as Idle", false;
        haveBehavior = true;
      } else if (k == "intro" || k == "core" || k == "outro") {
        if (!it->is_string()) return error = at + "/" + k + ": expected a clip name", false;
        (k == "intro" ? set.intro : k == "core" ? set.core : set.outro) = it->get<std::string>();
      } else if (k == "weight") {
        // The type is checked first, so 2.5 is refused rather than cut down to 2.
        if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 100)
          return error = at + "/weight: expected a whole number from 1 to 100", false;
        set.weight = it->get<int>();
      } else {
        return error = at + "/" + k + ": unknown field", false;
      }
    }
    if (!haveBehavior) return error = at + "/behavior: required", false;
    // This also refuses an empty core string, whereas intro and outro may be left out because
    // playback skips them when empty.
    if (set.core.empty()) return error = at + "/core: required clip name is missing", false;
    list.push_back(set);
  }
  out = std::move(list);
  return true;
}

}  // namespace

const char* Creature::BehaviorName(eBehavior b) {
  const size_t i = static_cast<size_t>(b);
  return i < kBehaviorNames.size() ? kBehaviorNames[i].c_str() : "None";
}

void Creature::Describe(eng::FieldTable& f) {
  f.Float("scaredPctFromTufton", &Creature::scaredPctFromTufton, {0, 1});
  f.Float("scaredTimeMin", &Creature::scaredTimeMin, {0, 60});
  f.Float("scaredTimeMax", &Creature::scaredTimeMax, {0, 60});
  f.Float("excitedTimeMin", &Creature::excitedTimeMin, {0, 60});
  f.Float("excitedTimeMax", &Creature::excitedTimeMax, {0, 60});
  f.Bool("cheerOnArrival", &Creature::cheerOnArrival);
  f.Custom("behaviorAnimationSets", &Creature::behaviorAnimationSets, &ParseSets);
  f.Strings("audioClips", &Creature::audioClips);
}

float Creature::WolfTimeScale() {
  Wolves* s = GameRoot::WolvesMain();
  return s ? s->timeScale() : 1.0f;
}

bool Creature::HasSetFor(eBehavior b) const {
  for (const auto& s : behaviorAnimationSets)
    if (s.behavior == b) return true;
  return false;
}

// Prepares sprite and animation before starting the sequences that use them. References already
// set are kept; otherwise the sprite is looked for among the children and an animation is added to
// its object if it has none.
void Creature::Init() {
  if (!sprite) sprite = eng::Ref<eng::SpriteRenderer>(gameObject()->GetBehaviourInChildren<eng::SpriteRenderer>(true));
  if (!spriteAnimation) {
    eng::SpriteAnimation* a = sprite ? sprite->gameObject()->GetBehaviour<eng::SpriteAnimation>() : nullptr;
    if (!a && sprite) a = sprite->gameObject()->AddBehaviour<eng::SpriteAnimation>();
    spriteAnimation = eng::Ref<eng::SpriteAnimation>(a);
  }
  if (eng::SpriteAnimation* a = spriteAnimation.get()) a->playOnAwake = false;
  // Stays hidden until a first behaviour is set, so the creature does not show before it has a
  // clip to play.
  if (sprite) sprite->SetEnabled(false);
  StartSequence(BehaviorToAnimation());
  if (HasSetFor(eBehavior::Scared)) StartSequence(ScareWatcher());
}

const Creature::BehaviorAnimationSet* Creature::ChooseSetForBehavior(eBehavior behavior) const {
  // The first deal of a fresh shuffle bag holding each matching set `weight` times, from the
  // same draw of the effects' stream, without making the bag every time.
  const BehaviorAnimationSet* first = nullptr;
  int matching = 0, entries = 0;
  for (const auto& s : behaviorAnimationSets)
    if (s.behavior == behavior) {
      if (!first) first = &s;
      ++matching;
      entries += std::max(0, s.weight);
    }
  if (matching == 0) return nullptr;
  if (matching == 1) return first;
  if (entries == 0) {
    eng::Log::Error("ShuffleBag:Next: the bag is empty!");
    return nullptr;
  }
  // A bag of one entry deals it without drawing.
  int pick = entries == 1 ? 0 : eng::Random::Effects().Range(0, entries);
  for (const auto& s : behaviorAnimationSets)
    if (s.behavior == behavior) {
      if (pick < std::max(0, s.weight)) return &s;
      pick -= std::max(0, s.weight);
    }
  return nullptr;
}

// A null set clears the lock but keeps the current set, so the animation loop plays the same set
// again.
void Creature::MakeCurrent(const BehaviorAnimationSet* set) {
  behaviorLocked = false;
  if (!set) return;
  currentBehaviorSet = *set;
  hasCurrent = true;
  behaviorLocked = IsLocking(set->behavior);
}

// Returns false and changes nothing if the creature has no set for the behaviour. While one is
// current, the request only waits, and a later request replaces it. The set drawn here is then
// just a test: the loop draws again when the request is taken up.
bool Creature::SetNextBehavior(eBehavior behavior) {
  const BehaviorAnimationSet* set = ChooseSetForBehavior(behavior);
  if (!set) return false;
  if (hasCurrent)
    nextBehavior = behavior;
  else
    MakeCurrent(set);
  return true;
}

// The behaviour is named so that a late call cannot release the lock of one that has since become
// current.
void Creature::UnlockActiveBehavior(eBehavior behavior) {
  if (hasCurrent && currentBehaviorSet.behavior == behavior) behaviorLocked = false;
}

eng::Sequence Creature::BehaviorToAnimation() {
  eng::SpriteAnimation* anim = spriteAnimation.get();
  if (sprite) sprite->SetEnabled(false);
  while (!hasCurrent && nextBehavior == eBehavior::None) co_await eng::NextFrame{};
  if (sprite) sprite->SetEnabled(true);
  for (;;) {
    anim = spriteAnimation.get();
    if (hasCurrent && anim) {
      // A copy, so the clip names stay the same across the waits below even if currentBehaviorSet
      // changes.
      const BehaviorAnimationSet set = currentBehaviorSet;
      if (!set.intro.empty() && anim->Play(set.intro))
        while (anim->IsPlaying(set.intro)) {
          anim->timeScale = WolfTimeScale();
          co_await eng::NextFrame{};
        }
      if (anim->Play(set.core)) {
        // Read before the loop below overwrites it: only a core authored as Once may be cut short,
        // while a looping one is switched to Once to finish its present round.
        const eng::WrapMode authored = anim->CurrentWrapMode();
        for (;;) {
          anim->timeScale = WolfTimeScale();
          // A locked behaviour, Entrance or Flying, leaves the request waiting until
          // UnlockActiveBehavior releases it.
          if (nextBehavior != eBehavior::None && !behaviorLocked) {
            if (authored == eng::WrapMode::Once) break;  // cut short
            anim->SetCurrentWrapMode(eng::WrapMode::Once);  // ends with this loop
          }
          if (!anim->IsPlaying(set.core)) break;
          co_await eng::NextFrame{};
        }
      }
      if (!set.outro.empty() && anim->Play(set.outro))
        while (anim->IsPlaying(set.outro)) {
          anim->timeScale = WolfTimeScale();
          co_await eng::NextFrame{};
        }
    }
    // The request is read before it is cleared, and cleared before the new set plays, so one
    // arriving during that set is not lost.
    const eBehavior b = nextBehavior != eBehavior::None ? nextBehavior : eBehavior::Idle;
    const BehaviorAnimationSet* set = ChooseSetForBehavior(b);
    nextBehavior = eBehavior::None;
    MakeCurrent(set);
    // Guarantees a wait on each pass; with no animation or no playable clip the loop would
    // otherwise never yield.
    co_await eng::NextFrame{};
  }
}

bool Creature::WolfIsClose() const {
  Wolves* s = GameRoot::WolvesMain();
  Enemy* closest = s ? s->GetClosestEnemy() : nullptr;
  return closest && closest->GetDistanceToPlayerPctPlayArea() < scaredPctFromTufton;
}

// Checks about three times a second instead of every frame. A creature already scared is left to
// FearTimer, which decides whether the fear goes on.
eng::Sequence Creature::ScareWatcher() {
  for (;;) {
    co_await eng::Seconds{0.3f};
    if (GameRoot::IsRealGameFocused() && CurrentBehavior() != eBehavior::Scared && WolfIsClose()) Scare();
  }
}

// Being scared again restarts the timer rather than adding a second one. If the creature has no
// Scared set, no timer starts.
void Creature::Scare() {
  if (CurrentBehavior() == eBehavior::Scared || SetNextBehavior(eBehavior::Scared)) {
    StopSequence(fear_);
    StartSequence(fear_);
  }
}

eng::Sequence Creature::FearTimer() {
  co_await eng::Seconds{eng::Random::Effects().Range(scaredTimeMin, scaredTimeMax)};
  if (nextBehavior != eBehavior::None || CurrentBehavior() != eBehavior::Scared) co_return;
  if (WolfIsClose())
    Scare();
  else
    SetNextBehavior(eBehavior::Idle);
}

// The timer starts only if the request was accepted, and a repeated call makes the excitement last
// longer by starting the wait afresh.
void Creature::Excite() {
  if (!SetNextBehavior(eBehavior::Excited)) return;
  StopSequence(excitement_);
  StartSequence(excitement_);
}

eng::Sequence Creature::ExcitementTimer() {
  co_await eng::Seconds{eng::Random::Effects().Range(excitedTimeMin, excitedTimeMax)};
  if (nextBehavior == eBehavior::None) SetNextBehavior(eBehavior::Idle);
}

// Creatures busy with something else are not interrupted.
void Creature::EndCheering() {
  if (CurrentBehavior() == eBehavior::CheerForRound) SetNextBehavior(eBehavior::Idle);
}

// Plays a clip only if its name is in audioClips; an empty list and an unknown name are both
// logged and return false.
bool Creature::PlaySound(const std::string& soundClipName) {
  if (audioClips.empty()) {
    eng::Log::Error(gameObject()->name() + " told to PlaySound(" + soundClipName + ") but has no audio clips!?");
    return false;
  }
  for (const std::string& c : audioClips) {
    if (c != soundClipName) continue;
    // The first source that is idle or already holds the clip, else a new one.
    eng::SoundSource* use = nullptr;
    for (auto& b : gameObject()->behaviours())
      if (auto* s = dynamic_cast<eng::SoundSource*>(b.get()); s && (!s->IsPlaying() || s->clip == c)) {
        use = s;
        break;
      }
    if (!use) use = gameObject()->AddBehaviour<eng::SoundSource>();
    use->SetClip(c);
    use->SetVolume(GameRoot::DefaultFXVolume);
    use->Play();
    return true;
  }
  eng::Log::Error(gameObject()->name() + " told to PlaySound(" + soundClipName + ") but has no clips with that name!?");
  return false;
}

}  // namespace game
