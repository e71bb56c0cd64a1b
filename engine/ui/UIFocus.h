#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Scene;

// Keyboard and pad focus over the UI. Every object with an enabled UI collider and a
// receiver that calls itself focusable (buttons, text fields) takes part while it is on
// screen, visible and not covered by something else: Tab and Shift+Tab walk them in
// reading order, the arrows (and the pad's D-pad and stick, which send arrows) move to
// the nearest one that way, Return or Space presses and clicks the focused one. The focus
// starts on the button marked focusFirst, else on the first in reading order, and moves
// on by itself when its button leaves. A pointer press on a button moves the focus there.
// The ring shows only while the last input came from keys or a pad. Each scene has its own
// focus; the static calls go to the scene being run.
class UIFocus {
 public:
  struct Candidate {
    GameObject* object = nullptr;
    Rect screen;  // its collider's bounding rectangle in screen pixels
    bool first = false;
  };

  // Called by the touch router once per frame, after the touches.
  static void Route(Scene& scene);
  // Focusable objects of the scene in reading order (top row first, left to right).
  static std::vector<Candidate> Candidates(const Scene& scene);
  // The same into a list the caller keeps (the router asks every frame).
  static void Candidates(const Scene& scene, std::vector<Candidate>& out);

  static GameObject* focused();
  static void SetFocused(GameObject* g);
  static bool ringVisible();
  // Where the focused object is on screen; false when nothing is focused.
  static bool FocusedRect(Rect& out);
  static void Reset();

  // Set each frame by a game whose play uses Space itself (fire): Space is then left to
  // the game and only Return presses the focused button. Read and cleared once a frame.
  static void SetKeepSpace(bool keep);
};

}  // namespace eng
