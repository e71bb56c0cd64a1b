#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/Input.h"

namespace game {

class Player;
class UIDoubleImageButton;

// The sheep's controls: one table of the keys, the pad's buttons and the on-screen buttons
// that mix a colour, fire and handle items. The live input reads it to issue the player's
// commands; the prompts read the same table to name what to press.
class ColorControls {
 public:
  // A key that sets one colour component to a level.
  struct LevelKey {
    int key;
    int component;  // 0 red, 1 green, 2 blue
    float level;    // 0, 0.5 or 1
    const char* label;
  };
  struct Binding {
    int code;
    const char* label;
  };
  // The digit row runs red, green, blue in threes; the keypad is the same grid turned,
  // one column per component with off at the bottom. A prompt names the first key listed.
  static constexpr LevelKey kLevelKeys[] = {
      {'1', 0, 0, "1"},  {'2', 0, 0.5f, "2"}, {'3', 0, 1, "3"},  {'4', 1, 0, "4"},  {'5', 1, 0.5f, "5"},
      {'6', 1, 1, "6"},  {'7', 2, 0, "7"},    {'8', 2, 0.5f, "8"}, {'9', 2, 1, "9"},
      {eng::KeyPad1, 0, 0, "KP1"},    {eng::KeyPad4, 0, 0.5f, "KP4"}, {eng::KeyPad7, 0, 1, "KP7"},
      {eng::KeyPad2, 1, 0, "KP2"},    {eng::KeyPad5, 1, 0.5f, "KP5"}, {eng::KeyPad8, 1, 1, "KP8"},
      {eng::KeyPad3, 2, 0, "KP3"},    {eng::KeyPad6, 2, 0.5f, "KP6"}, {eng::KeyPad9, 2, 1, "KP9"}};
  static constexpr Binding kFireKeys[] = {{eng::KeySpace, "SPACE"}, {eng::KeyPad0, "KP0"}, {eng::KeyPadEnter, "KPENTER"}};
  // A pad holds buttons as fingers do: X, Y, B the colours; the shoulders and triggers
  // the levels (left half, right full); A fires.
  static constexpr Binding kPadComponents[] = {{eng::PadX, "X"}, {eng::PadY, "Y"}, {eng::PadB, "B"}};
  static constexpr Binding kPadHalf[] = {{eng::PadLeftShoulder, "LB"}, {eng::PadLeftTrigger, "LT"}};
  static constexpr Binding kPadFull[] = {{eng::PadRightShoulder, "RB"}, {eng::PadRightTrigger, "RT"}};
  static constexpr Binding kPadFire{eng::PadA, "A"};
  // The pad has no off level: Back clears the mix, as the clear button does.
  static constexpr Binding kPadClear{eng::PadBack, "BACK"};
  // Items without a pointer: Q (the pad's down) takes the item lying on the field, E (up)
  // uses the one held, as a tap on the item and on the item slot do.
  static constexpr Binding kPickUpKey{'q', "Q"}, kPadPickUp{eng::PadDown, "DOWN"};
  static constexpr Binding kUseKey{'e', "E"}, kPadUse{eng::PadUp, "UP"};

  // What a prompt names for setting `component` to `level`: its key, or on a pad the
  // buttons held together (Back for off).
  static std::string LevelHint(int component, float level, bool pad);
  static std::string FireHint(bool pad);

  explicit ColorControls(Player& sheep) : sheep_(sheep) {}

  // Reads keys, pad, mouse and touch for one step and issues what they ask as commands.
  void ReadLiveInput();
  // A new run: a finger still down from the screen before must not fire or mix.
  void Reset();
  // The mix last asked for, or cleared to by the rules: only a change is issued.
  void NoteIssuedLevels(uint32_t levels) { issuedLevels_ = levels; }

  // One pointer cannot hold a colour and a level together: a mouse click on a colour
  // button holds it (shown held) until a level is clicked, it is clicked again, or the
  // mix is cleared. Touch keeps holding both.
  bool MouseHolds(int component) const { return component >= 0 && component < 3 && mouseHold_[component]; }
  bool AnyMouseHold() const { return mouseHold_[0] || mouseHold_[1] || mouseHold_[2]; }
  void ReleaseMouseHolds();

  // The fire key is the keyboard's tap on the sheep: it fires only when a tap would.
  bool FireKeyAllowed() const;
  // What a tap on an item and on the HUD's item slot do, for keys and pads: gather the
  // newest item lying on the field (or still flying), and use the held item if it can be.
  void PickUpLyingItem();
  void UseHeldItem();

 private:
  void UpdateMouseHolds(UIDoubleImageButton* const components[3]);
  void PickUpTappedItem();

  Player& sheep_;
  uint32_t issuedLevels_ = 0;
  bool waitingForNoTouches_ = true;
  bool mouseHold_[3] = {false, false, false};
};

}  // namespace game
