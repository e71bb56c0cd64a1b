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
  KeyLeftShift, KeyLeftCtrl, KeyLeftAlt, KeyDelete, KeyHome, KeyEnd,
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


// The input of the current frame, gathered by the backend before the updates run.
// Touches carry the mouse too (finger id -1), so game code has one path for both.
class Input {
 public:
  static int touchCount() { return static_cast<int>(touches_.size()); }
  static const Touch& GetTouch(int i) { return touches_[static_cast<size_t>(i)]; }
  static const std::vector<Touch>& touches() { return touches_; }
  static bool GetMouseButton() { return mouseDown_; }
  static bool GetMouseButtonDown() { return mousePressed_; }
  static bool GetMouseButtonUp() { return mouseReleased_; }
  static Vec2 mousePosition() { return mousePos_; }
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  static const std::string& inputString() { return text_; }  // text typed this frame
  // A screen drawn over others that handled this key's press hides it from the rest of
  // the frame, so what lies below does not act on it too.
  static void UseKeyDown(int key);
  // What the player last pressed with: screens that name controls can name keys to a
  // keyboard player and say "hold" only to a finger, which can hold two buttons at once.
  // The pad counts as keys for the focus ring, and names its own buttons in hints.
  enum class Device { Touch, Mouse, Keyboard, Pad };
  static Device lastDevice() { return lastDevice_; }
  static bool GetPadButton(int button);
  static bool GetPadButtonDown(int button);
  static bool GetPadButtonUp(int button);
  static int padCount() { return padCount_; }
  // A key press already acted on (by the UI focus): GetKeyDown reads false for it for
  // the rest of the frame, so nobody acts on it twice.
  static void Consume(int key);
  // Set by the game while play reads the pad's face buttons itself; the pad then sends no
  // menu keys (B is not Back, A is not Return) until it is cleared.
  static inline bool padHeldByPlay = false;

  // --- for backends and scripted input ---
  static void BeginFrame();  // ends last frame's taps and clears one-frame flags
  static void PointerDown(int fingerId, Vec2 pos);
  static void PointerMove(int fingerId, Vec2 pos);
  static void PointerUp(int fingerId, Vec2 pos);
  static void KeyDown(int key);
  static void KeyUp(int key);
  static void Text(const std::string& utf8);
  static void PadButtonDown(int button);
  static void PadButtonUp(int button);
  static void SetPadCount(int n) { padCount_ = n; }
  // A key pressed on the pad's behalf (menu navigation): counts as pad input.
  static void PadKeyDown(int key);
  static void PadKeyUp(int key);
  static void Reset();

  // --- scripted input (tests, bots, replays) ---
  // Queued events take effect at the start of a later frame, after the backend has aged
  // the last one, exactly as if a person had done them then. `afterFrames` 0 means the
  // next frame.
  static void QueuePointerDown(int fingerId, Vec2 pos, int afterFrames = 0);
  static void QueuePointerMove(int fingerId, Vec2 pos, int afterFrames = 0);
  static void QueuePointerUp(int fingerId, Vec2 pos, int afterFrames = 0);
  static void QueueTap(Vec2 pos, int fingerId = -1);  // down next frame, up the frame after
  static void QueueKeyDown(int key, int afterFrames = 0);
  static void QueueKeyUp(int key, int afterFrames = 0);
  static void QueueKeyPress(int key);  // down next frame, up the frame after
  static void QueueText(const std::string& utf8, int afterFrames = 0);
  static size_t QueuedCount() { return queued_.size(); }

 private:
  static inline std::vector<Touch> touches_;
  static inline bool mouseDown_ = false, mousePressed_ = false, mouseReleased_ = false;
  static inline Vec2 mousePos_;
  static inline bool keys_[KeyCount] = {};
  static inline bool keysDown_[KeyCount] = {};
  static inline bool keysUp_[KeyCount] = {};
  static inline std::string text_;
  static inline Device lastDevice_ = Device::Touch;
  static inline bool pad_[PadButtonCount] = {};
  static inline bool padDown_[PadButtonCount] = {};
  static inline bool padUp_[PadButtonCount] = {};
  static inline int padCount_ = 0;
  struct PendingUp {
    int fingerId;
    Vec2 pos;
  };
  static inline std::vector<PendingUp> pendingUps_;
  struct Queued {
    enum Kind { Down, Move, Up, KeyD, KeyU, Txt } kind;
    int id;
    Vec2 pos;
    std::string text;
    int delay;
  };
  static inline std::vector<Queued> queued_;
  static void ApplyQueued();
};

}  // namespace eng
