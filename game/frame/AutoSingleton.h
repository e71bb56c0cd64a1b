#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

// Base of behaviours of which there is exactly one, made on first demand.
// T provides `static const char* ClassName()` for the object it creates.
template <class T>
class AutoSingleton : public eng::Behaviour {
 public:
  virtual bool ShouldBeMarkedAsDontDestroyOnLoad() { return true; }
  virtual void OnEstablishInstance() {}

  // The one of the scene being run.
  static T* GetInstance() {
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) return nullptr;  // not running
    eng::Ref<T>& instance = scene->State<Single>().instance;
    if (T* t = instance.get()) return t;
    T* found = scene->FindBehaviour<T>();
    if (!found) found = scene->CreateObject(T::ClassName())->template AddBehaviour<T>();
    instance = eng::Ref<T>(found);
    found->OnEstablishInstance();
    // One scene lives for the whole program, so surviving a scene change is just
    // staying at the top of the tree.
    if (found->ShouldBeMarkedAsDontDestroyOnLoad()) found->gameObject()->SetParent(nullptr, true);
    return found;
  }
  static bool HasInstance() {
    eng::Scene* scene = eng::Scene::Current();
    return scene && scene->State<Single>().instance;
  }

 private:
  struct Single : eng::SceneState {
    eng::Ref<T> instance;
  };
};

}  // namespace game
