#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin bottom left, y up
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game asks for, whatever the backend calls them. Letters and digits are
// their lower-case ASCII codes ('a', '7').
enum Key : int {
  KeyNone = 0,
  KeyBackspace = 8,
  KeyTab = 9,
  KeyReturn = 13,
  KeyEscape = 27,  // the Back key
  KeySpace = 32,
  KeyLeft = 256, KeyRight, KeyUp, KeyDown,
  KeyMenu, KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF10, KeyF11, KeyF12,
  KeyLeftShift, KeyLeftCtrl, KeyLeftAlt, KeyDelete, KeyHome, KeyEnd, KeyPageUp, KeyPageDown,
  KeyPad0, KeyPad1, KeyPad2, KeyPad3, KeyPad4, KeyPad5, KeyPad6, KeyPad7, KeyPad8, KeyPad9, KeyPadEnter,
  KeyCount
};

// A game controller's buttons, named by position as SDL's game controller API names
// them (A is the bottom face button, B the right one, X the left one, Y the top one).
enum PadButton : int {
  PadA, PadB, PadX, PadY, PadBack, PadStart,
  PadLeftShoulder, PadRightShoulder, PadLeftTrigger, PadRightTrigger,
  PadUp, PadDown, PadLeft, PadRight,
  PadButtonCount
};


// The input of one scene's current frame, gathered by the backend before the updates run.
// Touches carry the mouse too (finger id -1), so game code has one path for both.
class InputState {
 public:
  int touchCount() { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) { return touches_[static_cast<size_t>(i)]; }
  const std::vector<Touch>& touches() { return touches_; }
  bool GetMouseButton() { return mouseDown_; }
  bool GetMouseButtonDown() { return mousePressed_; }
  bool GetMouseButtonUp() { return mouseReleased_; }
  Vec2 mousePosition() { return mousePos_; }
  // Notches the mouse wheel turned this frame: positive away from the player (up a list).
  float wheel() { return wheel_; }
  bool GetKey(int key);
  bool GetKeyDown(int key);
  bool GetKeyUp(int key);
  const std::string& inputString() { return text_; }  // text typed this frame
  // What the player last pressed with: screens that name controls can name keys to a
  // keyboard player and say "hold" only to a finger, which can hold two buttons at once.
  // The pad counts as keys for the focus ring, and names its own buttons in hints.
  enum class Device { Touch, Mouse, Keyboard, Pad };
  Device lastDevice() { return lastDevice_; }
  bool GetPadButton(int button);
  bool GetPadButtonDown(int button);
  bool GetPadButtonUp(int button);
  int padCount() { return padCount_; }
  // A key press already acted on (by the UI focus, or a screen drawn over others):
  // GetKeyDown reads false for it for the rest of the frame, so nobody acts on it twice.
  void Consume(int key);
  // Set by the game while play reads the pad's face buttons itself; the pad then sends no
  // menu keys (B is not Back, A is not Return) until it is cleared.
  bool padHeldByPlay = false;

  // --- for backends and scripted input ---
  void BeginFrame();  // ends last frame's taps and clears one-frame flags
  void PointerDown(int fingerId, Vec2 pos);
  void PointerMove(int fingerId, Vec2 pos);
  void PointerUp(int fingerId, Vec2 pos);
  void KeyDown(int key);
  void KeyUp(int key);
  void Text(const std::string& utf8);
  void Wheel(float notches) { wheel_ += notches; }
  void PadButtonDown(int button);
  void PadButtonUp(int button);
  void SetPadCount(int n) { padCount_ = n; }
  // A key pressed on the pad's behalf (menu navigation): counts as pad input.
  void PadKeyDown(int key);
  void PadKeyUp(int key);
  void Reset();

  // --- scripted input (tests, bots, replays) ---
  // Queued events take effect at the start of a later frame, after the backend has aged
  // the last one, exactly as if a person had done them then. `afterFrames` 0 means the
  // next frame.
  void QueuePointerDown(int fingerId, Vec2 pos, int afterFrames = 0);
  void QueuePointerMove(int fingerId, Vec2 pos, int afterFrames = 0);
  void QueuePointerUp(int fingerId, Vec2 pos, int afterFrames = 0);
  void QueueTap(Vec2 pos, int fingerId = -1);  // down next frame, up the frame after
  void QueueKeyDown(int key, int afterFrames = 0);
  void QueueKeyUp(int key, int afterFrames = 0);
  void QueueKeyPress(int key);  // down next frame, up the frame after
  void QueueText(const std::string& utf8, int afterFrames = 0);
  void QueueWheel(float notches, int afterFrames = 0);
  size_t QueuedCount() { return queued_.size(); }

 private:
  std::vector<Touch> touches_;
  bool mouseDown_ = false, mousePressed_ = false, mouseReleased_ = false;
  Vec2 mousePos_;
  float wheel_ = 0;
  bool keys_[KeyCount] = {};
  bool keysDown_[KeyCount] = {};
  bool keysUp_[KeyCount] = {};
  std::string text_;
  Device lastDevice_ = Device::Touch;
  bool pad_[PadButtonCount] = {};
  bool padDown_[PadButtonCount] = {};
  bool padUp_[PadButtonCount] = {};
  int padCount_ = 0;
  struct PendingUp {
    int fingerId;
    Vec2 pos;
  };
  std::vector<PendingUp> pendingUps_;
  struct Queued {
    enum Kind { Down, Move, Up, KeyD, KeyU, Txt, Wheel } kind;
    int id;
    Vec2 pos;
    std::string text;
    int delay;
  };
  std::vector<Queued> queued_;
  void ApplyQueued();
};

// The input of the scene being run, as game code reads it (and scripted input writes it).
class Input {
 public:
  static int touchCount() { return Current().touchCount(); }
  static const Touch& GetTouch(int i) { return Current().GetTouch(i); }
  static const std::vector<Touch>& touches() { return Current().touches(); }
  static bool GetMouseButton() { return Current().GetMouseButton(); }
  static bool GetMouseButtonDown() { return Current().GetMouseButtonDown(); }
  static bool GetMouseButtonUp() { return Current().GetMouseButtonUp(); }
  static Vec2 mousePosition() { return Current().mousePosition(); }
  static float wheel() { return Current().wheel(); }  // notches this frame, positive up
  static bool GetKey(int key) { return Current().GetKey(key); }
  static bool GetKeyDown(int key) { return Current().GetKeyDown(key); }
  static bool GetKeyUp(int key) { return Current().GetKeyUp(key); }
  static const std::string& inputString() { return Current().inputString(); }  // text typed this frame
  // A screen drawn over others that handled this key's press hides it from the rest of
  // the frame, so what lies below does not act on it too.
  // What the player last pressed with: screens that name controls can name keys to a
  // keyboard player and say "hold" only to a finger, which can hold two buttons at once.
  // The pad counts as keys for the focus ring, and names its own buttons in hints.
  using Device = InputState::Device;
  static Device lastDevice() { return Current().lastDevice(); }
  static bool GetPadButton(int button) { return Current().GetPadButton(button); }
  static bool GetPadButtonDown(int button) { return Current().GetPadButtonDown(button); }
  static bool GetPadButtonUp(int button) { return Current().GetPadButtonUp(button); }
  static int padCount() { return Current().padCount(); }
  // A key press already acted on (by the UI focus): GetKeyDown reads false for it for
  // the rest of the frame, so nobody acts on it twice.
  static void Consume(int key) { return Current().Consume(key); }
  // Set by the game while play reads the pad's face buttons itself; the pad then sends no
  // menu keys (B is not Back, A is not Return) until it is cleared.
  static bool padHeldByPlay() { return Current().padHeldByPlay; }
  static void SetPadHeldByPlay(bool held) { Current().padHeldByPlay = held; }

  // --- for backends and scripted input ---
  static void BeginFrame() { return Current().BeginFrame(); }  // ends last frame's taps and clears one-frame flags
  static void PointerDown(int fingerId, Vec2 pos) { return Current().PointerDown(fingerId, pos); }
  static void PointerMove(int fingerId, Vec2 pos) { return Current().PointerMove(fingerId, pos); }
  static void PointerUp(int fingerId, Vec2 pos) { return Current().PointerUp(fingerId, pos); }
  static void KeyDown(int key) { return Current().KeyDown(key); }
  static void KeyUp(int key) { return Current().KeyUp(key); }
  static void Text(const std::string& utf8) { return Current().Text(utf8); }
  static void PadButtonDown(int button) { return Current().PadButtonDown(button); }
  static void PadButtonUp(int button) { return Current().PadButtonUp(button); }
  static void SetPadCount(int n) { return Current().SetPadCount(n); }
  // A key pressed on the pad's behalf (menu navigation): counts as pad input.
  static void PadKeyDown(int key) { return Current().PadKeyDown(key); }
  static void PadKeyUp(int key) { return Current().PadKeyUp(key); }
  static void Reset() { return Current().Reset(); }

  // --- scripted input (tests, bots, replays) ---
  // Queued events take effect at the start of a later frame, after the backend has aged
  // the last one, exactly as if a person had done them then. `afterFrames` 0 means the
  // next frame.
  static void QueuePointerDown(int fingerId, Vec2 pos, int afterFrames = 0) { return Current().QueuePointerDown(fingerId, pos, afterFrames); }
  static void QueuePointerMove(int fingerId, Vec2 pos, int afterFrames = 0) { return Current().QueuePointerMove(fingerId, pos, afterFrames); }
  static void QueuePointerUp(int fingerId, Vec2 pos, int afterFrames = 0) { return Current().QueuePointerUp(fingerId, pos, afterFrames); }
  static void QueueTap(Vec2 pos, int fingerId = -1) { return Current().QueueTap(pos, fingerId); }  // down next frame, up the frame after
  static void QueueKeyDown(int key, int afterFrames = 0) { return Current().QueueKeyDown(key, afterFrames); }
  static void QueueKeyUp(int key, int afterFrames = 0) { return Current().QueueKeyUp(key, afterFrames); }
  static void QueueKeyPress(int key) { return Current().QueueKeyPress(key); }  // down next frame, up the frame after
  static void QueueText(const std::string& utf8, int afterFrames = 0) { return Current().QueueText(utf8, afterFrames); }
  static void QueueWheel(float notches, int afterFrames = 0) { return Current().QueueWheel(notches, afterFrames); }
  static size_t QueuedCount() { return Current().QueuedCount(); }

  static InputState& Current();
};

}  // namespace eng
