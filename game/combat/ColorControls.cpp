#include "game/combat/ColorControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics2D.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISlider.h"
#include "game/color/ColorMap.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Player.h"
#include "game/combat/SheepButtonController.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/frame/TimeManager.h"
#include "game/combat/ItemBase.h"
#include "game/frame/UIDoubleImageButton.h"

namespace game {

namespace {

// The sliders have three steps: whatever a drag leaves, the colour uses the nearest level.
float SteppedValue(const eng::UISlider* slider) { return slider ? ColorMap::RoundToHalf(slider->value) : 0.0f; }

void SetSlider(eng::UISlider* slider, float value) {
  if (slider) slider->SetValue(value);
}

bool AnyKeyDown(const ColorControls::Binding* keys, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (eng::Input::GetKeyDown(keys[i].code)) return true;
  return false;
}

bool AnyPadHeld(const ColorControls::Binding* buttons, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (eng::Input::GetPadButton(buttons[i].code)) return true;
  return false;
}

int LevelStep(float level) { return level > 0.7f ? 2 : level > 0.2f ? 1 : 0; }

}  // namespace

std::string ColorControls::LevelHint(int component, float level, bool pad) {
  const int step = LevelStep(level);
  if (pad) {
    if (step == 0) return kPadClear.label;
    return std::string(kPadComponents[component].label) + "+" + (step == 2 ? kPadFull[0].label : kPadHalf[0].label);
  }
  for (const LevelKey& k : kLevelKeys)
    if (k.component == component && LevelStep(k.level) == step) return k.label;
  return {};
}

std::string ColorControls::FireHint(bool pad) { return pad ? kPadFire.label : kFireKeys[0].label; }

void ColorControls::Reset() { waitingForNoTouches_ = true; }

bool ColorControls::FireKeyAllowed() const {
  auto* sheep = sheep_.scene() ? sheep_.scene()->FindBehaviour<SheepButtonController>(true) : nullptr;
  return !sheep || sheep->ButtonEnabled();
}

void ColorControls::ReadLiveInput() {
  if (PlayCommands::Replaying()) return;
  const bool touchDown = eng::Input::touchCount() > 0 || eng::Input::GetMouseButton();
  // A finger still down from the screen before must not fire or mix.
  if (waitingForNoTouches_ && touchDown) return;
  waitingForNoTouches_ = false;
  PickUpTappedItem();

  Player& p = sheep_;
  bool fire = false;
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  const bool tutorial = focused == eGameStateType::HowToPlay;
  if (GameRoot::IsRealGameFocused() || tutorial || focused == eGameStateType::Practice) {
    using eng::Input;
    eng::UISlider* sliders[3] = {p.SliderR.get(), p.SliderG.get(), p.SliderB.get()};
    for (const LevelKey& k : kLevelKeys)
      if (Input::GetKeyDown(k.key)) SetSlider(sliders[k.component], k.level);
    // Read after the colour keys, so "3 Space" typed in one frame fires the red just chosen.
    fire = AnyKeyDown(kFireKeys, std::size(kFireKeys)) && FireKeyAllowed();

    float activeValue = -1;  // the level chosen with the level buttons this frame
    UIDoubleImageButton* components[3] = {p.ButtonR.get(), p.ButtonG.get(), p.ButtonB.get()};
    UIDoubleImageButton* levels[2] = {p.ButtonHalf.get(), p.ButtonFull.get()};
    UpdateMouseHolds(components);
    Input::SetPadHeldByPlay(!TimeManager::Paused());
    // Space fires here, even where buttons on screen (practice's swatches) hold the focus.
    eng::UIFocus::SetKeepSpace(!TimeManager::Paused());
    if (Input::GetPadButtonDown(kPadFire.code) && FireKeyAllowed()) fire = true;
    if (Input::GetKeyDown(kPickUpKey.code) || Input::GetPadButtonDown(kPadPickUp.code)) PickUpLyingItem();
    if (Input::GetKeyDown(kUseKey.code) || Input::GetPadButtonDown(kPadUse.code)) UseHeldItem();
    if (Input::GetPadButtonDown(kPadClear.code)) PlayCommands::Issue(CommandKind::Clear);
    const bool padComponent[3] = {Input::GetPadButton(kPadComponents[0].code), Input::GetPadButton(kPadComponents[1].code),
                                  Input::GetPadButton(kPadComponents[2].code)};
    const bool padHalf = AnyPadHeld(kPadHalf, std::size(kPadHalf));
    const bool padFull = AnyPadHeld(kPadFull, std::size(kPadFull));
    auto pressed = [&](UIDoubleImageButton* b) {
      if (!b) return false;
      for (int i = 0; i < 3; ++i)
        if (b == components[i] && padComponent[i]) return true;
      if ((b == levels[0] && padHalf) || (b == levels[1] && padFull)) return true;
      return b->IsPressed();
    };
    const bool componentHeld = pressed(components[0]) || pressed(components[1]) || pressed(components[2]);
    const bool levelHeld = pressed(levels[0]) || pressed(levels[1]);
    auto setAlpha = [](UIDoubleImageButton* b, float a) {
      if (b) b->SetAlpha(a);
    };
    if (tutorial) {
      for (auto* b : components) setAlpha(b, 1);
      for (auto* b : levels) setAlpha(b, 1);
    } else if (componentHeld && !levelHeld) {
      for (auto* b : levels) setAlpha(b, 0.8f);
    } else if (levelHeld && !componentHeld) {
      for (auto* b : components) setAlpha(b, 0.8f);
    } else {
      for (auto* b : components) setAlpha(b, 0.5f);
      for (auto* b : levels) setAlpha(b, 0.5f);
    }
    if (pressed(levels[0])) activeValue = 0.5f;
    if (pressed(levels[1])) activeValue = 1;
    if (activeValue >= 0) {
      for (int i = 0; i < 3; ++i)
        if (pressed(components[i])) SetSlider(sliders[i], activeValue);
      // The level a mouse click chose lets go of the colours it held.
      if (AnyMouseHold()) ReleaseMouseHolds();
    }
  }

  // The sliders show what the hands chose; the mix changes at the next step, as a command.
  const uint32_t chosen =
      PlayCommands::PackLevels(SteppedValue(p.SliderR.get()), SteppedValue(p.SliderG.get()), SteppedValue(p.SliderB.get()));
  if (chosen != issuedLevels_) {
    PlayCommands::Issue(CommandKind::Levels, chosen);
    issuedLevels_ = chosen;
  }
  if (fire) PlayCommands::Issue(CommandKind::Fire);
}

void ColorControls::UpdateMouseHolds(UIDoubleImageButton* const components[3]) {
  // A mouse press on a colour button starts or ends its hold.
  if (eng::Input::GetMouseButtonDown())
    if (eng::GameObject* at = eng::UICamera::PressedObject(-1))
      for (int i = 0; i < 3; ++i)
        if (components[i] && components[i]->gameObject() == at && components[i]->enabled()) {
          mouseHold_[i] = !mouseHold_[i];
          // The click's own release would show it let go: the hold shows it held instead.
          if (!mouseHold_[i]) components[i]->SetIsPressed(false);
        }
  for (int i = 0; i < 3; ++i)
    if (mouseHold_[i] && components[i] && !components[i]->IsPressed()) components[i]->SetIsPressed(true);
}

void ColorControls::ReleaseMouseHolds() {
  UIDoubleImageButton* components[3] = {sheep_.ButtonR.get(), sheep_.ButtonG.get(), sheep_.ButtonB.get()};
  for (int i = 0; i < 3; ++i) {
    if (mouseHold_[i] && components[i]) components[i]->SetIsPressed(false);
    mouseHold_[i] = false;
  }
}

void ColorControls::PickUpTappedItem() {
  using eng::Input;
  if (TimeManager::Paused() || Input::touchCount() == 0) return;
  const eng::Touch& touch = Input::GetTouch(0);
  if (touch.phase != eng::TouchPhase::Began) return;
  auto* cam = GameRoot::CameraMain();
  if (!cam) return;
  eng::RaycastHit2D hit;
  if (!eng::Physics2D::Raycast(*cam, touch.position, "Pickups", hit) || !hit.gameObject) return;
  Wolves* wolves = GameRoot::WolvesMain();
  if (!wolves) return;
  for (eng::GameObject* g = hit.gameObject; g; g = g->parent())
    if (ItemBase* item = g->GetBehaviour<ItemBase>()) {
      if (item->gathered()) return;
      // Named by its place among the dropped items, which a replay has the same.
      const auto& items = wolves->DroppedItems();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) PlayCommands::Issue(CommandKind::PickUp, static_cast<uint32_t>(i));
      return;
    }
}

void ColorControls::PickUpLyingItem() {
  if (TimeManager::Paused()) return;
  Wolves* wolves = GameRoot::WolvesMain();
  if (!wolves) return;
  const auto& items = wolves->DroppedItems();
  // Asked for as a command, by the item's place among the dropped ones.
  for (size_t i = items.size(); i-- > 0;)
    if (ItemBase* item = items[i].get(); item && !item->gathered() && item->gameObject()->activeInHierarchy()) {
      PlayCommands::Issue(CommandKind::PickUp, static_cast<uint32_t>(i));
      return;
    }
}

void ColorControls::UseHeldItem() {
  // The slot's own press checks that the item is shown, usable, and the game running.
  if (const CombatScreens* screens = CombatScreens::Get()) screens->PressItemButton();
}

}  // namespace game
