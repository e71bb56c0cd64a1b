#pragma once
#include <string>

namespace game {

// Base of the authored tuning asset. Loading the asset enables it, and an enabled asset
// registers itself as the instance.
class Tweakables {
 public:
  virtual ~Tweakables();
  static inline const std::string fileName = "Tweakables";
  static inline const std::string directory = "/Prefabs/Resources/";
  static inline const std::string filePath = directory + fileName + ".asset";

  // The registered asset, loaded by the resource name "Tweakables" on first demand.
  static Tweakables* Instance();
  void OnEnable();  // registers this asset
  static void ResetInstance() { mInstance = nullptr; }

 protected:
  static inline Tweakables* mInstance = nullptr;
};

}  // namespace game
