#include "game/ui/PerfectMatchText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UILabel.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/ui/HUDController.h"

namespace game {

namespace {

// Shared by the texts of one scene.
struct Shared : eng::SceneState {
  eng::Ref<eng::GameObject> spawnPoint;
  int spawnedCount = 0;
  int maxSpawn = 0;
};
Shared& Here() { return eng::Scene::CurrentState<Shared>(); }

eng::Ref<eng::GameObject>& SpawnPoint() { return Here().spawnPoint; }

// Searches by name only while the stored reference is empty, so a destroyed start point is looked
// for again. The result can be null.
eng::GameObject* FindSpawnPoint() {
  eng::Ref<eng::GameObject>& point = SpawnPoint();
  if (!point)
    if (eng::GameObject* root = GameRoot::DynamicUI()) point = Utilities::FindInChildren(root, "ScoreStart");
  return point.get();
}

size_t EndPointCount() {
  HUDController* hud = GameRoot::HUD();
  return hud ? hud->scoreEndPoints.size() : 0;
}

}  // namespace

void PerfectMatchText::Describe(eng::FieldTable& f) {
  f.Float("time", &PerfectMatchText::time, eng::kSecondsRange);
  f.Float("tweenDuration", &PerfectMatchText::tweenDuration, eng::kSecondsRange);
}

int PerfectMatchText::spawnedCount() { return Here().spawnedCount; }
int PerfectMatchText::maxSpawn() { return Here().maxSpawn; }

void PerfectMatchText::ResetShared() { Here() = Shared{}; }

void PerfectMatchText::Awake() {
  label = gameObject()->GetBehaviour<eng::UILabel>();
  const int maxSpawn = scene()->State<Shared>().maxSpawn;
  // With 3 end points the indexes 0 to 2 are valid, and a text created at 3 removes itself.
  // Without a HUD there are 0 end points, so the text is turned away.
  if (maxSpawn < 0 || static_cast<size_t>(maxSpawn) >= EndPointCount()) {
    eng::Log::Warning("Invalid PerfectMatchText spawn count, requested end point target " + std::to_string(maxSpawn));
    SetEnabled(false);
    scene()->Destroy(gameObject());
  }
}

eng::Color PerfectMatchText::color() const { return label ? label->color : eng::Color{1, 1, 1, 1}; }
void PerfectMatchText::SetColor(eng::Color c) {
  if (!label) return;
  label->color = c;
  // The rim that sets the number off the sky: light round dark colours, dark round light
  // ones (a light green on a light rim would melt into the sky).
  const eng::Color lightRim{0.957f, 0.937f, 0.902f, 1}, darkRim{0.165f, 0.137f, 0.188f, 1};
  label->effectColor = eng::ContrastRatio(c, lightRim) >= eng::ContrastRatio(c, darkRim) ? lightRim : darkRim;
}
std::string PerfectMatchText::text() const { return label ? label->text : std::string(); }
void PerfectMatchText::SetText(const std::string& t) {
  if (label) label->SetText(t);
}

void PerfectMatchText::Go() {
  // A text turned away in Awake was disabled and stops here. The index is checked again below
  // because other texts may have run Go since then.
  if (!isActiveAndEnabled()) return;
  HUDController* hud = GameRoot::HUD();
  const int maxSpawn = scene()->State<Shared>().maxSpawn;
  if (!hud || maxSpawn < 0 || static_cast<size_t>(maxSpawn) >= hud->scoreEndPoints.size()) return;
  eng::GameObject* target = hud->scoreEndPoints[static_cast<size_t>(maxSpawn)].get();
  eng::GameObject* go = gameObject();
  if (eng::GameObject* root = GameRoot::DynamicUI()) {
    // The local scale is put back after the move, so the new parent does not change it.
    const eng::Vec3 scale = go->localScale();
    go->SetParent(root, true);
    go->SetLocalScale(scale);
  }
  if (spawnPosition)
    go->SetPosition(*spawnPosition);
  else if (eng::GameObject* start = FindSpawnPoint())
    go->SetPosition(start->position());
  PennerTweenOptions o;
  o.useWorldSpace = true;
  // The start position must be set before Begin. Without a target the end equals the start, and
  // the text stands still for tweenDuration.
  o.useCurrentPositionAsStartValue = true;
  o.endValue = target ? target->position() : go->position();
  o.duration = tweenDuration;
  o.useRealTime = true;
  tween = PennerTween::Begin(go, o);
  StartSequence(Fade());
  Shared& here = scene()->State<Shared>();
  here.spawnedCount += 1;
  counted_ = true;
  // The first text uses index 0 and leaves both counters at 1; the second uses index 1 and leaves
  // them at 2. If one is then destroyed, spawnedCount falls to 1 but maxSpawn stays at 2.
  here.maxSpawn = std::max(here.maxSpawn, here.spawnedCount);
}

eng::Sequence PerfectMatchText::Fade() {
  while (tween) co_await eng::NextFrame{};
  co_await eng::Over(time,
                     [this](float t) {
                       if (label) label->alpha = std::max(0.0f, 1 - t / time);
                     },
                     {.inclusive = true});
  scene()->Destroy(gameObject());
}

void PerfectMatchText::OnDisable() {
  if (!gameObject()->IsDestroyed()) scene()->Destroy(gameObject());
}

void PerfectMatchText::OnDestroy() {
  // Only texts that took an end point give one back.
  if (!counted_) return;
  counted_ = false;
  Shared& here = scene()->State<Shared>();
  here.spawnedCount -= 1;
  // ResetShared can zero the counters while texts still live; the next one destroyed would then
  // leave -1, which is put back to 0.
  if (here.spawnedCount <= 0) {
    here.spawnedCount = 0;
    here.maxSpawn = 0;
  }
}

}  // namespace game
