#include "game/ui/ColorPromptPlan.h"

#include "game/color/ColorMap.h"
#include "game/combat/ColorControls.h"

namespace game {

namespace {

float Channel(eng::Color c, int j) { return j == 0 ? c.r : j == 1 ? c.g : c.b; }

// The keys that clear the components `clear` marks: one each on keys, one Back on a pad.
std::string ClearKeys(const bool clear[3], bool pad) {
  std::string k;
  for (int j = 0; j < 3; ++j)
    if (clear[j] && !(pad && !k.empty())) k += std::string(k.empty() ? "" : " ") + ColorControls::LevelHint(j, 0, pad);
  return k;
}

}  // namespace

PromptPlan PlanColorPrompt(const PromptSituation& s) {
  using Device = eng::Input::Device;
  PromptPlan plan;
  const eng::Color P = s.have, E = s.want;
  // A finger holds two buttons at once; a mouse cannot, and a keyboard has its own keys.
  const bool keys = s.device != Device::Touch;
  plan.nameKeys = keys;
  const bool pad = s.device == Device::Pad;
  const std::string fireKeys = keys ? ColorControls::FireHint(pad) : "";

  if (s.resetLesson) {
    if (ColorMap::ColorEqualityRGB(P, E)) {
      plan.step = PromptPlan::Step::LessonFire;
      plan.keys = fireKeys;
    } else {
      plan.step = PromptPlan::Step::LessonReset;
      const bool clear[3] = {Channel(P, 0) > 0, Channel(P, 1) > 0, Channel(P, 2) > 0};
      if (keys) plan.keys = ClearKeys(clear, pad);
    }
    return plan;
  }
  if (s.itemLesson) {
    plan.step = PromptPlan::Step::ItemLesson;
    return plan;
  }
  if (s.beamBusy) return plan;
  if (ColorMap::ColorPositiveMixRGBCount(P, E) < 3) {
    plan.step = PromptPlan::Step::Reset;
    bool clear[3];
    for (int j = 0; j < 3; ++j) clear[j] = Channel(P, j) > 0 && Channel(E, j) <= 0;
    if (keys) plan.keys = ClearKeys(clear, pad);
    return plan;
  }
  if (ColorMap::ColorEqualityRGB(P, E)) {
    plan.step = PromptPlan::Step::Fire;
    plan.keys = fireKeys;
    return plan;
  }

  // The first component still wrong, and every other one wanted at the same level.
  plan.step = PromptPlan::Step::Mix;
  std::string k;
  for (int j = 0; j < 3; ++j) {
    const float pj = Channel(P, j), ej = Channel(E, j);
    if (ej == 0 || (plan.first < 0 && pj == ej)) continue;
    if (plan.first < 0) {
      plan.first = j;
      plan.level = ej;
      plan.together[j] = true;
      plan.togetherCount = 1;
      k += ColorControls::LevelHint(j, ej, pad);
    } else if (ej == plan.level) {
      plan.together[j] = true;
      plan.alreadySet[j] = pj == ej;
      if (pj != ej) k += std::string(" ") + ColorControls::LevelHint(j, ej, pad);
      ++plan.togetherCount;
    }
  }
  if (keys) plan.keys = k;
  return plan;
}

}  // namespace game
