#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace game {

// What a beam did that the player must be told beyond the kills: a beam that met wolves and
// hit none, and a wolf that lost a colour layer. Pictures and sounds subscribe here, so the
// rules read the same whether or not they are in the scene. Listeners belong to the scene
// being run.
namespace CombatEvents {

struct Miss {
  eng::Color beamColor;           // the beam's drawn colour
  std::vector<eng::Vec3> missed;  // world centres of the on-screen wolves it passed, nearest the sheep first
};
struct LayerLoss {
  eng::Color lostColor;  // the drawn colour of the layer shot off
  eng::Color nextColor;  // the drawn colour the wolf turns to
  eng::Vec3 at;          // the wolf's world centre
};

int OnMiss(std::function<void(const Miss&)> listener);
int OnLayerLoss(std::function<void(const LayerLoss&)> listener);
void Unsubscribe(int token);

void Missed(const Miss& miss);
void LayerLost(const LayerLoss& loss);

}  // namespace CombatEvents

}  // namespace game
