// Pictures of every palette colour's wolf side by side on each background, with the
// figures the colour test holds them to: tufton_lineup [output folder].
// For each background it prints the closest wolf/backdrop and wolf/wolf pairs as drawn.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "tools/lineup/Lineup.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::string out = argc > 1 ? argv[1] : ".";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  app::Session session;
  session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session.seed = 3;
  session.fixedStep = true;
  std::string error;
  if (!session.Start(eng::BackendConfig{}, error)) {
    std::fprintf(stderr, "tufton_lineup: %s\n", error.c_str());
    return 1;
  }
  for (game::eBackground b : lineup::Backgrounds()) {
    lineup::Line line;
    if (!lineup::TakeLine(session, b, out, line, error)) {
      std::fprintf(stderr, "tufton_lineup: %s\n", error.c_str());
      return 1;
    }
    const auto patches = lineup::BackdropPatches(line);
    std::printf("%s (%zu backdrop patches)\n", line.name.c_str(), patches.size());
    double nearestBackdrop = 1e9, nearestWolf = 1e9;
    std::string backdropPair, wolfPair;
    for (size_t i = 0; i < line.wolves.size(); ++i) {
      const lineup::Rgb body = lineup::BodyColor(line.withWolves, line.wolves[i].body);
      const lineup::Lab lab = lineup::LabFromSrgb(body);
      double own = 1e9;
      const lineup::Patch* at = nullptr;
      for (const auto& p : patches) {
        const double d = lineup::DeltaE2000(lab, lineup::LabFromSrgb(p.mean));
        if (d < own) own = d, at = &p;
      }
      std::printf("  %-14s body #%02x%02x%02x  nearest backdrop %5.1f", line.wolves[i].name.c_str(),
                  static_cast<int>(body[0] * 255 + 0.5), static_cast<int>(body[1] * 255 + 0.5),
                  static_cast<int>(body[2] * 255 + 0.5), own);
      if (at)
        std::printf(" (#%02x%02x%02x at %d,%d)", static_cast<int>(at->mean[0] * 255 + 0.5),
                    static_cast<int>(at->mean[1] * 255 + 0.5), static_cast<int>(at->mean[2] * 255 + 0.5), at->box.x,
                    at->box.y);
      std::printf(" box %d,%d %dx%d\n", line.wolves[i].body.x, line.wolves[i].body.y, line.wolves[i].body.w, line.wolves[i].body.h);
      if (own < nearestBackdrop) nearestBackdrop = own, backdropPair = line.wolves[i].name;
      for (size_t j = i + 1; j < line.wolves.size(); ++j) {
        const double d = lineup::DeltaE2000(lab, lineup::LabFromSrgb(lineup::BodyColor(line.withWolves, line.wolves[j].body)));
        if (d < nearestWolf) nearestWolf = d, wolfPair = line.wolves[i].name + " / " + line.wolves[j].name;
      }
    }
    std::printf("  closest to the backdrop: %s %.1f; closest wolves: %s %.1f\n", backdropPair.c_str(), nearestBackdrop,
                wolfPair.c_str(), nearestWolf);
  }
  session.Stop();
  return 0;
}
