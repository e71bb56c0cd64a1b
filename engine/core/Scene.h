#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace eng {

// State an engine module keeps per scene that the core knows nothing of (the UI's touch
// routing): one slot per kind, made on first use, gone with the scene.
struct SceneState {
  virtual ~SceneState() = default;
};
enum class SceneSlot { UIRouting, UIAssets, Drawing, Count };

// Owns its world: every scene object, the behaviour lifecycle, the frame clock, the input
// of the frame, the running sequences, the screen its cameras draw to and the state of
// the modules above it. Two scenes live side by side; the one being run is the current
// one, which the game's shared reads (Time, Input) go to. One frame is:
// Update(), AdvanceSequences(), LateUpdate(), drawing, EndOfFrame().
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene being run on this thread: the one made current, and while a scene runs a
  // frame phase (or loads), that scene.
  static Scene* Current();
  void MakeCurrent();
  // Makes a scene current for a while and puts the previous one back.
  class Scope {
   public:
    explicit Scope(Scene* scene);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Scene* previous_;
  };

  Clock& time() { return clock_; }
  const Clock& time() const { return clock_; }
  InputState& input() { return input_; }
  SequenceScheduler& sequences() { return sequences_; }
  // The screen this scene's cameras draw to, in pixels: set by the frame before drawing.
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // Screen pixels per CSS pixel: 1 unless the backend says otherwise (a phone's page).
  float pixelsPerCss() const { return pixelsPerCss_; }
  void SetPixelsPerCss(float ratio) { pixelsPerCss_ = ratio > 0 ? ratio : 1; }
  SceneState* state(SceneSlot slot) const { return slots_[static_cast<int>(slot)].get(); }
  void SetState(SceneSlot slot, std::unique_ptr<SceneState> state) { slots_[static_cast<int>(slot)] = std::move(state); }
  // The same for code above the engine (the game's registry, its state stack), one of each
  // type T, made on first use. The address of a per-type constant names the type.
  template <class T>
  T& State() {
    static_assert(std::is_base_of_v<SceneState, T>);
    if (SceneState* s = FindKeyed(&kStateKey<T>)) return *static_cast<T*>(s);
    auto made = std::make_unique<T>();
    T& ref = *made;
    keyed_.emplace_back(&kStateKey<T>, std::move(made));
    return ref;
  }
  // The current scene's T. Without a scene, a blank T that keeps nothing between calls.
  template <class T>
  static T& CurrentState() {
    if (Scene* s = Current()) return s->State<T>();
    static thread_local T blank;
    blank = T{};
    return blank;
  }

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object and its subtree leave together.
  void Destroy(GameObject* object);
  void Destroy(Behaviour* behaviour);
  // At once, with callbacks (a refused load, teardown).
  void DestroyImmediate(GameObject* object);
  // Takes a copy Instantiate made out of play at once, as far as anyone can tell as if it were
  // destroyed: its behaviours are switched off (OnDisable; OnDestroy is not called), every
  // reference to it or its parts reads as empty and it leaves the tree. Its memory is kept:
  // from the next frame Instantiate of the same original hands it out again, with the
  // original's fields, woken as a new copy is (so Awake must also set back what a run
  // changed). Lets effects made by the thousand in a frame cost no building. A copy whose
  // shape no longer matches its original (a child or behaviour added or gone) is destroyed.
  void Park(GameObject* copy);
  // For Instantiate: a parked copy of original back in the tree under parent (a root
  // without), its behaviours listed to wake as if just attached; null when none is ready.
  // Called inside a load, which wakes it.
  GameObject* TakeParked(const GameObject* original, GameObject* parent);

  // While loading, attached behaviours wait: Wake() then runs their creation steps
  // in execution order (so a registry behaviour can come first).
  void BeginLoad() { ++loadDepth_; }
  void EndLoad(const std::vector<GameObject*>& loadedRoots);
  void EndLoad(GameObject* const* loadedRoots, size_t count);

  // A template lives outside the tree: never active, never updated, only copied.
  void MarkTemplate(GameObject* object);

  // --- the frame ---
  void Update();
  void AdvanceSequences();
  void LateUpdate();
  void EndOfFrame();
  // A whole frame of these, in order, is eng::RunFrame (engine/core/Frame.h).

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
  // The enabled behaviours of a kind in scene order: the order a walk of the tree meets them
  // (roots in order, each object before its children, children in order, an object's
  // behaviours in the order they were added), which is the order drawing, hit tests and
  // their ties have always followed. Kept as behaviours are enabled and disabled; put in
  // order when asked. The list is the scene's own: enabling or disabling one of the kind
  // while going through it changes it, so copy it first where that can happen.
  const std::vector<Behaviour*>& Enabled(BehaviourKind kind) const;
  size_t ObjectCount() const { return objects_.size(); }
  size_t BehaviourCount() const { return behaviours_.size() + pendingBehaviours_.size(); }
  // Every behaviour that takes part in the frame, in update order.
  const std::vector<Behaviour*>& UpdateOrder() const { return behaviours_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  static bool Runs(const Behaviour* b);
  void RefreshPhases();
  void List(Behaviour* b);
  void Unlist(Behaviour* b);
  void Enlist(Behaviour* b);
  void TreeChanged(bool moved) const {
    orderStale_ = true;
    if (moved) ++orderGeneration_;
  }
  void Renumber() const;
  void AddRoot(GameObject* g) { roots_.push_back(g); }
  void RemoveRoot(GameObject* g);
  void OnBehaviourAttached(Behaviour* b);
  void OnActivationChanged(const recycle::Vector<Ref<GameObject>>& nodes, bool becameActive);
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  void MergePending();
  void Retag(const std::string& from, const std::string& to);
  void DestroyNow(GameObject* object);
  void PurgeDestroyed();
  void RemoveBehaviourNow(Behaviour* b);
  SceneState* FindKeyed(const void* key) const;
  template <class T>
  static constexpr char kStateKey = 0;

  // Declared first: the objects and their sequences go before the clock they read.
  Clock clock_;
  InputState input_;
  Vec2 screenSize_{1280, 720};
  float pixelsPerCss_ = 1;
  std::unique_ptr<SceneState> slots_[static_cast<int>(SceneSlot::Count)];
  std::vector<std::pair<const void*, std::unique_ptr<SceneState>>> keyed_;
  // Per kind: the enabled behaviours; a disabled one leaves a hole (filled in when the list
  // is next asked for), a newly enabled one goes at the end (merged into place then).
  // Declared before the objects: a behaviour freed with its object finds its list there.
  struct KindList {
    std::vector<Behaviour*> items;
    size_t sorted = 0;  // items before this are in scene order
    bool holes = false;
    uint64_t generation = 0;  // the numbering they were sorted by
  };
  mutable KindList kinds_[static_cast<int>(BehaviourKind::Count)];
  // Behaviours carry their place in a walk of the scene (Renumber). Adding objects or
  // behaviours only inserts new places, so what was in order stays in order; moving a
  // subtree under another parent can reorder anything, and bumps the generation.
  mutable bool orderStale_ = true;
  mutable uint64_t orderGeneration_ = 1;
  SequenceScheduler sequences_{clock_};
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> templates_;
  std::vector<Behaviour*> behaviours_;         // sorted by ExecutionOrder, stable
  // What Update and LateUpdate go through: behaviours_ less those whose class leaves that
  // callback empty (but not yet started ones, for Start), in the same order. Made again
  // before a phase whenever behaviours_ changed: every change to it sets phasesStale_.
  std::vector<Behaviour*> updating_, lateUpdating_;
  bool phasesStale_ = true;
  recycle::Vector<Behaviour*> pendingBehaviours_;  // attached during a frame phase
  std::vector<std::unique_ptr<Behaviour>> graveyard_;  // destroyed, freed at the next purge
  // Parked copies by original: those parked this frame wait for the end-of-frame purge to
  // take their behaviours out of the lists, then are ready.
  struct Shelf {
    Ref<GameObject> original;
    std::vector<GameObject*> ready, settling;
  };
  std::vector<Shelf> shelves_;
  recycle::Vector<Ref<GameObject>> destroyQueue_;
  recycle::Vector<Ref<Behaviour>> destroyBehaviourQueue_;
  // How many live objects carry each tag: a search for a tag nobody has (the blood of
  // every wolf asks for the ground) answers at once instead of walking the scene.
  std::unordered_map<std::string, int> tagCounts_;
  int loadDepth_ = 0;
  bool inPhase_ = false;
  bool purgeDue_ = false;  // something was destroyed since the lists were last compacted
};

}  // namespace eng
