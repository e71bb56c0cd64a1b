#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// A colour's mix shown without hue, for players who see colour differently: one mark per
// channel in a fixed order (red, green, blue from the left), each in a shape of its own
// (circle, triangle, square), its level shown by fill (hollow: off, lower half filled:
// half, solid: full). White on a dark rim, so they read on any colour. A wolf shows a row
// per colour layer, the one a beam must match nearest the wolf. Drawn only while the
// "Colour marks" option is on.
//
// What it shows: the true colour of the entity at `target` (or at or above this object);
// a wolf adds its layers. Without an entity, the palette colour drawn by the widget at
// `target` (or on this object or its parent), so a swatch needs nothing but the marks.
// `Show` sets a colour by hand and stops the following.
class ColorMarks : public eng::Behaviour {
 public:
  bool ui = false;          // UI sprites (swatches, prompts) rather than world sprites
  float markSize = 24;      // world or UI units of one mark
  float gap = 4;            // between marks, and between rows
  int depth = 40;           // UI widget depth
  eng::Ref<eng::GameObject> target;

  static void Describe(eng::FieldTable& f);

  // The option, kept in the settings store.
  static bool Enabled();
  static void SetEnabled(bool on);
  static constexpr const char* cppColorMarks = "ColorMarks";

  void Show(eng::Color inputColor);
  // The colours shown now, nearest row first (empty while hidden); what a test reads.
  const std::vector<eng::Color>& shown() const { return shown_; }
  // The image name of a mark: "mark_r_0" … "mark_b_2" (channel, level 0/1/2).
  static const char* MarkImage(int channel, float level);
  // How far a falling wolf's marks have faded: 1 shown, 0 gone.
  float OpacityNow() const;
  static constexpr float cDyingFadeSeconds = 0.25f;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool Gather(std::vector<eng::Color>& out) const;
  void Layout(const std::vector<eng::Color>& rows);
  void HideAll();
  // On the field: lifts this wolf's block of marks above any placed before it this frame.
  void StackClearOfOthers(size_t rowCount);
  float fade_ = 1;
  std::vector<eng::Ref<eng::GameObject>> marks_;
  std::vector<eng::Color> shown_;
  bool fixed_ = false;
  eng::Color fixedColor_;
};

}  // namespace game
