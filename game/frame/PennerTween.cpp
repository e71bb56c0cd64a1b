#include "game/frame/PennerTween.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/frame/Utilities.h"

namespace game {

namespace {

// A position or an offset: [x, y] or [x, y, z], each within reach of the screen.
bool ReadVec3(const nlohmann::json& j, eng::Vec3& out, std::string& why) {
  // The comma operator stores the reason before false is returned. With two numbers z stays 0, so
  // [3, 4] becomes (3, 4, 0).
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return why = "expected [x, y] or [x, y, z]", false;
  double v[3] = {0, 0, 0};
  for (size_t i = 0; i < j.size(); ++i)
    if (!eng::ReadNumber(j[i], eng::kPositionRange, v[i], why)) return false;
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return true;
}

bool ParseOptions(const nlohmann::json& j, PennerTweenOptions& o, std::string& err) {
  if (!j.is_object()) {
    err = "expected tween options as an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = *it;
    bool ok = true;
    std::string why;
    if (k == "type") {
      ok = v.is_string() && (v == "EaseOutBounce" || v == "EaseInOutBackElastic");
      if (ok) o.type = v == "EaseOutBounce" ? EaseType::EaseOutBounce : EaseType::EaseInOutBackElastic;
    } else if (k == "duration") {
      double d = 0;
      ok = eng::ReadNumber(v, eng::kSecondsRange, d, why);
      if (ok) o.duration = static_cast<float>(d);
    } else if (k == "startValue") {
      ok = ReadVec3(v, o.startValue, why);
    } else if (k == "endValue") {
      ok = ReadVec3(v, o.endValue, why);
    } else {
      bool* flag = k == "useCurrentPositionAsStartValue" ? &o.useCurrentPositionAsStartValue
                   : k == "useCurrentPositionAsEndValue" ? &o.useCurrentPositionAsEndValue
                   : k == "isStartValueRelative"         ? &o.isStartValueRelative
                   : k == "isEndValueRelative"           ? &o.isEndValueRelative
                   : k == "useWorldSpace"                ? &o.useWorldSpace
                   : k == "refireOnActivate"             ? &o.refireOnActivate
                   : k == "useRealTime"                  ? &o.useRealTime
                   : k == "usePlayerTime"                ? &o.usePlayerTime
                                                         : nullptr;
      if (!flag) {
        err = "/" + k + ": unknown tween option";
        return false;
      }
      ok = v.is_boolean();
      if (ok) *flag = v.get<bool>();
    }
    if (!ok) {
      err = "/" + k + ": " + (why.empty() ? "wrong type of value" : why);
      return false;
    }
  }
  return true;
}

bool ParseOverride(const nlohmann::json& j, PennerTween::PlatformOptionsOverride& o, std::string& err) {
  if (!j.is_object() || !j.contains("platformForOverride") || !j["platformForOverride"].is_string()) {
    err = "expected {\"useOverride\", \"platformForOverride\", \"overrideOptions\"}";
    return false;
  }
  o.useOverride = j.value("useOverride", false);
  o.platformForOverride = j["platformForOverride"].get<std::string>();
  // An override without overrideOptions is valid and keeps the options it already has.
  return !j.contains("overrideOptions") || ParseOptions(j["overrideOptions"], o.overrideOptions, err);
}

}  // namespace

void PennerTween::Describe(eng::FieldTable& f) {
  f.Custom("options", &PennerTween::options, &ParseOptions);
  f.Custom("platformOverrideOptions", &PennerTween::platformOverrideOptions, &ParseOverride);
}

PennerTween* PennerTween::Begin(eng::GameObject* go, const PennerTweenOptions& inOptions) {
  PennerTween* t = go->AddBehaviour<PennerTween>([](PennerTween& fresh) { fresh.optionsComing_ = true; });
  t->optionsComing_ = false;
  t->options = inOptions;
  return t;
}

// Returns the live set, not a copy: the positions Activate gathers are written into whichever set
// is in force.
PennerTweenOptions& PennerTween::Options() {
  if (platformOverrideOptions.useOverride && platformOverrideOptions.platformForOverride == currentPlatform)
    return platformOverrideOptions.overrideOptions;
  return options;
}

eng::Vec3 PennerTween::CurrentPosition() const {
  return const_cast<PennerTween*>(this)->Options().useWorldSpace ? gameObject()->position() : gameObject()->localPosition();
}

void PennerTween::SetPosition(eng::Vec3 p) {
  if (Options().useWorldSpace)
    gameObject()->SetPosition(p);
  else
    gameObject()->SetLocalPosition(p);
}

void PennerTween::ActivateForward() {
  isReversed = false;
  Activate();
}

void PennerTween::ActivateReverse() {
  isReversed = true;
  Activate();
}

void PennerTween::Activate() {
  isActive_ = true;
  PennerTweenOptions& o = Options();
  // Relative values are resolved only once. With an end of 10 and a start offset of -5, the start
  // becomes 5; a second pass would add the end again and give 15. If both values are marked
  // relative, the start is the one resolved.
  if (!hasGatheredValues) {
    if (o.isStartValueRelative) {
      if (o.useCurrentPositionAsEndValue) o.endValue = CurrentPosition();
      o.startValue = o.startValue + o.endValue;
    } else if (o.isEndValueRelative) {
      if (o.useCurrentPositionAsStartValue) o.startValue = CurrentPosition();
      o.endValue = o.startValue + o.endValue;
    } else {
      if (o.useCurrentPositionAsStartValue) o.startValue = CurrentPosition();
      if (o.useCurrentPositionAsEndValue) o.endValue = CurrentPosition();
    }
    hasGatheredValues = true;
  }
  const eng::Vec3 from = isReversed ? o.endValue : o.startValue;
  const eng::Vec3 to = isReversed ? o.startValue : o.endValue;
  // Two sequences would both set the position. The new one begins at its end point with t at 0,
  // not at the object's present place, so reversing midway jumps.
  StopAllSequences();
  if (gameObject()->activeInHierarchy()) StartSequence(Run(from, to));
}

namespace {
struct Pace : eng::SceneState {
  float timeScale = 1.0f;
};
}  // namespace

float& PennerTween::timeScale() { return eng::Scene::CurrentState<Pace>().timeScale; }

eng::Sequence PennerTween::Run(eng::Vec3 from, eng::Vec3 to) {
  float t = 0;
  for (;;) {
    const PennerTweenOptions& o = Options();
    const float d = o.duration / scene()->State<Pace>().timeScale;
    if (t >= d) break;
    SetPosition(o.type == EaseType::EaseOutBounce ? Utilities::EaseOutBounce(t, from, to, d)
                                                  : Utilities::EaseInOutBackElastic(t, from, to, d));
    t += o.usePlayerTime ? eng::Time::playerDeltaTime() * TimeManager::GlobalTimeScale()
         : o.useRealTime ? GameRoot::RealDeltaTime() * TimeManager::GlobalTimeScale()
                         : eng::Time::deltaTime();
    t = std::clamp(t, 0.0f, d);
    co_await eng::NextFrame{};
  }
  SetPosition(to);
  if (!Options().refireOnActivate) scene()->Destroy(this);
  isAtStartLocation_ = isReversed;
  isReversed = false;
  isActive_ = false;
}

void PennerTween::OnEnable() {
  if (optionsComing_) return;  // no options yet: the first frame starts it
  if (!hasStarted) Start();
  if (Options().refireOnActivate) {
    isReversed = false;
    Activate();
  }
}

void PennerTween::Start() {
  if (!hasStarted) {
    isReversed = false;
    Activate();
    hasStarted = true;
  }
}

// The object stays where the move was cut off, and isAtStartLocation_ still tells of the last
// completed run.
void PennerTween::OnDisable() {
  StopAllSequences();
  isReversed = false;
  isActive_ = false;
}

}  // namespace game
