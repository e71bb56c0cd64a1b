#include "game/ui/HUDController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/UIImageButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/frame/PennerTween.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "game/ui/MultiplierJuicer.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/frame/UIDoubleImageButton.h"

namespace game {

namespace {

void SetUniformScale(eng::GameObject* g, float s) { g->SetLocalScale({s, s, 1}); }

// The authored fields live in the settings the HUD inherits; the table reaches them
// through the HUD.
template <class M>
M HUDController::*Authored(M HUDControllerSettings::*field) {
  // A pointer to a base-class member converts implicitly to a pointer to the same member of the
  // derived class, so returning it under the new type is all the work needed.
  return field;
}

}  // namespace

void HUDController::Describe(eng::FieldTable& f) {
  f.Behaviour("scoreLabel", Authored(&HUDControllerSettings::scoreLabel), "UILabel");
  f.Behaviour("multiplierLabel", Authored(&HUDControllerSettings::multiplierLabel), "UILabel");
  f.Behaviour("multiplierBG", Authored(&HUDControllerSettings::multiplierBG), "UISprite");
  f.Behaviour("comboLabel", Authored(&HUDControllerSettings::comboLabel), "UILabel");
  f.Behaviour("resetButton", Authored(&HUDControllerSettings::resetButton), "UIButtonDelegate");
  f.Behaviour("streakBackground", Authored(&HUDControllerSettings::streakBackground), "MultiplierJuicer");
  f.Behaviour("multiplierText", Authored(&HUDControllerSettings::multiplierText), "MultiplierJuicer");
  f.Float("timeToRackUpScore", Authored(&HUDControllerSettings::timeToRackUpScore), eng::kSecondsRange);
  f.Curve("scorePulseScaleCurve", Authored(&HUDControllerSettings::scorePulseScaleCurve), {0, 100});
  f.Behaviour("notificationLabel", Authored(&HUDControllerSettings::notificationLabel), "UILabel");
  f.Behaviour("notificationLabelBG", Authored(&HUDControllerSettings::notificationLabelBG), "UIWidget");
  f.Strings("comboTitles", Authored(&HUDControllerSettings::comboTitles));
  f.String("multikillClip", Authored(&HUDControllerSettings::multikillClip));
  f.String("countUpClip", Authored(&HUDControllerSettings::countUpClip));
  f.Objects("scoreEndPoints", Authored(&HUDControllerSettings::scoreEndPoints));
  f.Behaviours("itemButtons", Authored(&HUDControllerSettings::itemButtons), "InventoryButtonController");
}

void HUDController::Start() {
  if (auto* c = comboLabel.get()) {
    // Read before any combo runs, because ShowComboRoutine sets the scale to zero and grows it
    // back to this value.
    comboLabelBaseScale_ = c->gameObject()->localScale();
    c->SetEnabled(false);
  }
  if (auto* s = scoreLabel.get()) scoreLabelDefaultColor_ = s->color;
  if (auto* r = resetButton.get()) resetDblImgButton_ = r->gameObject()->GetBehaviour<UIDoubleImageButton>();
  if (auto* n = notificationLabel.get()) {
    if (eng::GameObject* panel = n->gameObject()->parent()) panel->SetActive(false);
    n->SetEnabled(false);
  }
  if (auto* s = scoreLabel.get()) scoreBaseScale_ = s->gameObject()->localScale().x;
  started_ = true;
  // A score of 0 is written at once, and a multiplier of 1 hides its label and background.
  UpdateScore(0);
  UpdateMultiplier(1);
}

void HUDController::OnEnable() {
  // The callback captures this, so the subscription must end in OnDisable with the token kept
  // here.
  if (auto* r = resetButton.get()) resetToken_ = r->Subscribe([this] { OnReset(); });
  if (auto* n = notificationLabel.get()) n->SetEnabled(false);
  if (auto* bg = notificationLabelBG.get()) bg->SetEnabled(false);
  ToggleAllGameplayButtons(true);
  // Puts a score label that was left in mid-pulse back to its resting size.
  if (scoreBaseScale_ > 0)
    if (auto* s = scoreLabel.get()) SetUniformScale(s->gameObject(), scoreBaseScale_);
}

void HUDController::OnDisable() {
  if (auto* r = resetButton.get()) r->Unsubscribe(resetToken_);
  resetToken_ = 0;
  StopSequence(showComboRoutine_);
  // A stopped routine never reaches its own last line, so the label is hidden here instead.
  if (auto* c = comboLabel.get()) c->SetEnabled(false);
}

void HUDController::OnReset() {
  PlayCommands::Issue(CommandKind::Clear);
}

// ---------------------------------------------------------------------------------------
// score

void HUDController::ShowScoreNow(float value) {
  if (auto* s = scoreLabel.get()) s->SetText(eng::FormatGrouped(static_cast<long long>(std::floor(value))));
}

void HUDController::UpdateScore(int score) {
  if (!scoreLabel) return;
  if (score <= 0) {
    scoreToDisplay_ = static_cast<float>(score);
    ShowScoreNow(scoreToDisplay_);
    return;
  }
  // The speed closes the gap in timeToRackUpScore seconds: from 100 shown to a score of 400 in 1.5
  // s makes 200 points a second. The gap is measured from the number on display, so points won in
  // mid-count are taken into the new speed.
  scoringSpeed_ = std::fabs(static_cast<float>(score) - scoreToDisplay_) / timeToRackUpScore;
  if (DidScorePassHappyNumber(static_cast<int>(scoreToDisplay_), score)) {
    // Started by name so the stop above really ends the previous pulse.
    StopSequence(scorePulse_);
    if (gameObject()->activeInHierarchy()) StartSequence(scorePulse_);
  }
}

// True when the leading part of the score changes, with p the power of ten that fits the length of
// oldScore. From 290 to 310, p is 100 and 2 differs from 3; from 950 to 1020 it is 9 against 10;
// from 310 to 390 both give 3 and there is no pulse. While NextRound is active the scores aren't
// compared at all.
bool HUDController::DidScorePassHappyNumber(int oldScore, int newScore) {
  if (GameStateManager::IsActive(eGameStateType::NextRound)) return true;
  if (oldScore < 100 || newScore <= oldScore) return false;
  long long p = 1;
  for (int v = oldScore; v >= 10; v /= 10) p *= 10;
  return oldScore / p != newScore / p;
}

void HUDController::Update() {
  TintResetButton();
  Player* player = GameRoot::PlayerMain();
  if (!player || !scoreLabel) return;
  const float target = static_cast<float>(player->scores().Score());
  if (scoreToDisplay_ != target) {
    scoreToDisplay_ += scoringSpeed_ * eng::Time::deltaTime();
    // A score below the one shown is shown at once rather than counted down.
    if (scoreToDisplay_ > target || scoringSpeed_ <= 0) scoreToDisplay_ = target;
    ShowScoreNow(scoreToDisplay_);
    TickCountUp(scoreToDisplay_ < target);
  }
}

void HUDController::TickCountUp(bool counting) {
  // A round's bonus ticks as it is counted in; the score of each kill only rolls on quietly.
  if (!counting || !GameStateManager::IsActive(eGameStateType::NextRound)) {
    countUpTick_ = 0;
    countUpTicks_ = 0;
    return;
  }
  countUpTick_ -= eng::Time::deltaTime();
  if (countUpTick_ > 0) return;
  countUpTick_ = 0.055f;
  // Each tick a little higher, so the count is heard to climb.
  const float pitch = 0.9f + 0.025f * static_cast<float>(countUpTicks_++ % 16);
  eng::Audio::PlayOneShot(countUpClip, 0.5f * GameRoot::DefaultFXVolume, pitch);
}

// The button takes on the colour now set on the sliders, and turns a fainter white when all three
// channels are zero. The alpha of the slider colour is not used.
void HUDController::TintResetButton() {
  UIDoubleImageButton* b = resetDblImgButton_.get();
  Player* player = GameRoot::PlayerMain();
  if (!b || !b->target || !player) return;
  const eng::Color t = player->SliderColor();
  if (t.r > 0 || t.g > 0 || t.b > 0)
    b->target->color = {t.r, t.g, t.b, 0.8f};
  else
    b->target->color = {1, 1, 1, 0.5f};
}

eng::Sequence HUDController::ScorePulse() {
  // The label is tested again after each wait, since it may be gone by the time the sequence
  // resumes.
  eng::Ref<eng::UILabel> label = scoreLabel;
  if (!label) co_return;
  eng::Color c = scoreLabelDefaultColor_;
  if (Player* p = GameRoot::PlayerMain()) c = p->SpriteColor();
  // A dark colour would vanish against the field.
  if (std::max({c.r, c.g, c.b}) < 0.3f) c = {1, 1, 1, 1};
  label->color = c;
  const float duration = scorePulseScaleCurve.Duration();
  // Time advances by the length of the wait, not by the measured frame time. The last sample can
  // lie short of the curve's end, so colour and scale are set back explicitly after the loop.
  for (float t = 0; t < duration; t += 0.03f) {
    if (!label) co_return;
    SetUniformScale(label->gameObject(), scoreBaseScale_ * scorePulseScaleCurve.Evaluate(t));
    co_await eng::Seconds{0.03f};
  }
  if (!label) co_return;
  label->color = scoreLabelDefaultColor_;
  SetUniformScale(label->gameObject(), scoreBaseScale_);
}

// ---------------------------------------------------------------------------------------
// multiplier and combo

void HUDController::UpdateMultiplier(int multiplier) {
  // At 1 or below the label and its background are hidden, but both juicers are still told the
  // value.
  const bool show = multiplier > 1;
  if (auto* l = multiplierLabel.get()) {
    l->SetText("x" + std::to_string(multiplier));
    l->SetEnabled(show);
  }
  if (auto* bg = multiplierBG.get()) bg->SetEnabled(show);
  if (auto* j = streakBackground.get()) j->UpdateMultiplier(multiplier);
  if (auto* j = multiplierText.get()) j->UpdateMultiplier(multiplier);
}

std::string HUDController::ComboTitleFor(int perfectKills) const {
  if (comboTitles.empty()) return {};
  // The first perfect kill takes title 0, and counts past the list keep the last title. With five
  // titles, 3 kills give index 2 and 9 kills index 4.
  const int i = std::clamp(perfectKills - 1, 0, static_cast<int>(comboTitles.size()) - 1);
  return comboTitles[static_cast<size_t>(i)];
}

// A floor under the growth, so a double kill is heard over the shot that made it.
float HUDController::ComboVolume(int perfectKills) {
  return std::min(0.3f + static_cast<float>(perfectKills) * 0.07f, 1.3f);
}

void HUDController::ShowCombo(int perfectKills, eng::Color color) {
  eng::UILabel* label = comboLabel.get();
  if (!label) return;
  label->SetText(ComboTitleFor(perfectKills));
  label->color = color;
  const float pitch = eng::Random::Effects().Range(0.8f, 1.2f);
  eng::Audio::PlayOneShot(multikillClip, ComboVolume(perfectKills) * GameRoot::DefaultFXVolume, pitch);
  StopSequence(showComboRoutine_);
  if (!gameObject()->activeInHierarchy()) return;
  StartSequence(showComboRoutine_);
}

eng::Sequence HUDController::ShowComboRoutine() {
  eng::Ref<eng::UILabel> label = comboLabel;
  if (!label) co_return;
  const eng::Vec3 base = comboLabelBaseScale_;
  label->gameObject()->SetLocalScale({0, 0, 0});
  label->SetEnabled(true);
  // Grow in over 0.2 s, hold, shrink away over 0.1 s.
  co_await eng::Over(0.2f, [&](float t) {
    if (!label) return false;
    label->gameObject()->SetLocalScale(base * eng::Clamp01(t / 0.2f));
    return true;
  });
  if (!label) co_return;
  co_await eng::Seconds{0.5f};
  co_await eng::Over(0.1f, [&](float t) {
    if (!label) return false;
    label->gameObject()->SetLocalScale(base * (1 - eng::Clamp01(t / 0.1f)));
    return true;
  });
  if (label) label->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------
// notifications

void HUDController::ShowNotification(const std::string& text, float holdDuration) {
  if (!notificationLabel || !gameObject()->activeInHierarchy()) return;
  StartSequence(Notification(text, holdDuration));
}

eng::Sequence HUDController::Notification(std::string text, float holdDuration) {
  eng::Ref<eng::UILabel> label = notificationLabel;
  eng::Ref<eng::UIWidget> bg = notificationLabelBG;
  eng::Ref<eng::GameObject> panel(label->gameObject()->parent());
  // Re-activating the panel restarts its entry bounce.
  if (panel) {
    if (panel->activeSelf()) panel->SetActive(false);
    panel->SetActive(true);
  }
  label->alpha = 1;
  if (bg) bg->alpha = notificationBGAlpha;
  label->SetText(text);
  label->gameObject()->SetActive(true);
  label->SetEnabled(true);
  if (bg) bg->SetEnabled(true);
  while (panel) {
    auto* tween = panel->GetBehaviour<PennerTween>();
    if (!tween || !tween->isActive()) break;
    co_await eng::NextFrame{};
  }
  co_await eng::Seconds{holdDuration};
  co_await eng::Over(0.15f, [&](float t) {
    const float a = 1 - eng::Clamp01(t / 0.15f);
    if (label) label->alpha = a;
    if (bg) bg->alpha = a * notificationBGAlpha;
  });
  if (panel) panel->SetActive(false);
}

// ---------------------------------------------------------------------------------------
// button groups

std::vector<PennerTween*> HUDController::CollectGroups(const std::vector<HUDElement>& exceptions) const {
  // The list starts with all the tweens this search returns and loses the excepted groups, so a
  // newly added group slides along unless one of the tests below picks it out.
  std::vector<PennerTween*> tweens = gameObject()->GetBehavioursInChildren<PennerTween>(false);
  auto has = [&](HUDElement e) { return std::find(exceptions.begin(), exceptions.end(), e) != exceptions.end(); };
  auto drop = [&](auto selects) { tweens.erase(std::remove_if(tweens.begin(), tweens.end(), selects), tweens.end()); };
  if (has(HUDElement::Score)) {
    // The score block is the group that holds the score label.
    eng::GameObject* score = scoreLabel ? scoreLabel->gameObject() : nullptr;
    drop([&](PennerTween* t) { return score && score->IsDescendantOf(t->gameObject()); });
  }
  if (has(HUDElement::Item))
    drop([](PennerTween* t) { return t->gameObject()->GetBehaviourInChildren<InventoryButtonController>(true) != nullptr; });
  // This group is known by a child's name and the colour group by its own, so renaming those
  // objects would make the exceptions miss them.
  if (has(HUDElement::Reset)) drop([](PennerTween* t) { return t->gameObject()->FindChild("ResetButton") != nullptr; });
  if (has(HUDElement::ColorAndIntensity)) drop([](PennerTween* t) { return t->gameObject()->name() == "ColorButtons"; });
  return tweens;
}

void HUDController::StartToHideButtons(const std::vector<HUDElement>& exceptions) {
  StopSequence(hideButtons_);
  if (!gameObject()->activeInHierarchy()) return;
  StartSequence(hideButtons_, exceptions);
}

void HUDController::StartToShowButtons(const std::vector<HUDElement>& exceptions) {
  StopSequence(showButtons_);
  if (!gameObject()->activeInHierarchy()) return;
  StartSequence(showButtons_, exceptions);
}

// The pointers become Refs first, because a tween may go away during the wait; one that has gone
// counts as finished. The frame wait comes before the exit test, so even an empty list takes one
// frame.
eng::Sequence HUDController::WaitWhileRunning(std::vector<PennerTween*> tweens) {
  std::vector<eng::Ref<PennerTween>> refs(tweens.begin(), tweens.end());
  while (true) {
    bool running = false;
    for (auto& r : refs) running = running || (r && r->isActive());
    co_await eng::NextFrame{};
    if (!running) break;
  }
}

eng::Sequence HUDController::HideButtons(std::vector<HUDElement> exceptions) {
  std::vector<PennerTween*> tweens = CollectGroups(exceptions);
  // A group resting at its start location is already hidden and is left alone. One that is there
  // but still active is reversed like the others.
  for (PennerTween* t : tweens)
    if (!t->isAtStartLocation() || t->isActive()) t->ActivateReverse();
  co_await WaitWhileRunning(tweens);
}

eng::Sequence HUDController::ShowButtons(std::vector<HUDElement> exceptions) {
  std::vector<PennerTween*> tweens = CollectGroups(exceptions);
  for (PennerTween* t : tweens) t->ActivateForward();
  co_await WaitWhileRunning(tweens);
  // Buttons that were switched off come back only after the groups have arrived.
  ToggleAllGameplayButtons(true);
}

// Only the front slot is filled: types are tried in the order of kAllItemTypes, and the first live
// item found ends the search. If the first type has no live item and the second has two, the slot
// gets the earlier of those two. The buttons are hidden when no live item is found, the map is
// null or the HUD object is switched off.
void HUDController::UpdateItems(const std::map<ItemType, std::vector<eng::Ref<ItemBase>>>* items, bool force) {
  if (!GameRoot::PlayerMain()) return;
  InventoryButtonController* slot = itemButtons.empty() ? nullptr : itemButtons.front().get();
  if (items && gameObject()->activeSelf()) {
    for (ItemType t : kAllItemTypes) {
      auto it = items->find(t);
      if (it == items->end()) continue;
      ItemBase* first = nullptr;
      for (const auto& ref : it->second)
        if (ref) {
          first = ref.get();
          break;
        }
      if (!first) continue;
      if (!slot) return;
      slot->gameObject()->SetActive(true);
      // An item already in the slot is not set again unless force asks for it.
      if (slot->item() != first || force) slot->SetItem(first);
      return;
    }
  }
  for (auto& ref : itemButtons)
    if (InventoryButtonController* b = ref.get()) b->Hide();
}

void HUDController::ToggleAllGameplayButtons(bool state) {
  for (auto* b : gameObject()->GetBehavioursInChildren<UIDoubleImageButton>(true)) b->SetEnabled(state);
  // The plain image buttons too: the one over the sheep fires, and must not while an item
  // has taken the screen.
  for (auto* b : gameObject()->GetBehavioursInChildren<eng::UIImageButton>(true)) b->SetEnabled(state);
}

}  // namespace game
