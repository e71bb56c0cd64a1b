#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/combat/Entity.h"

namespace eng {
class GameObject;
}

namespace game {

class BloodEffect;
class EnemyData;
class Health;
class Player;
struct WolfTuning;

// What a wolf's template authors, and only that: its effects' templates, sounds, fade and
// knockback curves. `Enemy::Describe` lists exactly these (with the entity's colour).
struct EnemySettings {
  eng::Ref<eng::GameObject> bloodTemplate, boneTemplate, wolfDataTemplate;
  // Sound bank names: bite, death, layered-wolf arrival, jumper arrival.
  std::string biteSource = "bite", deathSource = "wolfdeath", bigWolfSound = "wolfarrive", jumperSound = "wolfarrive";
  eng::Ref<eng::GameObject> megaWolfMark;  // shown only on a mega wolf
  float fadeOutTime = 0.66f;
  float bigWolfSoundTimeLimit = 5;
  eng::Curve normalKnockbackCurve = NormalKnockbackDefault();
  eng::Curve lightningKnockbackCurve = LightningKnockbackDefault();

  // Made once and shared by every wolf made (a clone takes its template's curves anyway).
  static const eng::Curve& NormalKnockbackDefault() {
    static const eng::Curve curve = eng::Curve::WithZeroTangents({{0, 0}, {1, 1}});
    return curve;
  }
  static const eng::Curve& LightningKnockbackDefault() {
    static const eng::Curve curve = eng::Curve::WithZeroTangents({{0, 0}, {0.5f, 0}, {1, 1}});
    return curve;
  }
};

// A wolf: walks (or leaps) in from the right, bites the sheep when in range, carries colour
// layers that beams shoot off one by one, and plays its death before destroying itself.
class Enemy : public Entity, public EnemySettings {
 public:
  enum class eDeathType { Normal = 0, Lightning = 1, Shield = 2 };

  static constexpr float colorPctMin = 0.9f;
  static constexpr float colorPctMax = 0.9f;
  // The wolf's run-time state that the spawner and the items set as they make, slow,
  // layer and hunt it; the rest of its state is private.
  eng::Ref<Health> health;
  float minSpeed = 0, maxSpeed = 0;
  float baseSpeed = 0;
  float speedFactor = 1;
  std::vector<eng::Color> extraColors;
  int extraColorIndex = -1;
  bool isJumper = false;
  bool isMegaWolf = false;
  float deathWait = 0;
  float timeScale = 1;
  eng::Ref<eng::Behaviour> targetedByFairy;  // the fairy effect hunting this wolf, if any

  Enemy();
  static void Describe(eng::FieldTable& f);
  // Its movement and bite sequences, which the spawner stops when the sheep dies.
  const eng::SequenceName<>& MoveSequence() const { return move_; }
  const eng::SequenceName<>& AttackSequence() const { return attack_; }
  void Update() override;
  void OnDestroy() override;

  // --- set-up, in the spawner's order ---
  void SetTarget(Player* target);
  void AddExtraColor(eng::Color c);
  void PlaySoundForSpawn(bool isJumper, bool limitBigWolfSounds);
  // Of the layered wolf's and the jumper's arrival sounds: a long howl, so under the rest of
  // the play, but loud enough to be picked out over the tune and the shots.
  static constexpr float arrivalVolume = 0.6f;
  virtual void BeginMove() { BeginMove(false); }
  virtual void BeginMove(bool jumpIn);

  // --- combat ---
  void SetDeathWait(float seconds) { deathWait = seconds; }
  static float GetColorMatchPercent(eng::Color a, eng::Color b);
  static float CalculateDamageFrom(eng::Color beam, eng::Color wolfColor);
  bool HasNextColor() const { return extraColorIndex + 1 < static_cast<int>(extraColors.size()); }
  int GetNumberOfExtraColors() const { return static_cast<int>(extraColors.size()); }
  void ShootOffTopColor();
  // Whether the wolf was alive.
  bool Kill(eDeathType byDeathType);
  eDeathType GetDeathType() const { return deathType; }
  void Knockback() { Knockback(1); }
  void Knockback(float multiplier);
  void SpawnBloodAndBones() { SpawnBloodAndBones(false); }
  void SpawnBloodAndBones(bool onlyBlood);

  // --- properties ---
  bool isDead() const;
  float speed() const;
  bool IsJumper() const { return isJumper; }
  bool entangled() const { return _entangled; }
  void SetEntangled(bool value);
  bool canBite() const { return _canBite; }
  void SetCanBite(bool value) { _canBite = value; }
  bool IsBiting() const;
  float OwnDeltaTime() const;
  float attackRange() const;

  // --- screen tests (main camera) ---
  bool IsOffscreen() const;
  bool IsMostlyOnScreen() const;
  float GetDistanceToPlayerPctPlayArea() const;

 protected:
  void OnCreation() override;
  virtual eng::Sequence DeathSequence();
  eng::Sequence Move();
  eng::Sequence Attack();
  eng::Sequence KnockbackSequence(float multiplier);
  eng::Sequence ChangeColorTo(eng::Color newTrueColor);
  eng::SequenceName<> move_ = DeclareSequence<&Enemy::Move>("Move");
  eng::SequenceName<> attack_ = DeclareSequence<&Enemy::Attack>("Attack");
  eng::SequenceName<float> knockback_ = DeclareSequence<&Enemy::KnockbackSequence>("Knockback");
  eng::SequenceName<eng::Color> changeColorTo_ = DeclareSequence<&Enemy::ChangeColorTo>("ChangeColorTo");
  void PlayClip(const char* name);
  void PlaySound(const std::string& clipName, float volume = 1);
  bool ClipPlaying(const char* name) const;
  // The scale and world position the drawn sprite has, for blood and bounds.
  eng::Rect SpriteWorldBounds() const;

 private:
  // Found at creation, and what the wolf keeps of its own while it walks, bites and dies.
  eng::Ref<Player> player;
  eng::Ref<eng::GameObject> playerTransform;
  eng::Ref<eng::GameObject> selfTransform;
  eng::Ref<BloodEffect> bloodEffect;
  eng::Ref<eng::SpriteRenderer> shadowSprite;
  float shadowY = 0;
  eng::Ref<EnemyData> _enemyData;
  bool _entangled = false;
  eDeathType deathType = eDeathType::Normal;
  const WolfTuning* tweaks = nullptr;
  bool _canBite = true;
};

}  // namespace game
