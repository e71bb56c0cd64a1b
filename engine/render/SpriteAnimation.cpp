#include "engine/render/SpriteAnimation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Range.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

namespace {
// Sums of float frame times land a hair short of a frame boundary; this keeps 10 steps of
// 0.1 s at 10 fps on frame 10 instead of 9.
constexpr float kEpsilon = 1e-4f;
// Slower than one frame a minute or faster than a screen can show is a typo.
constexpr Range kFpsRange{1.0 / 60, 1000};
}  // namespace

void SpriteAnimation::Describe(FieldTable& f) {
  f.Custom("clips", &SpriteAnimation::clips, &SpriteAnimation::ParseClips);
  f.String("defaultClip", &SpriteAnimation::defaultClip);
  f.Bool("playOnAwake", &SpriteAnimation::playOnAwake);
  f.Float("timeScale", &SpriteAnimation::timeScale, {0, 100});
  f.Bool("useRealTime", &SpriteAnimation::useRealTime);
  f.Behaviour("leader", &SpriteAnimation::leader, "SpriteAnimation");
}

// Builds a local list and moves it to `out` only at the end, so a failed parse leaves `out` as it
// was. Errors start with the place in the JSON, such as "/0/events/1/frame".
bool SpriteAnimation::ParseClips(const nlohmann::json& j, std::vector<SpriteClip>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of clips", false;
  std::vector<SpriteClip> result;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& c = j[i];
    const std::string at = "/" + std::to_string(i);
    if (!c.is_object()) return error = at + ": expected a clip {name, frames, fps, wrap, events}", false;
    SpriteClip clip;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      const nlohmann::json& v = it.value();
      const std::string where = at + "/" + k;
      if (k == "name") {
        if (!v.is_string() || v.get<std::string>().empty()) return error = where + ": expected a non-empty string", false;
        clip.name = v.get<std::string>();
      } else if (k == "frames") {
        if (!v.is_array() || v.empty()) return error = where + ": expected a non-empty list of image names", false;
        for (size_t f = 0; f < v.size(); ++f) {
          if (!v[f].is_string()) return error = where + "/" + std::to_string(f) + ": expected an image name", false;
          clip.frames.push_back(v[f].get<std::string>());
        }
      } else if (k == "fps") {
        double fps = 0;
        std::string why;
        if (!ReadNumber(v, kFpsRange, fps, why)) return error = where + ": " + why, false;
        clip.fps = static_cast<float>(fps);
      } else if (k == "wrap") {
        const std::string w = v.is_string() ? v.get<std::string>() : "";
        if (w == "Loop") clip.wrap = WrapMode::Loop;
        else if (w == "Once") clip.wrap = WrapMode::Once;
        else return error = where + ": expected \"Loop\" or \"Once\"", false;
      } else if (k == "events") {
        if (!v.is_array()) return error = where + ": expected a list of {frame, name}", false;
        for (size_t e = 0; e < v.size(); ++e) {
          const nlohmann::json& ev = v[e];
          const std::string ew = where + "/" + std::to_string(e);
          // The size test also refuses an event that carries extra keys.
          if (!ev.is_object() || !ev.contains("frame") || !ev.contains("name") || ev.size() != 2)
            return error = ew + ": expected {\"frame\": n, \"name\": \"...\"}", false;
          int frame = 0;
          std::string why;
          if (!ReadInteger(ev["frame"], kCountRange, frame, why)) return error = ew + "/frame: " + why, false;
          if (!ev["name"].is_string()) return error = ew + "/name: expected a string", false;
          clip.events.push_back({frame, ev["name"].get<std::string>()});
        }
      } else {
        return error = where + ": unknown key; expected name, frames, fps, wrap or events", false;
      }
    }
    if (clip.name.empty()) return error = at + ": the clip has no name", false;
    if (clip.frames.empty()) return error = at + ": clip \"" + clip.name + "\" has no frames", false;
    // Checked after the key loop because the JSON object yields its keys in sorted order: "events"
    // is read before "frames", when the frame count is not yet known.
    for (size_t e = 0; e < clip.events.size(); ++e) {
      const int fr = clip.events[e].frame;
      if (fr < 0 || fr >= static_cast<int>(clip.frames.size()))
        return error = at + "/events/" + std::to_string(e) + "/frame: " + std::to_string(fr) + " is outside the clip's " +
                       std::to_string(clip.frames.size()) + " frames",
               false;
    }
    for (const SpriteClip& other : result)
      if (other.name == clip.name) return error = at + "/name: a second clip named \"" + clip.name + "\"", false;
    result.push_back(std::move(clip));
  }
  out = std::move(result);
  return true;
}

bool SpriteAnimation::ParseClips(const nlohmann::json& j, SharedList<SpriteClip>& out, std::string& error) {
  std::vector<SpriteClip> parsed;
  if (!ParseClips(j, parsed, error)) return false;
  out = SharedList<SpriteClip>(std::move(parsed));
  return true;
}

void SpriteAnimation::AddClip(const SpriteClip& clip) {
  for (auto& c : clips.Edit())
    if (c.name == clip.name) {
      c = clip;
      return;
    }
  clips.push_back(clip);  // indices stay valid: current_ is an index, not a pointer
}

const SpriteClip* SpriteAnimation::FindClip(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

float SpriteAnimation::ClipLength(const std::string& name) const {
  const SpriteClip* c = FindClip(name);
  return c ? c->Length() : 0;
}

SpriteRenderer* SpriteAnimation::Sprite() {
  // Looked up again whenever the reference is empty, so a SpriteRenderer added after Awake is
  // still found.
  if (!sprite_ && gameObject()) sprite_ = gameObject()->GetBehaviour<SpriteRenderer>();
  return sprite_.get();
}

void SpriteAnimation::Awake() {
  Sprite();
  // The only place a follower joins its leader's list, so `leader` has to be set before Awake
  // runs.
  if (SpriteAnimation* l = leader.get(); l && l != this) l->followers_.emplace_back(this);
}

void SpriteAnimation::Start() {
  // A clip that was already started before Start ran is left playing.
  if (playOnAwake && !defaultClip.empty() && current_ < 0) PlayDefault();
}

bool SpriteAnimation::Play(const std::string& name, float startTime) {
  int index = -1;
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) index = static_cast<int>(i);
  if (index < 0) {
    Log::Error("SpriteAnimation:Play: " + (gameObject() ? gameObject()->Path() : std::string("?")) +
               " has no clip named \"" + name + "\"");
    return false;
  }
  const SpriteClip& c = clips[index];
  // Moved on before any callback runs, so an outer RaiseEvents or Advance sees that its clip was
  // replaced.
  ++playSerial_;
  current_ = index;
  wrap_ = c.wrap;
  paused_ = false;
  const float len = c.Length();
  time_ = startTime < 0 ? 0 : startTime;
  // A start past the end wraps for a loop: 10 frames at 10 fps last 1 s, so 2.35 becomes 0.35 and
  // shows frame 3. A Once clip starts just short of its end instead, showing its last frame until
  // the next Advance finishes it.
  if (len > 0 && time_ >= len) time_ = c.wrap == WrapMode::Loop ? std::fmod(time_, len) : len - 1e-6f;
  // The cap is needed because kEpsilon can push the index past the list: 0.999999 s at 10 fps
  // gives 10.00009, which would be frame 10 of 0..9.
  frame_ = std::min(static_cast<int>(time_ * c.fps + kEpsilon), static_cast<int>(c.frames.size()) - 1);
  playedOnFrame_ = Time::frameCount();
  Show();
  // Raises the starting frame's events only; frames skipped by startTime stay silent. It follows
  // Show so that callbacks find the new image in place.
  RaiseEvents(frame_ - 1, frame_);
  return true;
}

bool SpriteAnimation::PlayDefault(float startTime) {
  // With no default named, the first clip stands in; with no clips at all the result is false and
  // nothing is logged.
  if (defaultClip.empty()) return clips.empty() ? false : Play(clips.front().name, startTime);
  return Play(defaultClip, startTime);
}

void SpriteAnimation::Stop() {
  // frame_ and time_ keep their values, and followers are not told, so they go on showing the
  // frame they have.
  ++playSerial_;
  current_ = -1;
}

bool SpriteAnimation::IsPlaying(const std::string& name) const { return current_ >= 0 && clips[current_].name == name; }

float SpriteAnimation::NormalizedTime() const {
  if (current_ < 0) return 0;
  const float len = clips[current_].Length();
  return len > 0 ? Clamp01(time_ / len) : 0;
}

// Needs frame_ to be valid for the current clip, so callers set it first. Followers are updated
// even if this object has no SpriteRenderer.
void SpriteAnimation::Show() {
  if (current_ < 0) return;
  if (SpriteRenderer* s = Sprite()) s->SetImage(clips[current_].frames[frame_]);
  // The leader tells its layers at once, so they never lag a frame behind.
  for (auto& f : followers_)
    if (SpriteAnimation* a = f.get()) a->FollowLeader();
}

// The start is exclusive: (2, 4) raises frames 3 and 4, and (-1, 0) raises frame 0. Events on one
// frame fire in list order.
void SpriteAnimation::RaiseEvents(int fromFrame, int toFrame) {
  if (current_ < 0) return;
  const int serial = playSerial_;
  const int clip = current_;
  for (int f = fromFrame + 1; f <= toFrame; ++f)
    for (size_t e = 0; e < clips[clip].events.size(); ++e) {
      if (clips[clip].events[e].frame != f) continue;
      const std::string name = clips[clip].events[e].name;  // a callback may replace the clips
      auto callbacks = OnFrameEvent;                        // or the subscriber list
      for (auto& cb : callbacks) {
        cb(name);
        if (playSerial_ != serial) return;  // a callback played another clip
      }
    }
}

void SpriteAnimation::Advance(float seconds) {
  if (current_ < 0 || paused_ || seconds <= 0) return;
  const SpriteClip& c = clips[current_];
  // Length and last frame are taken before any callback runs; `c` must not be read after one,
  // since a callback may change the clip list.
  const float len = c.Length();
  const int last = static_cast<int>(c.frames.size()) - 1;
  if (len <= 0) return;
  const int serial = playSerial_;
  const int before = frame_;
  time_ += seconds;
  // Tests wrap_ rather than the clip's own mode, so SetCurrentWrapMode takes effect here.
  if (wrap_ == WrapMode::Once) {
    // The frame tolerance expressed in seconds: at 10 fps it is 0.00001 s, so a sum that lands
    // that little short of the end still finishes the clip.
    if (time_ + kEpsilon / c.fps >= len) {
      time_ = len;
      frame_ = last;
      if (frame_ != before) Show();
      RaiseEvents(before, last);
      if (playSerial_ != serial) return;
      // The clip is cleared before OnStopped, so a handler sees nothing playing and may call Play
      // without having it undone. If an event callback already switched clips, the return above
      // skips OnStopped.
      ++playSerial_;
      current_ = -1;
      auto callbacks = OnStopped;
      for (auto& cb : callbacks) cb(*this);
      return;
    }
    frame_ = std::min(static_cast<int>(time_ * c.fps + kEpsilon), last);
    if (frame_ != before) {
      Show();
      RaiseEvents(before, frame_);
    }
    return;
  }
  // Whole loops passed in this step: at time 2.35 of a 1 s clip that is 2, leaving 0.35. The max
  // below matters when the tolerance counts a loop early, as 0.999995 - 1 would be negative.
  const float loops = std::floor((time_ + kEpsilon / c.fps) / len);
  if (loops > 0) time_ = std::max(0.0f, time_ - loops * len);
  frame_ = std::min(static_cast<int>(time_ * c.fps + kEpsilon), last);
  // A step that loops back to the same frame still calls Show, which gives followers the new clip
  // time.
  if (frame_ != before || loops > 0) Show();
  if (loops > 0) {
    // However many loops a long step spans, each frame's events fire at most twice.
    RaiseEvents(before, last);
    if (playSerial_ != serial) return;
    // The call above finished the old loop and this one opens the new one. Going from frame 8 to
    // frame 1 of a 10-frame clip raises 9, then 0 and 1.
    RaiseEvents(-1, frame_);
  } else if (frame_ > before) {
    RaiseEvents(before, frame_);
  }
}

// Called from the leader's Show. Frame steps made here raise no events of the follower; those come
// only from Play, when it switches to the leader's clip.
void SpriteAnimation::FollowLeader() {
  const SpriteAnimation* l = leader.get();
  if (!l || !l->CurrentClip()) return;
  const std::string& name = l->CurrentClip()->name;
  if (current_ < 0 || clips[current_].name != name) {
    if (!FindClip(name)) return;  // a clip the layer has no drawing for keeps its last frame
    Play(name, l->ClipTime());
  }
  const int last = static_cast<int>(clips[current_].frames.size()) - 1;
  // Frames are matched by index, not time. A follower with fewer drawings holds its last one:
  // leader frame 5 on a 4-frame clip shows frame 3.
  const int f = std::clamp(l->CurrentFrame(), 0, last);
  if (f != frame_) {
    frame_ = f;
    // Show also passes the frame to this animation's own followers, so leaders can be chained.
    Show();
  }
  time_ = l->ClipTime();
}

void SpriteAnimation::LateUpdate() {
  if (leader) return;  // a follower moves only when its leader does
  // A clip started during this frame shows its first frame until the next one.
  if (playedOnFrame_ == Time::frameCount()) return;
  // timeScale applies to both clocks; at 0, Advance returns without moving.
  Advance((useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScale);
}

}  // namespace eng
