#include "game/frame/GameStateManager.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

namespace {
struct Registered {
  std::type_index type;
  eGameStateType kind;
  GameStateManager::Factory factory;
};
// Every state class and the one kind it declares, in the order they were registered.
std::vector<Registered>& ClassTable() {
  static std::vector<Registered> t;
  return t;
}
const Registered* FindClass(std::type_index type) {
  for (auto& r : ClassTable())
    if (r.type == type) return &r;
  return nullptr;
}
bool ParseKinds(const nlohmann::json& j, std::vector<eGameStateType>& out, std::string& err) {
  if (!j.is_array()) {
    err = "expected a list of game state kinds";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    eGameStateType t;
    if (!j[i].is_string() || !GameStateTypeFromString(j[i].get<std::string>(), t)) {
      err = "entry " + std::to_string(i) + ": expected a game state kind such as \"Title\"";
      return false;
    }
    out.push_back(t);
  }
  return true;
}
}  // namespace

void GameStateManager::Describe(eng::FieldTable& f) {
  f.Custom("initialGameStateStack", &GameStateManager::initialGameStateStack, &ParseKinds);
}

void GameStateManager::RegisterFactory(std::type_index type, eGameStateType kind, Factory factory) {
  auto& t = ClassTable();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Registered& r) { return r.type == type; }), t.end());
  t.push_back(Registered{type, kind, std::move(factory)});
}

GameStateManager::ClassTableScope::ClassTableScope(bool startEmpty)
    : saved_(std::make_shared<std::vector<Registered>>(ClassTable())) {
  if (startEmpty) ClassTable().clear();
}

GameStateManager::ClassTableScope::~ClassTableScope() {
  ClassTable() = std::move(*std::static_pointer_cast<std::vector<Registered>>(saved_));
}

eGameStateType GameStateManager::DeclaredTypeOf(const GameStateBase& state) {
  const Registered* r = FindClass(std::type_index(typeid(state)));
  return r ? r->kind : eGameStateType::None;
}

eGameStateType GameStateBase::GetGameStateType() const { return GameStateManager::DeclaredTypeOf(*this); }

// The stack of the scene being run, and its manager.
struct GameStateManager::Shared : eng::SceneState {
  std::vector<eng::Ref<GameStateBase>> gameStates;  // back() is the top
  eng::Ref<GameStateManager> instance;
  // enumToSystemTypeMap: kind -> class, built at the manager's creation from the classes
  // registered then, so a manager made later under other classes changes nothing here.
  std::map<eGameStateType, Factory> kinds;
};

GameStateManager::Shared& GameStateManager::Here() { return eng::Scene::CurrentState<Shared>(); }
GameStateManager* GameStateManager::Instance() { return Here().instance.get(); }
const std::vector<eng::Ref<GameStateBase>>& GameStateManager::Stack() { return Here().gameStates; }

void GameStateManager::BuildEnumToSystemTypeMap() {
  auto& map = scene()->State<Shared>().kinds;
  map.clear();
  for (auto& reg : ClassTable())  // a later registration of a kind replaces an earlier one
    if (reg.kind != eGameStateType::None) map.insert_or_assign(reg.kind, reg.factory);
  int kinds = 0;
  AllGameStateTypes(kinds);
  if (static_cast<int>(map.size()) != kinds)
    eng::Log::Error(
        "GameStateManager:BuildEnumToSystemTypeMap: One or more GameStateBase derived classes are missing "
        "GameStateTypeAttributes.");
}

void GameStateManager::Awake() {
  auto& gameStates = scene()->State<Shared>().gameStates;
  auto& instance = scene()->State<Shared>().instance;
  instance = this;
  gameStates.clear();
  gameStates.reserve(4);
  BuildEnumToSystemTypeMap();
  std::vector<GameStateBase*> list;
  for (auto kind : initialGameStateStack) {
    if (!scene()->State<Shared>().kinds.count(kind)) {
      eng::Log::Error(std::string("GameStateManager:Awake: cannot initialize initial game state type ") + ToString(kind) +
                      " because the class it maps to is not tagged with the GameStateTypeAttribute.");
      continue;
    }
    list.push_back(CreateGameState(kind));
  }
  PushGameStateList(list);
}

void GameStateManager::OnDestroy() {
  auto& gameStates = scene()->State<Shared>().gameStates;
  auto& instance = scene()->State<Shared>().instance;
  if (instance.get() == this) {
    instance.reset();
    gameStates.clear();
  }
}

void GameStateManager::Update() {
  auto& gameStates = scene()->State<Shared>().gameStates;
  // Active updates from the top down, then the focus update of the top.
  updateSnapshot_.assign(gameStates.begin(), gameStates.end());
  for (auto it = updateSnapshot_.rbegin(); it != updateSnapshot_.rend(); ++it)
    if (GameStateBase* s = it->get()) s->OnActiveUpdate();
  updateSnapshot_.clear();
  if (GameStateBase* top = GetFocusedGameState()) top->OnFocusUpdate();
}

bool GameStateManager::GetTypeFromEnum(eGameStateType kind) {
  if (Here().kinds.count(kind)) return true;
  eng::Log::Error(std::string("GameStateManager:GetTypeFromEnum: no GameStateBase class matches the game state type ") +
                  ToString(kind) + "!");
  return false;
}

GameStateBase* GameStateManager::CreateGameState(eGameStateType kind) {
  auto& instance = Here().instance;
  const auto& kinds = Here().kinds;
  auto it = kinds.find(kind);
  if (it == kinds.end() || !instance) return nullptr;
  return it->second(instance->gameObject());  // its creation step runs here
}

GameStateBase* GameStateManager::PushGameState(eGameStateType kind) {
  if (!Here().kinds.count(kind)) {
    eng::Log::Error(std::string("GameStateManager:PushGameState: cannot push game state type ") + ToString(kind) +
                    " because the class it maps to is not tagged with the GameStateTypeAttribute.");
    return nullptr;
  }
  if (kind == GetFocusedGameStateType()) return nullptr;
  GameStateBase* state = CreateGameState(kind);
  PushGameState(state);
  return state;
}

void GameStateManager::PushGameState(GameStateBase* state) {
  auto& gameStates = Here().gameStates;
  if (!state) return;
  if (GameStateBase* top = GetFocusedGameState()) top->OnFocusEnd();
  gameStates.emplace_back(state);
  state->OnActiveStart();
  state->OnFocusStart();
}

void GameStateManager::PushGameStateList(std::vector<GameStateBase*> states) {
  auto& gameStates = Here().gameStates;
  if (GameStateBase* top = GetFocusedGameState()) top->OnFocusEnd();
  std::reverse(states.begin(), states.end());
  for (size_t i = 0; i < states.size(); ++i) {
    GameStateBase* s = states[i];
    if (!s) continue;
    gameStates.emplace_back(s);
    s->OnActiveStart();
    if (i + 1 == states.size()) s->OnFocusStart();
  }
}

GameStateBase* GameStateManager::PopGameState() {
  auto& gameStates = Here().gameStates;
  if (gameStates.empty()) return nullptr;
  eng::Ref<GameStateBase> ref = gameStates.back();
  gameStates.pop_back();
  GameStateBase* state = ref.get();
  if (state) {
    state->OnFocusEnd();
    state->OnActiveEnd();
    if (eng::Scene* sc = state->scene()) sc->Destroy(state);
  }
  if (GameStateBase* top = GetFocusedGameState()) top->OnFocusStart();
  return state;
}

void GameStateManager::PopAll() {
  auto& gameStates = Here().gameStates;
  while (!gameStates.empty()) PopGameState();
}

GameStateBase* GameStateManager::PopAndPushGameState(eGameStateType kind) {
  PopGameState();
  return PushGameState(kind);
}

GameStateBase* GameStateManager::GetFocusedGameState() {
  auto& gameStates = Here().gameStates;
  // A state destroyed from outside leaves the stack quietly.
  while (!gameStates.empty() && !gameStates.back()) gameStates.pop_back();
  return gameStates.empty() ? nullptr : gameStates.back().get();
}

eGameStateType GameStateManager::GetFocusedGameStateType() {
  GameStateBase* top = GetFocusedGameState();
  return top ? top->GetGameStateType() : eGameStateType::None;
}

bool GameStateManager::HasActiveGameStates() { return GetFocusedGameState() != nullptr; }

bool GameStateManager::IsActive(eGameStateType kind) { return GetActiveGameState(kind) != nullptr; }

GameStateBase* GameStateManager::GetActiveGameState(eGameStateType kind) {
  auto& gameStates = Here().gameStates;
  for (auto it = gameStates.rbegin(); it != gameStates.rend(); ++it)
    if (GameStateBase* s = it->get(); s && s->GetGameStateType() == kind) return s;
  return nullptr;
}

}  // namespace game
