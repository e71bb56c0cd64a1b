#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/GameStateBase.h"

namespace game {

// The stack of game states: the top has the focus, every state on it is active. Each
// scene has its own stack; the static calls work on the one of the scene being run.
class GameStateManager : public eng::Behaviour {
 public:
  using Factory = std::function<GameStateBase*(eng::GameObject*)>;

  std::vector<eGameStateType> initialGameStateStack;  // authored; first element on top

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -900; }  // right after the registry
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The registry of kind -> class. Each state class registers its one kind here; the
  // latest registration of a kind is the one a manager builds.
  template <class T>
  static void RegisterStateClass(eGameStateType kind) {
    RegisterFactory(std::type_index(typeid(T)), kind, [](eng::GameObject* g) -> GameStateBase* { return g->AddBehaviour<T>(); });
  }
  // Keeps the registry as it was when made and puts it back when it goes, so whoever
  // registers stand-in states for a while (a test) leaves the registry as it found it.
  // `startEmpty` hides every class registered before it for its lifetime.
  class ClassTableScope {
   public:
    explicit ClassTableScope(bool startEmpty);
    ~ClassTableScope();
    ClassTableScope(const ClassTableScope&) = delete;
    ClassTableScope& operator=(const ClassTableScope&) = delete;

   private:
    std::shared_ptr<void> saved_;
  };
  static void RegisterFactory(std::type_index type, eGameStateType kind, Factory factory);
  static eGameStateType DeclaredTypeOf(const GameStateBase& state);

  static GameStateBase* PushGameState(eGameStateType kind);
  static void PushGameState(GameStateBase* state);
  static void PushGameStateList(std::vector<GameStateBase*> states);
  static GameStateBase* PopGameState();
  static void PopAll();
  static GameStateBase* PopAndPushGameState(eGameStateType kind);
  static GameStateBase* GetFocusedGameState();
  static eGameStateType GetFocusedGameStateType();
  static bool HasActiveGameStates();
  static bool IsActive(eGameStateType kind);
  static GameStateBase* GetActiveGameState(eGameStateType kind);
  template <class T>
  static T* GetActiveGameState() {
    const auto& states = Stack();
    for (auto it = states.rbegin(); it != states.rend(); ++it)
      if (auto* t = dynamic_cast<T*>(it->get())) return t;
    return nullptr;
  }
  // True when the kind has a registered class; logs the failed match otherwise.
  static bool GetTypeFromEnum(eGameStateType kind);
  // Creates a state of the kind's class on the manager's object without pushing it.
  static GameStateBase* CreateGameState(eGameStateType kind);
  // The manager and the stack of the scene being run (none and empty without one).
  static GameStateManager* Instance();
  static const std::vector<eng::Ref<GameStateBase>>& Stack();

 private:
  void BuildEnumToSystemTypeMap();  // into its scene's
  struct Shared;  // what the scene keeps: its stack and its manager
  static Shared& Here();
  // The stack as the frame's update found it (a state may push or pop others), kept
  // between frames so the copy allocates nothing.
  std::vector<eng::Ref<GameStateBase>> updateSnapshot_;
};

}  // namespace game
