#include "game/ui/PracticeController.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "game/color/ColorMap.h"
#include "game/combat/Dummy.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"
#include "game/services/Achievements.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/ColorSumController.h"
#include "game/ui/HUDController.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/MultiplierJuicer.h"

namespace game {

namespace {

bool ParseCurve(const nlohmann::json& j, eng::Curve& out, std::string& error) { return eng::Curve::FromJson(j, out, error); }

// Compares the squared distance over all four channels, so two colours match within about 0.00001.
// A single 8-bit step (1/255, squared about 0.000015) is already far outside the limit, and a
// difference in alpha alone also counts.
bool Near(eng::Color a, eng::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Gives nullptr for a null swatch, a missing "Swatch" child or a child with no sprite, so callers
// need only one test.
eng::UISprite* SwatchSprite(eng::GameObject* swatch) {
  eng::GameObject* s = swatch ? swatch->FindChild("Swatch") : nullptr;
  return s ? s->GetBehaviour<eng::UISprite>() : nullptr;
}

std::string ToUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ColorText(eng::Color c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace

void PracticeController::Describe(eng::FieldTable& f) {
  f.Object("colorSwatchTemplate", &PracticeController::colorSwatchTemplate);
  f.Behaviour("selectionSprite", &PracticeController::selectionSprite, "UISprite");
  f.Custom("scaleCurve", &PracticeController::scaleCurve, &ParseCurve);
  f.Float("scaleTime", &PracticeController::scaleTime, eng::kSecondsRange);
  f.Float("scaleFactor", &PracticeController::scaleFactor, eng::kScaleRange);
  f.Behaviour("colorSumController", &PracticeController::colorSumController, "ColorSumController");
  f.Behaviour("explanationLabel", &PracticeController::explanationLabel, "UILabel");
  f.Behaviour("howToPlayController", &PracticeController::howToPlayController, "HowToPlayController");
  f.Strings("desiredOrder", &PracticeController::desiredOrder);
  f.Strings("autoUnlockedColors", &PracticeController::autoUnlockedColors);
}

void PracticeController::Start() { SetUp(); }

void PracticeController::SetUp() {
  if (!initialized) {
    const ColorMap* palette = ColorMap::Instance();
    std::vector<ColorPair> pairs = palette ? palette->colorPairs : std::vector<ColorPair>{};
    auto position = [this](const std::string& name) {
      auto it = std::find(desiredOrder.begin(), desiredOrder.end(), name);
      return it == desiredOrder.end() ? -1 : static_cast<int>(it - desiredOrder.begin());
    };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const ColorPair& a, const ColorPair& b) { return position(a.name) < position(b.name); });
    eng::GameObject* templ = colorSwatchTemplate.get();
    eng::GameObject* parent = templ ? templ->parent() : nullptr;
    int k = 0;
    for (const ColorPair& pair : pairs) {
      if (!templ) break;
      if (Near(pair.input, {0, 0, 0, 1})) continue;  // black is no colour to practise
      eng::GameObject* copy = eng::Instantiate(templ, parent);
      char name[32];
      std::snprintf(name, sizeof name, "ColorSwatch_%02d", k);
      copy->SetName(name);
      copy->SetActive(true);
      swatches.emplace_back(copy);
      if (eng::UISprite* s = SwatchSprite(copy)) s->color = pair.RenderColor();
      eng::Ref<eng::GameObject> self(copy);
      for (auto* b : copy->GetBehavioursInChildren<eng::UIButton>(true))
        b->onClick.push_back([owner = eng::Ref<PracticeController>(this), self] {
          if (owner && self) owner->OnClickSwatch(self.get());
        });
      ++k;
    }
    if (parent) grid = parent->GetBehaviour<eng::UIGrid>();
    if (grid && templ) {
      eng::UISprite* s = SwatchSprite(templ);
      const eng::Vec2 cell = s ? eng::Vec2{s->size.x * s->gameObject()->localScale().x, s->size.y * s->gameObject()->localScale().y}
                               : eng::Vec2{grid->cellWidth / 1.1f, grid->cellHeight / 1.1f};
      grid->cellWidth = cell.x * 1.1f;
      grid->cellHeight = cell.y * 1.1f;
      grid->sorted = true;
    }
    if (templ) {
      templ->SetParent(nullptr);
      templ->SetActive(false);
      if (eng::Scene* sc = templ->scene()) sc->Destroy(templ);
      colorSwatchTemplate.reset();
    }
    if (grid) grid->Reposition();
    spawner = GameRoot::EnemySpawnerMain();
    Achievements::MarkComplete(Achievements::cgcLoadedPractice());
    initialized = true;
  }
  Init();
}

bool PracticeController::IsUnlocked(const ColorPair& pair) const {
  return std::find(autoUnlockedColors.begin(), autoUnlockedColors.end(), pair.name) != autoUnlockedColors.end() ||
         GameRoot::HasLearnedColor(pair.name);
}

// A swatch stores no colour name: the render colour on its sprite is the key back to the palette.
// Tinting that sprite for another purpose would therefore break clicks, locks and SwatchFor.
const ColorPair* PracticeController::PairOfSwatch(eng::GameObject* swatch) const {
  const ColorMap* palette = ColorMap::Instance();
  eng::UISprite* s = SwatchSprite(swatch);
  return palette && s ? palette->FindColorPairByRenderColor(s->color) : nullptr;
}

eng::GameObject* PracticeController::SwatchFor(const std::string& colorName) const {
  for (const auto& sw : swatches)
    if (const ColorPair* p = PairOfSwatch(sw.get()); p && p->name == colorName) return sw.get();
  return nullptr;
}

// Can run again at any time after the swatches exist. The unlocked list is rebuilt from nothing,
// so colours learned since the last call join the random extras and none is listed twice.
void PracticeController::Init() {
  unlockedColorPairs.clear();
  for (const auto& ref : swatches) {
    eng::GameObject* sw = ref.get();
    const ColorPair* pair = PairOfSwatch(sw);
    if (!pair) continue;
    const bool locked = !IsUnlocked(*pair);
    if (eng::GameObject* l = sw->FindChild("Locked")) l->SetActive(locked);
    if (eng::GameObject* s = sw->FindChild("Swatch")) s->SetActive(!locked);
    if (!locked) unlockedColorPairs.push_back(*pair);
  }
  ToggleScore(false);
  // Stopping first keeps a repeated Init from leaving two spawning loops running over the same
  // dummy and streak.
  StopSequence(spawnPracticeDummy_);
  if (gameObject()->activeInHierarchy()) StartSequence(spawnPracticeDummy_);
  if (gameObject()->activeInHierarchy()) StartSequence(SelectKillerColorNextFrame());
}

eng::Sequence PracticeController::SelectKillerColorNextFrame() {
  co_await eng::NextFrame{};
  SetSelectedColor(GameRoot::killerColor());
}

// Works on every widget under the parent of the HUD's streak background. Init switches them off
// and OnDisable switches them on again, so the two calls must stay paired.
void PracticeController::ToggleScore(bool state) {
  HUDController* hud = GameRoot::HUD();
  MultiplierJuicer* juicer = hud ? hud->streakBackground.get() : nullptr;
  eng::GameObject* root = juicer ? juicer->gameObject()->parent() : nullptr;
  if (!root) return;
  for (auto* w : root->GetBehavioursInChildren<eng::UIWidget>(true)) w->SetEnabled(state);
}

// Focus is tested once, at the start: if Practice is not focused then, the sequence ends and
// nothing spawns until Init starts it again. Otherwise it loops until it is stopped, one pass per
// round.
eng::Sequence PracticeController::SpawnPracticeDummy() {
  if (GameStateManager::GetFocusedGameStateType() != eGameStateType::Practice) co_return;
  for (;;) {
    while (!spawner) {
      spawner = GameRoot::EnemySpawnerMain();
      if (!spawner) co_await eng::NextFrame{};
    }
    if (!dummy) {
      // With streak 0 the chosen dummy stands alone, with 1 a random one joins it, and from 2 on
      // there are two extras. Extras come only along with a new main dummy.
      dummy = spawner->SpawnDummyWolf(0.5f, dummyColor);
      if (streak >= 1) extraDummies.emplace_back(spawner->SpawnDummyWolf(1.0f, GetRandomDummyColor()));
      if (streak >= 2) extraDummies.emplace_back(spawner->SpawnDummyWolf(0.0f, GetRandomDummyColor()));
    }
    for (;;) {
      if (!spawner) break;
      // A round is over when the spawner has no active enemy left, so the extras must fall too,
      // not just the main dummy. The wait puts the respawn on the following frame.
      if (spawner->ActiveEnemyCount() == 0) {
        extraDummies.clear();
        ++streak;
        co_await eng::NextFrame{};
        break;
      }
      co_await eng::NextFrame{};
    }
  }
}

void PracticeController::OnClickSwatch(eng::GameObject* go) {
  if (!go || leaving_) return;
  if (std::none_of(swatches.begin(), swatches.end(), [go](const auto& s) { return s.get() == go; })) return;
  const ColorPair* entry = PairOfSwatch(go);
  if (!entry || Near(entry->input, dummyColor)) return;
  if (IsUnlocked(*entry)) {
    if (dummy) {
      dummy->gameObject()->SetLocalScale({1, 1, 1});
      StartSequence(Pop());
    } else if (spawner) {
      dummy = spawner->SpawnDummyWolf(0.5f, dummyColor);
    }
    SetSelectedColor(entry, go);
    for (auto& d : extraDummies)
      if (d) d->Kill(Enemy::eDeathType::Normal);
    extraDummies.clear();
    streak = 0;
  } else if (eng::UILabel* l = explanationLabel.get()) {
    l->SetText("NOT YET UNLOCKED!");
    l->color = {0.5f, 0.5f, 0.5f, 1};
  }
}

void PracticeController::SetSelectedColor(const ColorPair* cp, eng::GameObject* swatchGO) {
  if (!cp) {
    eng::Log::Error("PracticeController:SetSelectedColor can not select a null ColorPair!");
    return;
  }
  dummyColor = cp->input;
  if (dummy) dummy->SetTrueColor(dummyColor);
  // The name always names the colour chosen, however it was chosen (a tap, or the
  // killer's colour on entry), so it never goes stale.
  if (eng::UILabel* l = explanationLabel.get()) {
    l->SetText(ToUpper(cp->name));
    l->color = howToPlayController ? howToPlayController->GetTextColorForColorPairByName(cp->name, cp->RenderColor())
                                   : cp->RenderColor().WithAlpha(1);
  }
  if (ColorSumController* sum = colorSumController.get()) sum->SetTargetColor(*cp);
  if (!swatchGO)
    for (const auto& sw : swatches)
      if (eng::UISprite* s = SwatchSprite(sw.get()); s && Near(s->color, cp->RenderColor())) {
        swatchGO = sw.get();
        break;
      }
  if (swatchGO && selectionSprite) selectionSprite->gameObject()->SetPosition(swatchGO->position());
}

// Tries the colour as an input colour first and as a render colour only if that fails, so a value
// that is both resolves to the input match.
void PracticeController::SetSelectedColor(eng::Color c) {
  const ColorMap* palette = ColorMap::Instance();
  const ColorPair* pair = palette ? palette->FindColorPairByInputColor(c) : nullptr;
  if (!pair && palette) pair = palette->FindColorPairByRenderColor(c);
  if (!pair) {
    eng::Log::Error("PracticeController:SetSelectedColor could not find a ColorPair for render color: " + ColorText(c));
    return;
  }
  SetSelectedColor(pair, nullptr);
}

// With nothing unlocked it answers opaque black, as there is no entry to pick. The index is valid
// only because Range leaves out its upper bound.
eng::Color PracticeController::GetRandomDummyColor() const {
  if (unlockedColorPairs.empty()) return {0, 0, 0, 1};
  const int i = eng::Random::Range(0, static_cast<int>(unlockedColorPairs.size()));
  return unlockedColorPairs[static_cast<size_t>(i)].input;
}

eng::Sequence PracticeController::Pop() {
  // Starting one frame below zero makes the first pass evaluate the curve at 0. The clamp makes
  // the last pass land exactly on scaleTime, so with the default curve the scale goes 1, 1.3 at
  // 0.15 s, and back to 1.
  float t = -eng::Time::deltaTime();
  while (t < scaleTime) {
    t = std::clamp(t + eng::Time::deltaTime(), 0.0f, scaleTime);
    if (!dummy) co_return;
    const float s = scaleCurve.Evaluate(scaleTime > 0 ? t / scaleTime : 1) * scaleFactor;
    dummy->gameObject()->SetLocalScale({s, s, s});
    co_await eng::NextFrame{};
  }
}

void PracticeController::Update() {
  if (eng::Input::GetKeyDown(eng::KeyEscape)) OnClickBack();
}

bool PracticeController::OnMessage(const std::string& message) {
  if (message != "OnClickBack") return false;
  OnClickBack();
  return true;
}

void PracticeController::OnClickBack() {
  if (leaving_) return;
  StartSequence(Leave());
}

// While the HUD's tweens run, leaving_ makes further back presses and swatch clicks return at
// once. Focus is tested after that wait, so if another state has taken over by then it is not
// popped; the object is deactivated either way.
eng::Sequence PracticeController::Leave() {
  leaving_ = true;
  if (HUDController* hud = GameRoot::HUD()) {
    hud->StartToHideButtons();
    co_await Utilities::WaitForTweensToComplete(hud->gameObject());
  }
  leaving_ = false;
  if (GameStateManager::GetFocusedGameStateType() == eGameStateType::Practice)
    GameStateManager::PopAndPushGameState(eGameStateType::MainMenu);
  gameObject()->SetActive(false);
}

// The loop is stopped before the dummies are killed, so their deaths are not counted as a cleared
// round. Dropping the dummy reference lets the next loop spawn a fresh one.
void PracticeController::OnDisable() {
  StopSequence(spawnPracticeDummy_);
  ToggleScore(true);
  if (dummy) dummy->Kill(Enemy::eDeathType::Normal);
  for (auto& d : extraDummies)
    if (d) d->Kill(Enemy::eDeathType::Normal);
  extraDummies.clear();
  streak = 0;
  dummy.reset();
  leaving_ = false;
}

void PracticeController::ToggleGrid() {
  if (isTogglingGridVisibility) return;
  StartSequence(ToggleGridSequence());
}

// The flag stays up until the next frame, so several requests within one frame flip the grid only
// once.
eng::Sequence PracticeController::ToggleGridSequence() {
  isTogglingGridVisibility = true;
  if (grid) grid->gameObject()->SetActive(!grid->gameObject()->activeSelf());
  co_await eng::NextFrame{};
  isTogglingGridVisibility = false;
}

}  // namespace game
