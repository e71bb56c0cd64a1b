#pragma once
// Finds widgets that cover each other on the screen as it stands: text under or over
// another widget, a panel over a control, two controls on each other, a control on a
// keep-clear world object (the sheep), and text that runs out of its panel, its button
// or the screen. What the tour runs on every screen at every window shape.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace tour {

// An overlap that is meant: a piece whose path contains `a` may touch one whose path
// contains `b` (either way round). An empty `b` lets `a` touch anything; `siblings` asks
// that the two share a parent (the labels of one card on its own button).
struct Allowance {
  std::string a, b;
  const char* why;
  bool siblings = false;
};

struct LayoutRules {
  std::vector<std::string> keepClear;  // world objects no control or text may cover
  std::vector<Allowance> allowed;
  std::vector<std::string> ignored;  // subtrees left out (the focus ring follows controls)
  float minOverlap = 2;              // screen pixels both ways before a touch counts
  float buttonPadding = 0.12f;       // of a control's height: room its label leaves inside
  // Smallest a text's letters (its font size as printed) and a control's touch area may be
  // on the screen, in screen pixels: readable and fit for a finger. 0: not checked.
  float minTextPx = 0;
  float minTargetPx = 0;
};

struct Piece {
  enum Kind { Text, Control, Art, Actor } kind = Art;
  std::string path, text;
  eng::Rect rect;  // screen pixels
  float textPx = 0;  // a text's font size as printed on the screen, in pixels
  int order = 0;   // draw order: higher is drawn over lower
  int control = -1;  // index of the control it belongs to
  bool panel = false;  // a framed plate that its texts must stay inside
  bool plate = false;  // a control drawn as a plate its own labels must stay inside
  bool boxed = false;  // a control measured by its touch area rather than its art
  bool seen = false;   // a control with something of it visible
};

// Every visible widget, control and keep-clear object of the scene, on screen.
std::vector<Piece> Gather(eng::Scene& scene, const LayoutRules& rules);
// One line per fault found among the pieces on a screen of this size.
std::vector<std::string> Check(const std::vector<Piece>& pieces, eng::Vec2 screen, const LayoutRules& rules);

}  // namespace tour
