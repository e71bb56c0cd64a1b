#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class SpriteRenderer;
class SpriteAnimation;
class ObjectAnimation;
}  // namespace eng

namespace game {

// Base of every coloured actor. The true colour is what the rules compare; the sprite is
// drawn in the palette's render colour for it.
class Entity : public eng::Behaviour {
 public:
  using ColorChanged = std::function<void(eng::Color previousSpriteColor, eng::Color newSpriteColor,
                                          eng::Color previousTrueColor, eng::Color newTrueColor)>;

  eng::Ref<eng::SpriteRenderer> sprite;
  eng::Ref<eng::SpriteAnimation> spriteAnimation;
  eng::Ref<eng::ObjectAnimation> animationCached;
  eng::Color trueColor{1, 1, 1, 1};

  static void Describe(eng::FieldTable& f);
  void Awake() override { OnCreation(); }

  eng::Color TrueColor() const { return trueColor; }
  void SetTrueColor(eng::Color v);
  eng::Color SpriteColor() const;
  void SetSpriteColor(eng::Color c);
  // Position plus the centre of the sprite's bounds; the bare position without a sprite.
  eng::Vec3 center() const;

  // Subscribers are called in the order they came; the token takes one out again.
  int SubscribeOnColorChanged(ColorChanged callback);
  void UnsubscribeOnColorChanged(int token);
  bool HasColorChangedSubscribers() const { return !onColorChanged_.empty(); }

  virtual void InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor,
                                    eng::Color previousTrueColor, eng::Color newTrueColor);

  // Squared distance over r, g, b and a: the rules call colours equal below 1e-10.
  static float ColorDistanceSq(eng::Color a, eng::Color b);
  static bool SameColor(eng::Color a, eng::Color b) { return ColorDistanceSq(a, b) < 1e-10f; }

 protected:
  // The creation step: finds the sprite (one beside the sprite animation first) and the
  // animations.
  virtual void OnCreation();
  void NotifyColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                          eng::Color newTrueColor);

 private:
  std::vector<std::pair<int, ColorChanged>> onColorChanged_;
  int nextToken_ = 1;
};

}  // namespace game
