#include "engine/render/ObjectAnimation.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Range.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

// Outside the key range the nearest end key is held. Inside it, the search stops at the first key
// at or after t, so two keys sharing a time make a jump: with keys at 0, 1, 1 and 2, t = 1 gives
// the first key at 1, and anything later blends from the second.
ObjectClip::Key ObjectClip::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front();
  if (t >= keys.back().time) return keys.back();
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1;
  // Eases in and out while keeping both ends fixed: u = 0.25 becomes 0.0625 * 2.5 = 0.156, and 0.5
  // stays 0.5.
  if (interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
  Key k;
  k.time = t;
  k.position = a.position + (b.position - a.position) * u;
  k.rotation = Lerp(a.rotation, b.rotation, u);
  k.scale = a.scale + (b.scale - a.scale) * u;
  return k;
}

void ObjectAnimation::Describe(FieldTable& f) {
  f.Custom("clips", &ObjectAnimation::clips, &ObjectAnimation::ParseClips);
  f.String("defaultClip", &ObjectAnimation::defaultClip);
  f.Bool("playOnAwake", &ObjectAnimation::playOnAwake);
  f.Float("timeScale", &ObjectAnimation::timeScale, {0, 100});
  f.Bool("useRealTime", &ObjectAnimation::useRealTime);
}

namespace {
// [x, y] inside `r`; on a fault `error` says what was wrong with it.
bool ReadVec2(const nlohmann::json& v, const Range& r, Vec2& out, std::string& error) {
  if (!v.is_array() || v.size() != 2) return error = "expected [x, y]", false;
  double x = 0, y = 0;
  // out is written only after both numbers pass, so a bad second number leaves it untouched.
  if (!ReadNumber(v[0], r, x, error) || !ReadNumber(v[1], r, y, error)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}
}  // namespace

bool ObjectAnimation::ParseClips(const nlohmann::json& j, std::vector<ObjectClip>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of clips", false;
  std::vector<ObjectClip> result;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& c = j[i];
    const std::string at = "/" + std::to_string(i);
    if (!c.is_object()) return error = at + ": expected a clip {name, target, wrap, interpolation, keys}", false;
    ObjectClip clip;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      const nlohmann::json& v = it.value();
      const std::string where = at + "/" + k;
      if (k == "name" || k == "target") {
        if (!v.is_string()) return error = where + ": expected a string", false;
        (k == "name" ? clip.name : clip.target) = v.get<std::string>();
      } else if (k == "wrap") {
        const std::string w = v.is_string() ? v.get<std::string>() : "";
        if (w == "Loop") clip.wrap = WrapMode::Loop;
        else if (w == "Once") clip.wrap = WrapMode::Once;
        else return error = where + ": expected \"Loop\" or \"Once\"", false;
      } else if (k == "interpolation") {
        const std::string w = v.is_string() ? v.get<std::string>() : "";
        if (w == "Linear") clip.interpolation = ObjectClip::Interpolation::Linear;
        else if (w == "Smooth") clip.interpolation = ObjectClip::Interpolation::Smooth;
        else return error = where + ": expected \"Linear\" or \"Smooth\"", false;
      } else if (k == "keys") {
        if (!v.is_array() || v.empty()) return error = where + ": expected a non-empty list of keys", false;
        int counts[3] = {0, 0, 0};
        for (size_t n = 0; n < v.size(); ++n) {
          const nlohmann::json& key = v[n];
          const std::string kw = where + "/" + std::to_string(n);
          if (!key.is_object() || !key.contains("time") || !key["time"].is_number())
            return error = kw + ": expected a key with a \"time\" number", false;
          ObjectClip::Key parsed;
          double t = 0;
          std::string why;
          if (!ReadNumber(key["time"], kSecondsRange, t, why)) return error = kw + "/time: " + why, false;
          parsed.time = static_cast<float>(t);
          if (!clip.keys.empty() && parsed.time < clip.keys.back().time)
            return error = kw + "/time: keys must be in increasing time", false;
          for (auto f = key.begin(); f != key.end(); ++f) {
            if (f.key() == "time") continue;
            if (f.key() == "position") {
              if (!ReadVec2(f.value(), kPositionRange, parsed.position, why)) return error = kw + "/position: " + why, false;
              ++counts[0];
            } else if (f.key() == "rotation") {
              double deg = 0;
              if (!ReadNumber(f.value(), kAngleRange, deg, why)) return error = kw + "/rotation: " + why, false;
              parsed.rotation = static_cast<float>(deg);
              ++counts[1];
            } else if (f.key() == "scale") {
              if (!ReadVec2(f.value(), kScaleRange, parsed.scale, why)) return error = kw + "/scale: " + why, false;
              ++counts[2];
            } else {
              return error = kw + "/" + f.key() + ": unknown key; expected time, position, rotation or scale", false;
            }
          }
          clip.keys.push_back(parsed);
        }
        const char* names[3] = {"position", "rotation", "scale"};
        for (int ch = 0; ch < 3; ++ch)
          if (counts[ch] != 0 && counts[ch] != static_cast<int>(v.size()))
            return error = where + ": \"" + names[ch] + "\" is given on some keys only; give it on every key or none",
                   false;
        clip.hasPosition = counts[0] > 0;
        clip.hasRotation = counts[1] > 0;
        clip.hasScale = counts[2] > 0;
      } else {
        return error = where + ": unknown key; expected name, target, wrap, interpolation or keys", false;
      }
    }
    if (clip.name.empty()) return error = at + ": the clip has no name", false;
    if (clip.keys.empty()) return error = at + ": clip \"" + clip.name + "\" has no keys", false;
    result.push_back(std::move(clip));
  }
  out = std::move(result);
  return true;
}

// A clip of the same name is overwritten in its slot, which keeps the indices of the others, and
// so current_, valid. Replacing the running clip continues it at the same time with the new keys.
void ObjectAnimation::AddClip(const ObjectClip& clip) {
  for (auto& c : clips)
    if (c.name == clip.name) {
      c = clip;
      return;
    }
  clips.push_back(clip);
}

const ObjectClip* ObjectAnimation::FindClip(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// Walks the path one child at a time: "Body/Head" looks up "Body", then "Head" below it. An empty
// path gives the object itself, and a missing step ends the walk with null.
GameObject* ObjectAnimation::TargetOf(const ObjectClip& clip) const {
  GameObject* g = gameObject();
  size_t start = 0;
  while (g && start < clip.target.size()) {
    size_t slash = clip.target.find('/', start);
    if (slash == std::string::npos) slash = clip.target.size();
    g = g->FindChild(clip.target.substr(start, slash - start));
    start = slash + 1;
  }
  return g;
}

// The pose is recorded once per target and shared by all clips that move it, so replays start from
// the same place and do not drift. The returned pointer lasts only until another target is added
// to rests_.
ObjectAnimation::Rest* ObjectAnimation::RestOf(GameObject* target) {
  for (auto& r : rests_)
    if (r.object.get() == target) return &r;
  rests_.push_back({target, target->localPosition(), target->localRotation(), target->localScale()});
  return &rests_.back();
}

// Both checks come before any state changes, so a failed Play leaves the running clip going. A
// successful one replaces it without calling OnStopped. A negative start time becomes 0; one past
// the end shows the last key until the next Advance.
bool ObjectAnimation::Play(const std::string& name, float startTime) {
  int index = -1;
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) index = static_cast<int>(i);
  const std::string who = gameObject() ? gameObject()->Path() : std::string("?");
  if (index < 0) {
    Log::Error("ObjectAnimation:Play: " + who + " has no clip named \"" + name + "\"");
    return false;
  }
  if (!TargetOf(clips[index])) {
    Log::Error("ObjectAnimation:Play: clip \"" + name + "\" of " + who + " animates \"" + clips[index].target +
               "\", which is not below it");
    return false;
  }
  ++serial_;
  current_ = index;
  time_ = startTime < 0 ? 0 : startTime;
  // Lets LateUpdate skip this frame, so the starting pose is shown before time moves on.
  playedOnFrame_ = Time::frameCount();
  Apply();
  return true;
}

// Neither restores the rest pose nor calls OnStopped, which is kept for a Once clip that runs out.
void ObjectAnimation::Stop() {
  ++serial_;
  current_ = -1;
}

bool ObjectAnimation::IsPlaying(const std::string& name) const { return current_ >= 0 && clips[current_].name == name; }

// Gives 0 when nothing plays, so also after a Once clip has finished, and 1 for a clip of zero
// length. The clamp covers a start time beyond the end.
float ObjectAnimation::NormalizedTime() const {
  if (current_ < 0) return 0;
  const float len = clips[current_].Length();
  return len > 0 ? Clamp01(time_ / len) : 1;
}

// Needs a current clip. Values are combined with the rest pose rather than the present one, so
// repeated calls do not add up: rest x 100 and key x 20 give 120 each time. The z of position and
// scale stays at its rest value.
void ObjectAnimation::Apply() {
  const ObjectClip& c = clips[current_];
  GameObject* target = TargetOf(c);
  if (!target) return;
  const Rest* rest = RestOf(target);
  const ObjectClip::Key k = c.Evaluate(time_);
  if (c.hasPosition) target->SetLocalPosition(rest->position + Vec3(k.position.x, k.position.y, 0));
  if (c.hasRotation) target->SetLocalRotation(rest->rotation + k.rotation);
  if (c.hasScale) target->SetLocalScale({rest->scale.x * k.scale.x, rest->scale.y * k.scale.y, rest->scale.z});
}

void ObjectAnimation::Advance(float seconds) {
  if (current_ < 0 || seconds <= 0) return;
  const ObjectClip& c = clips[current_];
  const float len = c.Length();
  time_ += seconds;
  if (c.wrap == WrapMode::Loop) {
    // Keeps the overshoot so the loop holds its pace: 1.2 seconds into a 1 second clip becomes
    // 0.2. A zero length must not reach fmod, which would return NaN.
    if (len > 0) time_ = std::fmod(time_, len);
    Apply();
    return;
  }
  if (time_ < len - 1e-5f) {  // sums of float frame times fall a hair short
    Apply();
    return;
  }
  // Lands exactly on the last key, however far the frame overshot.
  time_ = len;
  Apply();
  ++serial_;
  current_ = -1;
  // The clip is already cleared, so a callback sees nothing playing and may call Play. The list is
  // copied because a callback may also add to or clear OnStopped while it is being walked.
  auto callbacks = OnStopped;
  for (auto& cb : callbacks) cb(*this);
}

void ObjectAnimation::Start() {
  // A clip already started before Start runs is left alone.
  if (playOnAwake && !defaultClip.empty() && current_ < 0) Play(defaultClip);
}

void ObjectAnimation::LateUpdate() {
  if (playedOnFrame_ == Time::frameCount()) return;
  Advance((useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScale);
}

}  // namespace eng
