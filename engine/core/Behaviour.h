#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {

class GameObject;
class Scene;
class FieldTable;

// The kinds of behaviour the frame asks for every frame. The scene keeps, for each kind, the
// list of its enabled behaviours (OnEnable ran, OnDisable has not yet) in scene order, so
// the frame never walks the tree to find them.
enum class BehaviourKind : uint8_t { Camera, Renderer, Collider2D, UICamera, UICollider, UIPanel, Count, None = 0xff };

// A component on a scene object. The lifecycle callbacks are called by the scene:
// Awake once when first active, OnEnable/OnDisable with activation, Start before the
// first Update, Update and LateUpdate every frame, OnDestroy once at removal.
class Behaviour : public Object {
 public:
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Lower runs earlier: creation steps and updates go in this order, then in scene order.
  virtual int ExecutionOrder() const { return 0; }
  // The registered type name (set by the type registry when created by name).
  const std::string& TypeName() const { return typeName_; }

  GameObject* gameObject() const { return gameObject_; }
  Scene* scene() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Sets the flag without callbacks: for loaders building a tree before it wakes.
  void SetEnabledSilently(bool enabled) { enabled_ = enabled; }
  bool isActiveAndEnabled() const;

  BehaviourKind kind() const { return kind_; }

  // --- timed sequences --------------------------------------------------------
  SequenceHandle StartSequence(Sequence&& sequence);
  SequenceHandle StartSequence(const std::string& name, const std::any& argument = {});
  void StopSequence(const std::string& name);  // only those started by that name
  void StopAllSequences();

 protected:
  Behaviour() = default;
  // For the bases of a listed kind (Camera, Renderer, ...).
  explicit Behaviour(BehaviourKind kind) : kind_(kind) {}

  using SequenceFactory = std::function<Sequence(const std::any&)>;
  // Declares a sequence that can be started by name.
  void DeclareSequence(const std::string& name, SequenceFactory factory);

 private:
  friend class GameObject;
  friend class Scene;
  friend class TypeRegistry;
  friend class SequenceScheduler;
  // OnEnable ran (true) or OnDisable did (false): the scene's list of this kind follows.
  void SetEnableCalled(bool called);
  GameObject* gameObject_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;     // removal pending or done
  BehaviourKind kind_ = BehaviourKind::None;
  uint32_t listSlot_ = UINT32_MAX;  // where it sits in the scene's list of its kind
  uint32_t treeOrder_ = 0;          // its place in a walk of the scene, numbered by the scene
  std::unordered_map<std::string, SequenceFactory> namedSequences_;
  // This behaviour's own sequences, so stopping them never scans every sequence running.
  std::vector<std::weak_ptr<SequenceState>> sequences_;
  size_t sequencesAfterSweep_ = 0;
};

}  // namespace eng
