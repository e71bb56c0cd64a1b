#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

// Owns every scene object and runs the behaviour lifecycle. One frame is:
// Update(), SequenceScheduler::AdvanceWaiting(), LateUpdate(), drawing, EndOfFrame().
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Current() { return current_; }
  void MakeCurrent() { current_ = this; }

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object and its subtree leave together.
  void Destroy(GameObject* object);
  void Destroy(Behaviour* behaviour);
  // At once, with callbacks (a refused load, teardown).
  void DestroyImmediate(GameObject* object);

  // While loading, attached behaviours wait: Wake() then runs their creation steps
  // in execution order (so a registry behaviour can come first).
  void BeginLoad() { ++loadDepth_; }
  void EndLoad(const std::vector<GameObject*>& loadedRoots);

  // A template lives outside the tree: never active, never updated, only copied.
  void MarkTemplate(GameObject* object);

  // --- the frame ---
  void Update();
  void AdvanceSequences();
  void LateUpdate();
  void EndOfFrame();
  // Runs one whole frame without drawing (tests and headless tools).
  void StepFrame(double realSeconds);

  // --- finding ---
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* Find(const std::string& path) const;  // "/Root/Child"
  GameObject* FindByName(const std::string& name, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  template <class T>
  T* FindBehaviour(bool includeInactive = false) const {
    for (auto* r : roots_)
      if (auto* t = r->GetBehaviourInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindBehaviours(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* r : roots_) {
      auto part = r->GetBehavioursInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  size_t ObjectCount() const { return objects_.size(); }
  size_t BehaviourCount() const { return behaviours_.size() + pendingBehaviours_.size(); }
  // Every behaviour that takes part in the frame, in update order.
  const std::vector<Behaviour*>& UpdateOrder() const { return behaviours_; }

 private:
  friend class GameObject;
  void AddRoot(GameObject* g) { roots_.push_back(g); }
  void RemoveRoot(GameObject* g);
  void OnBehaviourAttached(Behaviour* b);
  void OnActivationChanged(const std::vector<Ref<GameObject>>& nodes, bool becameActive);
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  void MergePending();
  void DestroyNow(GameObject* object);
  void PurgeDestroyed();
  void RemoveBehaviourNow(Behaviour* b);

  static inline Scene* current_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> templates_;
  std::vector<Behaviour*> behaviours_;         // sorted by ExecutionOrder, stable
  std::vector<Behaviour*> pendingBehaviours_;  // attached during a frame phase
  std::vector<std::unique_ptr<Behaviour>> graveyard_;  // destroyed, freed at the next purge
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Behaviour>> destroyBehaviourQueue_;
  int loadDepth_ = 0;
  bool inPhase_ = false;
};

}  // namespace eng
