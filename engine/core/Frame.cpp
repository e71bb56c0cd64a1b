#include "engine/core/Frame.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/services/GamesService.h"

namespace eng {

void RunFrame(Scene& scene, double seconds, const std::function<void()>& draw) {
  Scene::Scope running(&scene);
  scene.time().Advance(seconds);
  // Answers come first, so every update of the frame sees what the service said.
  GamesService::Pump(scene);
  scene.Update();
  scene.AdvanceSequences();
  scene.LateUpdate();
  if (draw) draw();
  scene.EndOfFrame();
  Audio::Update(scene.time().unscaledDeltaTime);
}

}  // namespace eng
