#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class Enemy;
class Player;

// What the sheep shows of the run: its moods (idle, scared, relieved, firing, winning),
// its fade-in, and its death, which darkens the field, starts the death music and opens
// the game-over screen. The only part of the sheep that deals with music, fades and the
// flow of screens.
class SheepShow {
 public:
  explicit SheepShow(Player& sheep) : sheep_(sheep) {}

  // Hides the effect sprites and hooks the end of the sheep's clips (at creation).
  void OnCreation();
  // Picks this frame's mood clip.
  void UpdateMood();
  // A new run or round: every sprite back on, the effects hidden, the darkness reset.
  void ResetSprites();
  // The moods forget the run: no relief or win pending, no killer, idle.
  void ResetMood();

  // The distance, as a fraction of the play area, at which a wolf scares the sheep.
  float enemyDangerDistance() const;
  // A wolf killed at `distancePct` of the play area: near enough, the sheep is relieved.
  void NoteKillAt(float distancePct);
  void SetKiller(Enemy* attacker);
  bool IsFadingIn() const { return isFadingIn_; }
  void DoWinAnimation();
  void DoExplosion();
  void FadeIn();
  void PlayClip(const char* clip);

 private:
  bool IsPlaying(const char* clip) const;
  void OnAnimationStopped(const std::string& clip);
  std::vector<eng::SpriteRenderer*> ExplosionSprites() const;
  eng::Sequence ReliefPuff();
  eng::Sequence FadeInSequence();
  eng::Sequence Explosion();
  eng::Sequence Ring(eng::SpriteRenderer* ring);

  Player& sheep_;
  bool pendingRelievedState_ = false;
  bool persistInWinState_ = false;
  bool isFadingIn_ = false;
  eng::Ref<Enemy> killer_;
  std::string lastPlayedClip_;
};

}  // namespace game
