#include "game/ui/HowToPlayController.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/items/InventoryButtonController.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/ColorPromptPlan.h"
#include "game/ui/ColorSumController.h"
#include "game/ui/HUDController.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/frame/UIDoubleImageButton.h"

namespace game {

namespace {

// Clears the output before reading, so after a failure it holds just the entries ahead of the bad
// one. Alpha is optional: [1, 0.5, 0] is stored as (1, 0.5, 0, 1).
bool ParseRemaps(const nlohmann::json& j, std::vector<HowToPlayController::ColorPairToTextRemap>& out, std::string& err) {
  if (!j.is_array()) {
    err = "expected a list of {\"name\", \"textColor\"}";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    HowToPlayController::ColorPairToTextRemap r;
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("textColor") ||
        !e["textColor"].is_array() || e["textColor"].size() < 3) {
      err = "entry " + std::to_string(i) + ": expected {\"name\": text, \"textColor\": [r, g, b(, a)]}";
      return false;
    }
    r.name = e["name"].get<std::string>();
    const auto& c = e["textColor"];
    // Channels past the fourth are neither checked nor used.
    for (size_t k = 0; k < c.size() && k < 4; ++k) {
      if (!c[k].is_number() || c[k].get<float>() < 0 || c[k].get<float>() > 1) {
        err = "entry " + std::to_string(i) + ": textColor channels are numbers in 0..1";
        return false;
      }
    }
    r.textColor = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
    out.push_back(r);
  }
  return true;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern cannot
// loop forever. An empty pattern would match at every position, hence the early return.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

std::string ToUpper(std::string s) {
  // The cast matters because `toupper` is undefined for negative values, which a plain char may
  // hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void SetActive(const eng::Ref<eng::GameObject>& g, bool on) {
  if (eng::GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
}

// Copies the local position, so the object lands on its anchor only if both have equivalent parent
// transforms.
void MoveTo(eng::GameObject* g, const eng::Ref<eng::GameObject>& anchor) {
  if (g && anchor) g->SetLocalPosition(anchor->localPosition());
}

// Squared distance to (0, 0, 0, 1), which allows a deviation of about 0.00001. Transparent black
// does not pass, because alpha counts too.
bool IsOpaqueBlack(eng::Color c) {
  const float d = c.r * c.r + c.g * c.g + c.b * c.b + (c.a - 1) * (c.a - 1);
  return d < 1e-10f;
}

// The name counts as well as the colour, so two pairs with one input colour but different names
// are treated as a change of prompt.
bool SamePair(const ColorPair& a, const ColorPair& b) {
  return a.name == b.name && ColorMap::ColorEqualityRGB(a.input, b.input);
}

// Opens a grey colour tag, so whoever appends the keys must also append the closing "[-]".
const std::string cKeyHintOpen = "\n[AAAAAA]or PRESS ";

}  // namespace

namespace {
// The authored fields live in the settings the prompt inherits; the table reaches them
// through the prompt.
template <class M>
M HowToPlayController::*Authored(M HowToPlayControllerSettings::*field) {
  // Naming an inherited field through the derived class still gives a pointer to a member of the
  // base, so the conversion to the derived type happens in this return.
  return field;
}
}  // namespace

void HowToPlayController::Describe(eng::FieldTable& f) {
  f.Behaviour("explanationLabel", Authored(&HowToPlayControllerSettings::explanationLabel), "UILabel");
  f.Behaviour("newColorLabel", Authored(&HowToPlayControllerSettings::newColorLabel), "UILabel");
  f.Behaviour("newColorPromptLabel", Authored(&HowToPlayControllerSettings::newColorPromptLabel), "UILabel");
  f.Behaviour("colorSwatch", Authored(&HowToPlayControllerSettings::colorSwatch), "UISprite");
  f.Object("colorSwatchRoot", Authored(&HowToPlayControllerSettings::colorSwatchRoot));
  f.Object("swatchPosGame", Authored(&HowToPlayControllerSettings::swatchPosGame));
  f.Object("swatchPosTutorial", Authored(&HowToPlayControllerSettings::swatchPosTutorial));
  f.Object("colorNamePosGame", Authored(&HowToPlayControllerSettings::colorNamePosGame));
  f.Object("colorNamePosTutorial", Authored(&HowToPlayControllerSettings::colorNamePosTutorial));
  f.Object("explanationPosOneVisible", Authored(&HowToPlayControllerSettings::explanationPosOneVisible));
  f.Object("explanationPosTwoVisible", Authored(&HowToPlayControllerSettings::explanationPosTwoVisible));
  f.Object("explanationPosPractice", Authored(&HowToPlayControllerSettings::explanationPosPractice));
  f.Object("instructionsRoot", Authored(&HowToPlayControllerSettings::instructionsRoot));
  f.Object("explanationRoot", Authored(&HowToPlayControllerSettings::explanationRoot));
  f.Object("newColorRoot", Authored(&HowToPlayControllerSettings::newColorRoot));
  f.Behaviour("colorSumController", Authored(&HowToPlayControllerSettings::colorSumController), "ColorSumController");
  f.String("colorPrompt", Authored(&HowToPlayControllerSettings::colorPrompt));
  f.String("resetPrompt", Authored(&HowToPlayControllerSettings::resetPrompt));
  f.String("resetExplanationPrompt", Authored(&HowToPlayControllerSettings::resetExplanationPrompt));
  f.String("firePrompt", Authored(&HowToPlayControllerSettings::firePrompt));
  f.String("itemsDropPrompt", Authored(&HowToPlayControllerSettings::itemsDropPrompt));
  f.String("itemsUsePrompt", Authored(&HowToPlayControllerSettings::itemsUsePrompt));
  f.String("darkLessonTitle", Authored(&HowToPlayControllerSettings::darkLessonTitle));
  f.String("mixLessonTitle", Authored(&HowToPlayControllerSettings::mixLessonTitle));
  f.String("layerLessonTitle", Authored(&HowToPlayControllerSettings::layerLessonTitle));
  f.Behaviour("SwipeArrowL", Authored(&HowToPlayControllerSettings::SwipeArrowL), "UISprite");
  f.Behaviour("SwipeArrowYellow", Authored(&HowToPlayControllerSettings::SwipeArrowYellow), "UISprite");
  f.Behaviour("SwipeArrowCyan", Authored(&HowToPlayControllerSettings::SwipeArrowCyan), "UISprite");
  f.Behaviour("SwipeArrowMagenta", Authored(&HowToPlayControllerSettings::SwipeArrowMagenta), "UISprite");
  f.Behaviour("RedHighlight", Authored(&HowToPlayControllerSettings::RedHighlight), "UISprite");
  f.Behaviour("GreenHighlight", Authored(&HowToPlayControllerSettings::GreenHighlight), "UISprite");
  f.Behaviour("BlueHighlight", Authored(&HowToPlayControllerSettings::BlueHighlight), "UISprite");
  f.Behaviour("HalfHighlight", Authored(&HowToPlayControllerSettings::HalfHighlight), "UISprite");
  f.Behaviour("FullHighlight", Authored(&HowToPlayControllerSettings::FullHighlight), "UISprite");
  f.Behaviours("tutorialSprites", Authored(&HowToPlayControllerSettings::tutorialSprites), "UISprite");
  f.Behaviours("tweensToRespect", Authored(&HowToPlayControllerSettings::tweensToRespect), "PennerTween");
  f.Custom("specialTextColors", Authored(&HowToPlayControllerSettings::specialTextColors), &ParseRemaps);
}

void HowToPlayController::Awake() {
  // The rest of Awake still runs after the object switches itself off, so texts and sprites are
  // prepared in either case.
  if (GameStateManager::GetFocusedGameStateType() != eGameStateType::HowToPlay) gameObject()->SetActive(false);
  // The reset texts name black in grey: black text would not read on the prompt's dark plate.
  ReplaceAll(resetPrompt, "[000000]", "[AAAAAA]");
  ReplaceAll(resetExplanationPrompt, "[000000]", "[AAAAAA]");
  // The named sprites join the authored list so that UpdateTutorialSprites can switch them all
  // together.
  for (auto* s : {&SwipeArrowL, &SwipeArrowYellow, &SwipeArrowCyan, &SwipeArrowMagenta, &RedHighlight, &GreenHighlight,
                  &BlueHighlight, &HalfHighlight, &FullHighlight})
    if (*s) tutorialSprites.push_back(*s);
  for (auto& s : tutorialSprites)
    if (s) s->SetEnabled(false);
  // An arrow is visible only when its object is active and its sprite is enabled. UpdateText
  // controls the first, UpdateTutorialSprites the second.
  for (auto* s : {&SwipeArrowL, &SwipeArrowYellow, &SwipeArrowCyan, &SwipeArrowMagenta})
    if (*s) s->get()->gameObject()->SetActive(false);
}

// Fills the tables that the pulse methods work on. Positions carry meaning: components are stored
// red, green, blue to match the index in Channel, and values half first, then full. The scale
// found here becomes the resting scale of a pulse, so an entry must be made while its object is at
// rest.
void HowToPlayController::FindButtons() {
  auto entry = [](eng::GameObject* g) {
    // A missing object still yields an entry, with a null target, so the entries behind it keep
    // their index.
    ObjectTween t;
    t.targetObject = g;
    if (g) t.baseScale = g->localScale();
    return t;
  };
  auto of = [](const auto& ref) -> eng::GameObject* { return ref ? ref->gameObject() : nullptr; };
  auto keep = [](std::vector<ObjectTween>& table, std::vector<ObjectTween> fresh) {
    // Entries already made keep their pulses; only missing targets are filled in.
    if (table.size() != fresh.size()) {
      table = std::move(fresh);
      return;
    }
    for (size_t i = 0; i < table.size(); ++i)
      if (!table[i].targetObject) table[i] = fresh[i];
  };
  // Without a player these two tables stay empty, which is why UpdateText checks their sizes
  // before it indexes them.
  if (Player* p = GameRoot::PlayerMain()) {
    keep(componentButtons_, {entry(of(p->ButtonR)), entry(of(p->ButtonG)), entry(of(p->ButtonB))});
    keep(valueButtons_, {entry(of(p->ButtonHalf)), entry(of(p->ButtonFull))});
  }
  HUDController* hud = GameRoot::HUD();
  keep(resetButtons_, {entry(hud ? of(hud->resetButton) : nullptr)});
  keep(colorButtonHighlights_, {entry(of(RedHighlight)), entry(of(GreenHighlight)), entry(of(BlueHighlight))});
  keep(valueButtonHighlights_, {entry(of(HalfHighlight)), entry(of(FullHighlight))});
  eng::GameObject* slot = hud && !hud->itemButtons.empty() && hud->itemButtons.front()
                              ? hud->itemButtons.front()->gameObject()
                              : nullptr;
  keep(itemButton_, {entry(slot)});
}

void HowToPlayController::Start() {
  FindButtons();
  HideSwipeArrows();
  // Until this is set, UpdateText and ResetState return at once.
  hasStarted_ = true;
}

void HowToPlayController::OnEnable() {
  if (instructionsRoot) instructionsRoot->SetLocalScale({1, 1, 1});
  if (explanationRoot) explanationRoot->SetLocalScale({1, 1, 1});
}

void HowToPlayController::OnDisable() {
  // The sequence stops first so it cannot begin another tween, then the running tween is disabled
  // so it no longer writes the scale. Only then does putting both roots back to 1 last; otherwise
  // a pop cut short could leave a root enlarged.
  StopSequence(scale_);
  if (tweenScale_) tweenScale_->SetEnabled(false);
  if (instructionsRoot) instructionsRoot->SetLocalScale({1, 1, 1});
  if (explanationRoot) explanationRoot->SetLocalScale({1, 1, 1});
  ResetState();
}

// ---------------------------------------------------------------------------------------
// the prompt

void HowToPlayController::UpdateText(Player* player, const ColorPair& expected) {
  if (!hasStarted_ || !player) return;
  PromptSituation situation;
  situation.have = player->TrueColor();
  situation.want = expected.input;
  situation.resetLesson = resetTutorial_;
  situation.itemLesson = itemTutorial_;
  situation.beamBusy = (player->beam && player->beam->isEnabled()) || player->returnToBlack() || player->wasBeamActive();
  situation.device = eng::Input::lastDevice();
  ApplyPlan(PlanColorPrompt(situation), expected);
}

void HowToPlayController::ApplyPlan(const PromptPlan& plan, const ColorPair& expected) {
  using Step = PromptPlan::Step;
  const eng::Color E = expected.input;
  const std::string keyHint = plan.keys.empty() ? "" : cKeyHintOpen + plan.keys + "[-]";
  switch (plan.step) {
    case Step::LessonFire:
    case Step::LessonReset:
      HideSwipeArrows();
      for (auto& h : colorButtonHighlights_) ResetButtonPulse(h, true);
      for (auto& h : valueButtonHighlights_) ResetButtonPulse(h, true);
      if (plan.step == Step::LessonFire) {
        ShowFirePrompt({1, 1, 1, 1}, E, plan.keys);
        for (auto& r : resetButtons_) ResetButtonPulse(r, false);
      } else {
        SetExplanation(nullptr, resetExplanationPrompt + keyHint);
        for (auto& r : resetButtons_) StartButtonPulse(r);
      }
      UpdateTutorialSprites();
      return;
    case Step::ItemLesson:
      HideSwipeArrows();
      StopAllPulses(false);
      UpdateTutorialSprites();
      return;
    case Step::Nothing:
      HideSwipeArrows();
      StopAllPulses(false);
      ShowNothing();
      return;
    case Step::Reset:
      // The reset prompt names its keys even when none is left to name.
      HideSwipeArrows();
      StopAllPulses(true);
      SetExplanation(hasLastColor_ ? &lastColorDisplayed_ : nullptr,
                     resetPrompt + (plan.nameKeys ? cKeyHintOpen + plan.keys + "[-]" : ""));
      UpdateTutorialSprites();
      return;
    case Step::Fire:
      HideSwipeArrows();
      StopAllPulses(false);
      ShowFirePrompt({1, 1, 1, 1}, E, plan.keys);
      UpdateTutorialSprites();
      return;
    case Step::Mix: break;
  }

  // The mixing prompt: the first component still wrong pulses, with the level to hold.
  std::string swipeText;
  for (int j = 0; j < 3; ++j) {
    const bool highlight = j < static_cast<int>(colorButtonHighlights_.size());
    const bool button = j < static_cast<int>(componentButtons_.size());
    if (j == plan.first) {
      if (button) StartButtonPulse(componentButtons_[j]);
      if (highlight) StartButtonPulse(colorButtonHighlights_[j]);
      swipeText += "[" + ColorMap::componentHexes[j] + "]" + ColorMap::componentNames[j] + "[-]";
      continue;
    }
    if (button) ResetButtonPulse(componentButtons_[j], false);
    if (highlight) ResetButtonPulse(colorButtonHighlights_[j], true);
    if (plan.together[j])
      swipeText += std::string(" [") + (plan.alreadySet[j] ? "-" : ColorMap::componentHexes[j]) + "]" + ColorMap::componentNames[j] + "[-]";
  }
  const bool full = plan.Full();
  if (valueButtons_.size() == 2) {
    ResetButtonPulse(valueButtons_[full ? 0 : 1], false);
    StartButtonPulse(valueButtons_[full ? 1 : 0]);
  }
  if (valueButtonHighlights_.size() == 2) {
    ResetButtonPulse(valueButtonHighlights_[full ? 0 : 1], true);
    StartButtonPulse(valueButtonHighlights_[full ? 1 : 0]);
  }
  const std::string valueName = full ? ColorMap::fullString : ColorMap::halfString;
  for (auto& r : resetButtons_) ResetButtonPulse(r, false);

  std::string text;
  if (plan.togetherCount <= 1) {
    text = colorPrompt;
    if (plan.first >= 0) {
      ReplaceAll(text, "__CompColorHex", ColorMap::componentHexes[plan.first]);
      ReplaceAll(text, "__CompColorName", ColorMap::componentNames[plan.first]);
    }
    ReplaceAll(text, "__FinalColorHex", ColorMap::ColorToRGBHex(expected.RenderColor()));
    ReplaceAll(text, "__FinalColorName", ToUpper(expected.name));
    ReplaceAll(text, "__ValueName", valueName);
    HideSwipeArrows();
  } else {
    text = "[EEEEEE]HOLD [AAAAAA]" + valueName + "[-] and SWIPE over " + swipeText;
    const bool* used = plan.together;
    eng::UISprite* show = nullptr;
    if (used[0] && used[1] && used[2]) show = SwipeArrowL.get();
    else if (used[0] && used[1]) show = SwipeArrowYellow.get();
    else if (used[1] && used[2]) show = SwipeArrowCyan.get();
    else if (used[0] && used[2]) show = SwipeArrowMagenta.get();
    for (eng::UISprite* a : {SwipeArrowL.get(), SwipeArrowYellow.get(), SwipeArrowCyan.get(), SwipeArrowMagenta.get()})
      if (a && a->gameObject()->activeSelf() != (a == show)) a->gameObject()->SetActive(a == show);
    for (auto& h : colorButtonHighlights_) ResetButtonPulse(h, true);
  }
  if (!plan.keys.empty()) text += cKeyHintOpen + (plan.togetherCount > 1 ? "KEYS " : "KEY ") + plan.keys + "[-]";
  SetExplanation(&expected, text);
  UpdateTutorialSprites();
}

// One active tween in the list disables the sprites, and they come back when none is active. This
// touches only the enabled flag, so arrows and highlights whose objects are inactive stay hidden.
void HowToPlayController::UpdateTutorialSprites() {
  bool running = false;
  for (auto& t : tweensToRespect) running = running || (t && t->isActive());
  for (auto& s : tutorialSprites)
    if (s && s->enabled() == running) s->SetEnabled(!running);
}

void HowToPlayController::ShowFirePrompt(eng::Color fireColor, eng::Color expected, const std::string& keys) {
  std::string text = firePrompt;
  ReplaceAll(text, "__FinalColorHex", ColorMap::ColorToRGBHex(fireColor));
  if (!keys.empty()) text += cKeyHintOpen + keys + "[-]";
  const ColorPair* pair = nullptr;
  if (IsOpaqueBlack(expected)) {
    text = "By default Tufton is [AAAAAA]BLACK[-]. Just " + text;
  } else if (const ColorMap* map = ColorMap::Instance()) {
    pair = map->FindColorPairByInputColor(expected);
  }
  SetExplanation(pair, text);
}

// The empty text and null pair hide both panels, but the label keeps its old text.
void HowToPlayController::ShowNothing() { SetExplanation(nullptr, ""); }
void HowToPlayController::ShowResetExplanationPrompt() { SetExplanation(nullptr, resetExplanationPrompt); }
void HowToPlayController::ShowItemDropPrompt() { SetExplanation(nullptr, itemsDropPrompt); }
void HowToPlayController::ShowItemUsePrompt() { SetExplanation(nullptr, itemsUsePrompt); }
// Shows the same text as the surplus case in UpdateText, without naming keys.
void HowToPlayController::ShowResetPrompt() { SetExplanation(hasLastColor_ ? &lastColorDisplayed_ : nullptr, resetPrompt); }

// The first entry with this name wins over the render colour. Alpha is forced to 1 both ways, so
// an authored alpha has no effect here.
eng::Color HowToPlayController::GetTextColorForColorPairByName(const std::string& name, eng::Color renderColor) const {
  for (const auto& r : specialTextColors)
    if (r.name == name) return r.textColor.WithAlpha(1);
  return renderColor.WithAlpha(1);
}

std::string HowToPlayController::CurrentText() const {
  // The root must be checked, because SetExplanation leaves the old text on the label when it
  // hides the panel.
  if (!explanationLabel || !explanationRoot || !explanationRoot->activeSelf()) return {};
  return explanationLabel->text;
}

// Brings both panels to the requested state, then compares with the state before to decide whether
// to pop. A null pair hides the colour panel and an empty text hides the explanation. Repeating
// the same request changes nothing visible, so UpdateText can call this again and again without
// restarting the pop.
void HowToPlayController::SetExplanation(const ColorPair* colorToDisplay, const std::string& explanation) {
  // Visibility and text have to be read before the calls below overwrite them.
  const bool colorWasShown = newColorRoot && newColorRoot->activeSelf();
  const bool textWasShown = explanationRoot && explanationRoot->activeSelf();
  const std::string oldText = explanationLabel ? explanationLabel->text : std::string();

  const bool practice = GameStateManager::IsActive(eGameStateType::Practice);
  const bool tutorial = GameStateManager::IsActive(eGameStateType::HowToPlay);
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  // In Easy the colour panel needs at least one active dummy; having no spawner counts as having
  // none.
  const bool easyWithoutDummy =
      GameStateManager::IsActive(eGameStateType::Easy) && (!spawner || spawner->ActiveDummiesCount() == 0);
  const bool showColor = colorToDisplay && !practice && !easyWithoutDummy;
  SetActive(newColorRoot, showColor);
  if (showColor) {
    const eng::Color render = colorToDisplay->RenderColor();
    if (eng::UILabel* l = newColorLabel.get()) {
      l->SetText(ToUpper(colorToDisplay->name));
      l->color = GetTextColorForColorPairByName(colorToDisplay->name, render);
      MoveTo(l->gameObject(), tutorial ? colorNamePosTutorial : colorNamePosGame);
    }
    if (ColorSumController* sum = colorSumController.get()) sum->SetTargetColor(*colorToDisplay);
    if (eng::UISprite* s = colorSwatch.get()) s->color = render.WithAlpha(1);
    MoveTo(colorSwatchRoot.get(), tutorial ? swatchPosTutorial : swatchPosGame);
    if (eng::UILabel* l = newColorPromptLabel.get()) l->SetText(tutorial ? "MAKE TUFTON" : "NEW COLOR!");
  }
  const bool showExplanation = !explanation.empty();
  SetActive(explanationRoot, showExplanation);
  if (showExplanation && explanationLabel) explanationLabel->SetText(explanation);
  // Practice has its own place. Otherwise the explanation takes the single position only when it
  // is shown without the colour panel.
  if (practice)
    MoveTo(explanationRoot.get(), explanationPosPractice);
  else if (!showExplanation || showColor)
    MoveTo(explanationRoot.get(), explanationPosTwoVisible);
  else
    MoveTo(explanationRoot.get(), explanationPosOneVisible);

  // True when neither request has a colour, or both have the same pair. It follows the colour
  // asked for, not whether the panel was allowed to show it, so a new colour pops the prompt in
  // Practice too.
  const bool sameColor = (colorToDisplay == nullptr) == !hasLastColor_ &&
                         (!colorToDisplay || SamePair(*colorToDisplay, lastColorDisplayed_));
  // Text that disappears is not counted here; the visibility test covers it.
  const bool textChanged = showExplanation && explanation != oldText;
  const bool visibilityChanged = colorWasShown != showColor || textWasShown != showExplanation;
  if (!sameColor || visibilityChanged || textChanged) {
    // If only the wording changed, the explanation pops alone. A new colour or a panel coming or
    // going pops the whole block.
    eng::GameObject* pop = (sameColor && !visibilityChanged) ? explanationRoot.get() : instructionsRoot.get();
    if (pop && gameObject()->activeInHierarchy()) {
      // The old pop may have been on the other root, so its tween is stopped and both scales are
      // restored before the new one starts. Without this the other root could stay enlarged.
      if (tweenScale_) tweenScale_->SetEnabled(false);
      if (instructionsRoot) instructionsRoot->SetLocalScale({1, 1, 1});
      if (explanationRoot) explanationRoot->SetLocalScale({1, 1, 1});
      StopSequence(scale_);
      StartSequence(scale_, eng::Ref<eng::GameObject>(pop));
    }
  }
  // Updated even when no pop started, so the next call compares with this request. With a null
  // pair the old colour stays stored, and this flag marks it as not in use.
  hasLastColor_ = colorToDisplay != nullptr;
  if (colorToDisplay) lastColorDisplayed_ = *colorToDisplay;
}

// Grows the target to 1.1 and back, 0.1 seconds each way, after tweens on it have finished. The
// reference is taken by value so the coroutine holds its own copy, and it is tested again after
// the waits because the object can go away in between.
eng::Sequence HowToPlayController::Scale(eng::Ref<eng::GameObject> target) {
  co_await Utilities::WaitForTweensToComplete(target.get());
  if (!target) co_return;
  target->SetLocalScale({1, 1, 1});
  tweenScale_ = eng::TweenScale::Begin(target.get(), 0.1f, {1.1f, 1.1f, 1});
  tweenScale_->method = eng::UITweener::Method::EaseInOut;
  while (tweenScale_ && tweenScale_->enabled()) co_await eng::NextFrame{};
  if (!target) co_return;
  tweenScale_ = eng::TweenScale::Begin(target.get(), 0.1f, {1, 1, 1});
  tweenScale_->method = eng::UITweener::Method::EaseInOut;
  while (tweenScale_ && tweenScale_->enabled()) co_await eng::NextFrame{};
  tweenScale_.reset();
}

void HowToPlayController::SetShowText(bool on) {
  // The flag knows nothing of what SetExplanation does to the same roots, so showing is skipped
  // unless the text was switched off through this method before.
  if (showText_ == on) return;
  showText_ = on;
  SetActive(explanationRoot, on);
  SetActive(newColorRoot, on);
}

// ---------------------------------------------------------------------------------------
// pulses

void HowToPlayController::HideSwipeArrows() {
  for (auto* a : {SwipeArrowL.get(), SwipeArrowYellow.get(), SwipeArrowCyan.get(), SwipeArrowMagenta.get()})
    if (a && a->gameObject()->activeSelf()) a->gameObject()->SetActive(false);
}

// Can be called repeatedly: the tween is added on first use, kept in the entry and reused later.
// An inactive target is activated, which is how highlights reappear after being hidden.
void HowToPlayController::StartButtonPulse(ObjectTween& entry) {
  eng::GameObject* g = entry.targetObject.get();
  if (!g) return;
  if (!g->activeSelf()) g->SetActive(true);
  if (!entry.pulse) {
    // Highlights breathe slowly inwards; buttons throb quickly outwards.
    const bool highlight = g->name().find("Highlight") != std::string::npos;
    auto* t = g->AddBehaviour<eng::TweenScale>();
    t->from = entry.baseScale;
    // A button of scale (2, 2, 1) swells to (2.2, 2.2, 1) and a highlight of that size shrinks to
    // (1.5, 1.5, 1). The next line keeps depth out of the scaling.
    t->to = entry.baseScale * (highlight ? 0.75f : 1.1f);
    t->to.z = entry.baseScale.z;
    t->duration = highlight ? 0.9f : 0.15f;
    t->method = eng::UITweener::Method::EaseInOut;
    t->style = eng::UITweener::Style::PingPong;
    entry.pulse = t;
    t->ResetToBeginning();
    t->PlayForward();
    return;
  }
  // Only a stopped pulse is restarted. Resetting a running one on repeated calls would hold it at
  // its start.
  if (!entry.pulse->enabled()) {
    entry.pulse->PlayForward();
    entry.pulse->ResetToBeginning();
  }
}

void HowToPlayController::ResetButtonPulse(ObjectTween& entry, bool hide) {
  if (eng::TweenScale* t = entry.pulse.get(); t && t->enabled()) {
    // Position 0 is the tween's start, the base scale, so the object does not stay frozen halfway
    // through a pulse.
    t->Sample(0, true);
    t->SetEnabled(false);
  }
  // Hiding does not depend on a pulse, so a highlight that never pulsed is hidden too.
  if (hide)
    if (eng::GameObject* g = entry.targetObject.get(); g && g->activeSelf()) g->SetActive(false);
}

// Buttons return to rest and remain visible, highlights are hidden. The reset button is the
// exception: the argument chooses whether it pulses or rests.
void HowToPlayController::StopAllPulses(bool pulseReset) {
  for (auto& b : componentButtons_) ResetButtonPulse(b, false);
  for (auto& b : valueButtons_) ResetButtonPulse(b, false);
  for (auto& h : colorButtonHighlights_) ResetButtonPulse(h, true);
  for (auto& h : valueButtonHighlights_) ResetButtonPulse(h, true);
  for (auto& i : itemButton_) ResetButtonPulse(i, false);
  for (auto& r : resetButtons_) {
    if (pulseReset) StartButtonPulse(r);
    else ResetButtonPulse(r, false);
  }
}

void HowToPlayController::ResetState() {
  if (!hasStarted_) return;
  StopAllPulses(false);
  SetShowText(true);
  // Without clearing both flags, UpdateText would stay in the reset or item lesson the next time
  // the prompt is used.
  resetTutorial_ = itemTutorial_ = false;
}

}  // namespace game
