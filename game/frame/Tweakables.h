#pragma once
namespace eng {
class Scene;
}

namespace game {

// Base of the authored tuning asset. Each scene is handed the tuning of its own data.
class Tweakables {
 public:
  virtual ~Tweakables();
  // The tuning of the scene being run; nullptr without a scene or before it was given one.
  static Tweakables* Instance();
  // Gives `scene` this asset; its owner keeps it alive for as long as the scene runs on it.
  static void Use(eng::Scene& scene, Tweakables* asset);
};

}  // namespace game
