#pragma once
// What the layout check holds this game's screens to: the sheep is kept clear, and the
// overlaps listed here are meant.
#include "tools/tour/LayoutCheck.h"

namespace tour {

inline LayoutRules GameLayoutRules() {
  LayoutRules r;
  r.keepClear = {"/Tufton/Sprite/Body", "/Tufton/Sprite/Legs", "/Tufton/Shadow"};
  // The focus ring is drawn round whatever control has the focus.
  r.ignored = {"/UI Root/PanelFocus", "/UI Root/PanelDebug"};
  r.allowed = {
      {"/UI Root/PanelFade", "", "the fade covers everything while screens change"},
      {"/UI Root/PanelHowToPlay/Highlights", "", "the prompt's rings pulse over the buttons they point at"},
      {"/UI Root/PanelHowToPlay/Swipes", "", "the prompt's arrows point across the buttons"},
      {"/UI Root/PanelPlay/Sliders/Plate", "", "the mix panel hangs from the top edge"},
      {"/UI Root/PanelPlay/Notification", "/UI Root/PanelPlay/Notification", "the banner slides in from off the screen"},
      {"/UI Root/PanelVignette", "", "the shade at the top and bottom darkens whatever is there"},
      {"/UI Root/PanelPractice/Selection", "/UI Root/PanelPractice/Grid", "the ring round the chosen swatch"},
      {"Tile/", "Tile/Swatch", "a card's name and words are printed on it", true},
      {"/UI Root/PanelChallengeOptions", "/Tufton", "the picker stands over the field"},
      {"/UI Root/PanelPlay/ColorButtons/Button", "/Tufton/Shadow", "the level buttons' bounce as they slide in"},
      {"/UI Root/PanelPlay/ColorButtons/Button", "/UI Root/PanelPlay/ControlsHint", "the prompt's pulse swells a button for a moment"},
  };
  return r;
}

// Text readable and controls a finger can hit on a small screen: letters of at least
// 12 CSS pixels and touch areas of at least 44, the usual touch sizes. `pixelsPerCss` is
// the screen's pixels per CSS pixel (1 for a desktop window).
inline void HoldToFingerSizes(LayoutRules& r, float pixelsPerCss) {
  r.minTextPx = 12 * pixelsPerCss;
  r.minTargetPx = 44 * pixelsPerCss;
}

}  // namespace tour
