#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/frame/GameStateManager.h"
#include "tests/support/LogCapture.h"

using namespace game;

namespace {
std::vector<std::string>* gCalls = nullptr;

class StateA : public GameStateBase {
 public:
  virtual const char* Tag() const { return "A"; }
  void OnFocusStart() override { Rec("FocusStart"); }
  void OnFocusEnd() override { Rec("FocusEnd"); }
  void OnActiveStart() override { Rec("ActiveStart"); }
  void OnActiveEnd() override { Rec("ActiveEnd"); }
  void Rec(const char* what) { gCalls->push_back(std::string(Tag()) + "." + what); }
};
class StateB : public StateA {
  const char* Tag() const override { return "B"; }
};
class StateC : public StateA {  // registered under no kind of its own
  const char* Tag() const override { return "C"; }
};

struct StateMachineTest : ::testing::Test {
  std::vector<std::string> calls;
  eng::Scene scene;
  GameStateManager* mgr = nullptr;
  GameStateManager::ClassTableScope classes{true};  // only this test's states
  void SetUp() override {
    gCalls = &calls;
    scene.MakeCurrent();
    GameStateManager::RegisterStateClass<StateA>(eGameStateType::MainMenu);
    GameStateManager::RegisterStateClass<StateB>(eGameStateType::Challenge);
    eng::GameObject* g = scene.CreateObject("GameStateManager");
    g->SetActive(false);
    mgr = g->AddBehaviour<GameStateManager>();
  }
  void Start(std::vector<eGameStateType> initial) {
    mgr->initialGameStateStack = std::move(initial);
    mgr->gameObject()->SetActive(true);
    calls.clear();
  }
};
}  // namespace

TEST_F(StateMachineTest, InitialListPushesSecondThenFirstWithFocus) {
  LogCapture log;
  mgr->initialGameStateStack = {eGameStateType::MainMenu, eGameStateType::Challenge, eGameStateType::Title};
  mgr->gameObject()->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.ActiveStart", "A.ActiveStart", "A.FocusStart"}));
  EXPECT_TRUE(log.Contains("GameStateManager:Awake: cannot initialize initial game state type Title because the class "
                           "it maps to is not tagged with the GameStateTypeAttribute."));
  EXPECT_TRUE(log.Contains("GameStateManager:BuildEnumToSystemTypeMap: One or more GameStateBase derived classes are "
                           "missing GameStateTypeAttributes."));
  EXPECT_EQ(GameStateManager::GetFocusedGameStateType(), eGameStateType::MainMenu);
}

TEST_F(StateMachineTest, PushPopAndPushSameKindOrders) {
  Start({eGameStateType::Challenge});
  EXPECT_EQ(GameStateManager::PushGameState(eGameStateType::Challenge), nullptr);  // already focused
  EXPECT_TRUE(calls.empty());
  GameStateManager::PushGameState(eGameStateType::MainMenu);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.FocusEnd", "A.ActiveStart", "A.FocusStart"}));
  calls.clear();
  GameStateManager::PopGameState();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.FocusEnd", "A.ActiveEnd", "B.FocusStart"}));
}

TEST_F(StateMachineTest, PopAllUncoversEachStateAndPopAndPushOntoSameKindPushesNothing) {
  Start({eGameStateType::MainMenu, eGameStateType::Challenge});
  GameStateManager::PopAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.FocusEnd", "A.ActiveEnd", "B.FocusStart", "B.FocusEnd", "B.ActiveEnd"}));
  EXPECT_FALSE(GameStateManager::HasActiveGameStates());
  EXPECT_EQ(GameStateManager::PopGameState(), nullptr);

  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::Challenge),
                                       GameStateManager::CreateGameState(eGameStateType::MainMenu)});
  calls.clear();
  EXPECT_EQ(GameStateManager::PopAndPushGameState(eGameStateType::MainMenu), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.FocusEnd", "B.ActiveEnd", "A.FocusStart"}));
}

TEST_F(StateMachineTest, QueriesSeeDerivedClassesButKindsAreNotInherited) {
  GameStateManager::RegisterStateClass<StateC>(eGameStateType::None);
  Start({eGameStateType::MainMenu, eGameStateType::Challenge});
  EXPECT_TRUE(GameStateManager::IsActive(eGameStateType::Challenge));
  EXPECT_EQ(GameStateManager::GetActiveGameState<StateB>()->GetGameStateType(), eGameStateType::Challenge);
  EXPECT_EQ(GameStateManager::GetActiveGameState<StateA>()->GetGameStateType(), eGameStateType::MainMenu);
  auto* c = mgr->gameObject()->AddBehaviour<StateC>();
  EXPECT_EQ(c->GetGameStateType(), eGameStateType::None);
  LogCapture log;
  EXPECT_EQ(GameStateManager::PushGameState(eGameStateType::Fade), nullptr);
  EXPECT_TRUE(log.Contains("GameStateManager:PushGameState: cannot push game state type Fade"));
  EXPECT_EQ(GameStateManager::GetFocusedGameStateType(), eGameStateType::MainMenu);
}

// A scope puts the registry back as it found it, so one test's stand-in states never
// reach the next test; inside it the latest class registered for a kind is the one built.
TEST_F(StateMachineTest, ARegistryScopeRestoresTheClassesAndTheLatestClassOfAKindWins) {
  {
    GameStateManager::ClassTableScope inner(false);
    GameStateManager::RegisterStateClass<StateC>(eGameStateType::MainMenu);
    Start({eGameStateType::MainMenu});
    EXPECT_NE(GameStateManager::GetActiveGameState<StateC>(), nullptr);
    EXPECT_EQ(GameStateManager::GetFocusedGameStateType(), eGameStateType::MainMenu);
    GameStateManager::PopAll();
    mgr->gameObject()->SetActive(false);
  }
  eng::GameObject* g = scene.CreateObject("Another");
  g->SetActive(false);
  auto* other = g->AddBehaviour<GameStateManager>();
  other->initialGameStateStack = {eGameStateType::MainMenu};
  calls.clear();
  g->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.ActiveStart", "A.FocusStart"}));
  EXPECT_EQ(g->AddBehaviour<StateC>()->GetGameStateType(), eGameStateType::None);
}

// Each scene's manager builds from the classes registered when it was made: a manager made
// later, in another scene under other classes, changes nothing of what the first creates.
TEST_F(StateMachineTest, EachScenesManagerKeepsTheClassesItWasMadeWith) {
  eng::Scene other;
  {
    GameStateManager::ClassTableScope inner(false);
    GameStateManager::RegisterStateClass<StateC>(eGameStateType::MainMenu);
    Start({});  // this scene's manager: MainMenu is StateC
  }
  {
    eng::Scene::Scope running(&other);
    other.CreateObject("GameStateManager")->AddBehaviour<GameStateManager>();  // MainMenu is StateA
  }
  const struct {
    eng::Scene* scene;
    const char* made;
  } cases[] = {{&scene, "C"}, {&other, "A"}, {&scene, "C"}};
  for (const auto& c : cases) {
    eng::Scene::Scope running(c.scene);
    GameStateManager::PopAll();
    auto* made = dynamic_cast<StateA*>(GameStateManager::PushGameState(eGameStateType::MainMenu));
    ASSERT_NE(made, nullptr) << c.made;
    EXPECT_STREQ(made->Tag(), c.made);
  }
}
