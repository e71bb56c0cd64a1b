#pragma once
#include <memory>
#include <string>

namespace eng {
class Scene;
}

namespace game {

// Base of the authored tuning asset. Loading the asset enables it, and an enabled asset
// registers itself as the instance of the scene being run.
class Tweakables {
 public:
  virtual ~Tweakables();
  static inline const std::string fileName = "Tweakables";
  static inline const std::string directory = "/Prefabs/Resources/";
  static inline const std::string filePath = directory + fileName + ".asset";

  // The scene's registered asset, loaded by the resource name "Tweakables" on first demand.
  // Without a scene, the resource itself.
  static Tweakables* Instance();
  void OnEnable();  // registers this asset with the scene being run
  static void ResetInstance();
  // Gives `scene` this asset (kept alive with the scene): the tuning of its own data.
  static void Use(eng::Scene& scene, std::shared_ptr<Tweakables> asset);
};

}  // namespace game
