#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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

// A named sequence as its owner declared it: what the owner starts and stops it by. It
// belongs to the one behaviour that declared it; given to another, it starts and stops
// nothing and says so in the log.
class SequenceNameBase {
 public:
  bool declared() const { return owner_ != nullptr; }

 protected:
  SequenceNameBase() = default;
  SequenceNameBase(const Behaviour* owner, int32_t index) : owner_(owner), index_(index) {}

 private:
  friend class Behaviour;
  const Behaviour* owner_ = nullptr;  // compared only, never followed
  int32_t index_ = -1;                // in the owner's declarations
};

// Arg is the type of the one argument the sequence is started with (void: none), so a
// start with a wrong argument does not compile.
template <class Arg = void>
class SequenceName : public SequenceNameBase {
 public:
  SequenceName() = default;

 private:
  friend class Behaviour;
  using SequenceNameBase::SequenceNameBase;
};

namespace detail {
template <class M>
struct SequenceMethod;
template <class T>
struct SequenceMethod<Sequence (T::*)()> {
  using Owner = T;
  using Arg = void;
};
template <class T, class A>
struct SequenceMethod<Sequence (T::*)(A)> {
  using Owner = T;
  using Arg = A;
  // The coroutine keeps its parameters across waits: a reference would outlive the start call.
  static_assert(!std::is_reference_v<A>, "a named sequence takes its argument by value");
};
}  // namespace detail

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
  const std::string& TypeName() const;

  GameObject* gameObject() const { return gameObject_; }
  Scene* scene() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Sets the flag without callbacks: for loaders building a tree before it wakes.
  void SetEnabledSilently(bool enabled) { enabled_ = enabled; }
  bool isActiveAndEnabled() const;
  // OnEnable ran and OnDisable has not yet: what the scene's kept lists hold.
  bool enableCalled() const { return enableCalled_; }

  BehaviourKind kind() const { return kind_; }

  // --- timed sequences --------------------------------------------------------
  SequenceHandle StartSequence(Sequence&& sequence);
  // Starts a declared sequence; its first step runs inside the call.
  SequenceHandle StartSequence(const SequenceName<void>& name) { return StartNamed(name, nullptr); }
  template <class Arg>
  SequenceHandle StartSequence(const SequenceName<Arg>& name, std::type_identity_t<Arg> argument) {
    return StartNamed(name, &argument);
  }
  // Stops every running sequence of this behaviour started by that name; those started from
  // an object are not affected.
  void StopSequence(const SequenceNameBase& name);
  // The same by the name's text, for callers that only know the text.
  void StopSequence(std::string_view name);
  // Starts by the name's text, checked when called: an unknown name or an argument of another
  // type than declared is logged and starts nothing.
  SequenceHandle StartSequenceByName(std::string_view name) { return StartByName(name, nullptr, typeid(void)); }
  template <class Arg>
  SequenceHandle StartSequenceByName(std::string_view name, const Arg& argument) {
    return StartByName(name, &argument, typeid(Arg));
  }
  void StopAllSequences();

 protected:
  Behaviour() = default;
  // For the bases of a listed kind (Camera, Renderer, ...).
  explicit Behaviour(BehaviourKind kind) : kind_(kind) {}

  // Declares a member sequence of this behaviour's class that can be started by name:
  //   eng::SequenceName<> fade_ = DeclareSequence<&FadeController::FadeSequence>("Fade");
  // The sequence is built on this behaviour when started, so nothing holds on to `this`
  // in between; its steps run only while this behaviour lives (its sequences stop with it).
  template <auto Method>
  SequenceName<typename detail::SequenceMethod<decltype(Method)>::Arg> DeclareSequence(std::string name) {
    using M = detail::SequenceMethod<decltype(Method)>;
    static_assert(std::is_base_of_v<Behaviour, typename M::Owner>);
    return {this, Declare(std::move(name), typeid(typename M::Arg), &Make<Method>)};
  }

 private:
  // Builds the sequence on its owner with the argument (null for none).
  using SequenceMaker = Sequence (*)(Behaviour& owner, const void* argument);
  template <auto Method>
  static Sequence Make(Behaviour& owner, const void* argument) {
    using M = detail::SequenceMethod<decltype(Method)>;
    auto& self = static_cast<typename M::Owner&>(owner);
    if constexpr (std::is_void_v<typename M::Arg>)
      return (self.*Method)();
    else
      return (self.*Method)(*static_cast<const typename M::Arg*>(argument));
  }
  struct DeclaredSequence {
    std::string name;
    const std::type_info* argument;
    SequenceMaker make;
  };
  int32_t Declare(std::string name, const std::type_info& argument, SequenceMaker make);
  SequenceHandle StartNamed(const SequenceNameBase& name, const void* argument);
  SequenceHandle StartByName(std::string_view name, const void* argument, const std::type_info& type);
  SequenceHandle StartDeclared(int32_t index, const void* argument);
  bool Owns(const SequenceNameBase& name, const char* operation) const;
  std::string Who() const;  // for messages

  friend class GameObject;
  friend class Scene;
  friend class TypeRegistry;
  friend class SequenceScheduler;
  // OnEnable ran (true) or OnDisable did (false): the scene's list of this kind follows.
  void SetEnableCalled(bool called);
  GameObject* gameObject_ = nullptr;
  const std::string* typeName_ = nullptr;  // the registry's own name (kept as long as the program)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;     // removal pending or done
  bool parked_ = false;        // kept aside with its object (Scene::Park), out of the frame
  BehaviourKind kind_ = BehaviourKind::None;
  uint32_t listSlot_ = UINT32_MAX;  // where it sits in the scene's list of its kind
  uint32_t treeOrder_ = 0;          // its place in a walk of the scene, numbered by the scene
  recycle::Vector<DeclaredSequence> declaredSequences_;
  // This behaviour's own sequences, so stopping them never scans every sequence running.
  std::vector<std::weak_ptr<SequenceState>, recycle::Allocator<std::weak_ptr<SequenceState>>> sequences_;
  size_t sequencesAfterSweep_ = 0;
};

}  // namespace eng
