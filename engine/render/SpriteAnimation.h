#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SharedList.h"

namespace eng {

class SpriteRenderer;

enum class WrapMode { Loop, Once };

// A flip-book: image names shown one after another at a fixed rate.
struct SpriteClip {
  struct Event {
    int frame = 0;
    std::string name;
  };
  std::string name;
  std::vector<std::string> frames;
  float fps = 12;
  WrapMode wrap = WrapMode::Loop;
  std::vector<Event> events;  // raised when the frame is reached

  float Length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0; }
};

// Plays sprite clips by name on the SpriteRenderer of its object, advancing after the
// frame's updates so a clip started in Update shows its first frame for a whole frame.
class SpriteAnimation : public Behaviour {
 public:
  SharedList<SpriteClip> clips;  // a clone shares its template's until it adds one
  std::string defaultClip;  // played on the first frame when playOnAwake
  bool playOnAwake = true;
  float timeScale = 1;
  bool useRealTime = false;  // advance on real time, ignoring the game's time scale
  // Another animation this one keeps in step with: whenever the leader plays a clip this
  // one also has, this one shows the same frame of it. Lets a drawing made of layers (a
  // tinted one over a plain one) animate as one while only the leader is told what to play.
  Ref<SpriteAnimation> leader;

  // Raised on the frame a Once clip ends, after its last frame's events.
  std::vector<std::function<void(SpriteAnimation&)>> OnStopped;
  // Raised with the event's name when a clip reaches a frame that carries one.
  std::vector<std::function<void(const std::string&)>> OnFrameEvent;

  static void Describe(FieldTable& f);
  // JSON: [{"name": "Walk", "frames": ["a", "b"], "fps": 8, "wrap": "Loop",
  //         "events": [{"frame": 1, "name": "Bite"}]}]
  static bool ParseClips(const nlohmann::json& j, std::vector<SpriteClip>& out, std::string& error);
  static bool ParseClips(const nlohmann::json& j, SharedList<SpriteClip>& out, std::string& error);

  // Adds a clip, replacing one of the same name.
  void AddClip(const SpriteClip& clip);
  const SpriteClip* FindClip(const std::string& name) const;
  float ClipLength(const std::string& name) const;  // 0 for an unknown clip

  // Starts the clip from `startTime` seconds (restarting it if it already plays). An
  // unknown name logs an error and leaves the animation as it was.
  bool Play(const std::string& name, float startTime = 0);
  bool PlayDefault(float startTime = 0);
  void Stop();  // no current clip; the sprite keeps the image it shows; no notification
  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool IsPaused() const { return paused_; }

  bool IsPlaying() const { return current_ >= 0; }
  bool IsPlaying(const std::string& name) const;
  const SpriteClip* CurrentClip() const { return current_ >= 0 ? &clips[current_] : nullptr; }
  std::string CurrentClipName() const { return current_ >= 0 ? clips[current_].name : std::string(); }
  int CurrentFrame() const { return current_ >= 0 ? frame_ : -1; }
  float ClipTime() const { return time_; }
  // 0..1 through the current loop (a finished Once clip reads 1).
  float NormalizedTime() const;
  // The wrap of the playing clip; changing it lasts until the next Play of that clip.
  WrapMode CurrentWrapMode() const { return wrap_; }
  void SetCurrentWrapMode(WrapMode wrap) { wrap_ = wrap; }

  // Moves the playing clip on by `seconds` of clip time, showing the new frame and raising
  // its events. LateUpdate calls it with the frame's time times timeScale.
  void Advance(float seconds);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Show();
  void FollowLeader();
  std::vector<Ref<SpriteAnimation>> followers_;
  void RaiseEvents(int fromFrame, int toFrame);  // frames (from, to], both in range
  SpriteRenderer* Sprite();

  Ref<SpriteRenderer> sprite_;
  int current_ = -1;
  int frame_ = 0;
  float time_ = 0;
  WrapMode wrap_ = WrapMode::Loop;
  bool paused_ = false;
  int64_t playedOnFrame_ = -1;
  int playSerial_ = 0;  // moves on at every Play/Stop so callbacks can tell they were superseded
};

}  // namespace eng
