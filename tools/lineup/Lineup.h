#pragma once
// All the palette's wolves standing side by side where wolves walk, on each background of
// the real scene, and the backdrop of the same place without them: what the colour test
// measures and what the lineup tool saves for a person to look at.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/world/BackgroundManager.h"
#include "tools/lineup/ColorDifference.h"

namespace app {
class Session;
}

namespace lineup {

// A screenshot read back: rows top first, three bytes a pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::string& pngPath, std::string& error);
  // The pixel at x, y in screen pixels with y up (as the cameras count them).
  Rgb At(int x, int y) const;
};

// A box of screen pixels, y up.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Wolf {
  std::string name;    // the palette colour's
  eng::Color render;   // the colour it is drawn in
  PixelBox body;       // the middle of its body, clear of outline, belly and neighbours
};

struct Line {
  game::eBackground background = game::eBackground::Field;
  std::string name;  // "field", "forest", "peace", "war"
  std::vector<Wolf> wolves;
  Picture withWolves, backdrop;
  PixelBox walk;  // where a wolf's body can be on screen while it walks
};

const std::vector<game::eBackground>& Backgrounds();
std::string BackgroundFileName(game::eBackground b);

// Takes one background's pictures on a session started on the real scene, saving them in
// `folder` as wolves_<name>.png and backdrop_<name>.png. Leaves the wolves it made in the
// scene until the next call (which clears them). False, with `error` set, on a failure.
bool TakeLine(app::Session& session, game::eBackground background, const std::string& folder, Line& out,
              std::string& error);

// The colour of a wolf's body as drawn: the median of each channel over its body box.
Rgb BodyColor(const Picture& picture, const PixelBox& body);

// The backdrop behind a walking wolf's body: the mean colour of every body-sized patch of
// the walking band, overlapping by half.
struct Patch {
  PixelBox box;
  Rgb mean;
};
std::vector<Patch> BackdropPatches(const Line& line);

}  // namespace lineup
