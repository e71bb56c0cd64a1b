#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteAnimation.h"

namespace eng {

// Keyframed movement of an object relative to its rest pose: an offset to the local
// position, degrees added to the rotation, a factor on the scale.
struct ObjectClip {
  enum class Interpolation { Linear, Smooth };
  struct Key {
    float time = 0;
    Vec2 position{0, 0};
    float rotation = 0;
    Vec2 scale{1, 1};
  };
  std::string name;
  std::string target;  // child path below the animation's object ("Sprite", "Body/Head"); empty: itself
  WrapMode wrap = WrapMode::Once;
  Interpolation interpolation = Interpolation::Linear;
  bool hasPosition = false, hasRotation = false, hasScale = false;
  std::vector<Key> keys;  // increasing time

  float Length() const { return keys.empty() ? 0 : keys.back().time; }
  Key Evaluate(float t) const;
};

// Plays transform clips by name (a leap in, a bob, a wobble).
class ObjectAnimation : public Behaviour {
 public:
  std::vector<ObjectClip> clips;
  std::string defaultClip;
  bool playOnAwake = false;
  float timeScale = 1;
  bool useRealTime = false;

  std::vector<std::function<void(ObjectAnimation&)>> OnStopped;  // a Once clip reached its end

  static void Describe(FieldTable& f);
  // JSON: [{"name": "Leap", "target": "Sprite", "wrap": "Once", "interpolation": "Smooth",
  //         "keys": [{"time": 0, "position": [600, 0], "rotation": 0, "scale": [1, 1]}, ...]}]
  // A channel (position, rotation, scale) is animated when every key gives it.
  static bool ParseClips(const nlohmann::json& j, std::vector<ObjectClip>& out, std::string& error);

  void AddClip(const ObjectClip& clip);
  const ObjectClip* FindClip(const std::string& name) const;
  bool Play(const std::string& name, float startTime = 0);
  void Stop();  // leaves the object where it is
  bool IsPlaying() const { return current_ >= 0; }
  bool IsPlaying(const std::string& name) const;
  std::string CurrentClipName() const { return current_ >= 0 ? clips[current_].name : std::string(); }
  float NormalizedTime() const;
  void Advance(float seconds);

  void Start() override;
  void LateUpdate() override;

 private:
  struct Rest {
    Ref<GameObject> object;
    Vec3 position;
    float rotation;
    Vec3 scale;
  };
  GameObject* TargetOf(const ObjectClip& clip) const;
  Rest* RestOf(GameObject* target);
  void Apply();

  std::vector<Rest> rests_;  // the pose each target had when first animated
  int current_ = -1;
  float time_ = 0;
  int64_t playedOnFrame_ = -1;
  int serial_ = 0;
};

}  // namespace eng
