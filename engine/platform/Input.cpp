#include "engine/platform/Input.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// Zero is KeyNone and so refused, unlike pad buttons, where 0 is PadA.
static bool ValidKey(int key) { return key > 0 && key < KeyCount; }

bool InputState::GetKey(int key) { return ValidKey(key) && keys_[key]; }

bool InputState::GetKeyDown(int key) { return ValidKey(key) && keysDown_[key]; }
bool InputState::GetKeyUp(int key) { return ValidKey(key) && keysUp_[key]; }

static bool ValidPad(int b) { return b >= 0 && b < PadButtonCount; }
bool InputState::GetPadButton(int b) { return ValidPad(b) && pad_[b]; }
bool InputState::GetPadButtonDown(int b) { return ValidPad(b) && padDown_[b]; }
bool InputState::GetPadButtonUp(int b) { return ValidPad(b) && padUp_[b]; }

void InputState::Consume(int key) {
  // Only the press edge goes: GetKey still reads true, and a repeated KeyDown sets no new edge
  // while the key is held.
  if (ValidKey(key)) keysDown_[key] = false;
}

void InputState::PadButtonDown(int b) {
  if (!ValidPad(b)) return;
  if (!pad_[b]) padDown_[b] = true;
  pad_[b] = true;
  lastDevice_ = Device::Pad;
}

void InputState::PadButtonUp(int b) {
  // A release without a press before it leaves no up edge.
  if (!ValidPad(b) || !pad_[b]) return;
  pad_[b] = false;
  padUp_[b] = true;
}

void InputState::PadKeyDown(int key) {
  KeyDown(key);
  // Must follow KeyDown, which has just set the device to Keyboard.
  lastDevice_ = Device::Pad;
}

void InputState::PadKeyUp(int key) { KeyUp(key); }

void InputState::BeginFrame() {
  // Touches that ended last frame leave; the rest stand still until moved.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  mousePressed_ = mouseReleased_ = false;
  // Releases held back from a one-frame tap arrive now.
  auto ups = std::move(pendingUps_);
  pendingUps_.clear();
  for (auto& u : ups)
    for (auto& t : touches_)
      if (t.fingerId == u.fingerId) {
        t.position = u.pos;
        t.phase = TouchPhase::Ended;
      }
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  std::fill(std::begin(padDown_), std::end(padDown_), false);
  std::fill(std::begin(padUp_), std::end(padUp_), false);
  text_.clear();
  wheel_ = 0;
  ApplyQueued();
}

void InputState::ApplyQueued() {
  if (queued_.empty()) return;
  std::vector<Queued> later;
  auto now = std::move(queued_);
  queued_.clear();
  for (auto& q : now) {
    if (q.delay > 0) {
      --q.delay;
      later.push_back(std::move(q));
      continue;
    }
    switch (q.kind) {
      case Queued::Down: PointerDown(q.id, q.pos); break;
      case Queued::Move: PointerMove(q.id, q.pos); break;
      case Queued::Up: PointerUp(q.id, q.pos); break;
      case Queued::KeyD: KeyDown(q.id); break;
      case Queued::KeyU: KeyUp(q.id); break;
      case Queued::Txt: Text(q.text); break;
      case Queued::Wheel: Wheel(q.pos.y); break;
    }
  }
  // Events queued while applying (none today) go after the ones still waiting.
  later.insert(later.end(), queued_.begin(), queued_.end());
  queued_ = std::move(later);
}

void InputState::QueuePointerDown(int fingerId, Vec2 pos, int afterFrames) {
  queued_.push_back({Queued::Down, fingerId, pos, {}, afterFrames});
}
void InputState::QueuePointerMove(int fingerId, Vec2 pos, int afterFrames) {
  queued_.push_back({Queued::Move, fingerId, pos, {}, afterFrames});
}
void InputState::QueuePointerUp(int fingerId, Vec2 pos, int afterFrames) {
  queued_.push_back({Queued::Up, fingerId, pos, {}, afterFrames});
}
void InputState::QueueTap(Vec2 pos, int fingerId) {
  QueuePointerDown(fingerId, pos, 0);
  QueuePointerUp(fingerId, pos, 1);
}
void InputState::QueueKeyDown(int key, int afterFrames) { queued_.push_back({Queued::KeyD, key, {}, {}, afterFrames}); }
void InputState::QueueKeyUp(int key, int afterFrames) { queued_.push_back({Queued::KeyU, key, {}, {}, afterFrames}); }
void InputState::QueueKeyPress(int key) {
  QueueKeyDown(key, 0);
  QueueKeyUp(key, 1);
}
void InputState::QueueText(const std::string& utf8, int afterFrames) {
  queued_.push_back({Queued::Txt, 0, {}, utf8, afterFrames});
}

void InputState::QueueWheel(float notches, int afterFrames) {
  queued_.push_back({Queued::Wheel, 0, {0, notches}, {}, afterFrames});
}

void InputState::PointerDown(int fingerId, Vec2 pos) {
  // Negative ids are the mouse, which updates the mouse fields and is listed as a touch as well.
  lastDevice_ = fingerId < 0 ? Device::Mouse : Device::Touch;
  if (fingerId < 0) {
    mouseDown_ = true;
    mousePressed_ = true;
    mousePos_ = pos;
  }
  for (auto& t : touches_)
    if (t.fingerId == fingerId) {
      // A press on a finger that is still listed (a tap within one frame): restart it.
      t = Touch{fingerId, pos, {}, TouchPhase::Began};
      return;
    }
  touches_.push_back(Touch{fingerId, pos, {}, TouchPhase::Began});
}

void InputState::PointerMove(int fingerId, Vec2 pos) {
  if (fingerId < 0) mousePos_ = pos;
  for (auto& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) {
      // Adds up over the frame: moves from 10 to 14 and then to 20 give 4 + 6 = 10.
      t.deltaPosition = t.deltaPosition + (pos - t.position);
      t.position = pos;
      // A new touch stays Began even if it moves in its first frame, or readers would miss the
      // press.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void InputState::PointerUp(int fingerId, Vec2 pos) {
  if (fingerId < 0) {
    mouseDown_ = false;
    mouseReleased_ = true;
    mousePos_ = pos;
  }
  for (auto& t : touches_)
    if (t.fingerId == fingerId) {
      if (t.phase == TouchPhase::Began) {
        // Pressed and released inside one frame: keep the press visible this frame,
        // and let the release follow next frame.
        pendingUps_.push_back({fingerId, pos});
        return;
      }
      t.position = pos;
      t.phase = TouchPhase::Ended;
    }
}

void InputState::KeyDown(int key) {
  if (!ValidKey(key)) return;
  lastDevice_ = Device::Keyboard;
  // Only the change from up to down counts, so key repeat gives no further presses.
  if (!keys_[key]) keysDown_[key] = true;
  keys_[key] = true;
}

void InputState::KeyUp(int key) {
  if (!ValidKey(key)) return;
  keys_[key] = false;
  keysUp_[key] = true;
}

void InputState::Text(const std::string& utf8) { text_ += utf8; }

void InputState::Reset() {
  lastDevice_ = Device::Touch;
  queued_.clear();
  touches_.clear();
  pendingUps_.clear();
  mouseDown_ = mousePressed_ = mouseReleased_ = false;
  wheel_ = 0;
  std::fill(std::begin(keys_), std::end(keys_), false);
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  std::fill(std::begin(pad_), std::end(pad_), false);
  std::fill(std::begin(padDown_), std::end(padDown_), false);
  std::fill(std::begin(padUp_), std::end(padUp_), false);
  padCount_ = 0;
  padHeldByPlay = false;
  text_.clear();
}

namespace {
thread_local bool tSaidNoScene = false;
}

InputState& Input::Current() {
  if (Scene* s = Scene::Current()) {
    tSaidNoScene = false;
    return s->input();
  }
  // Input belongs to a scene: with none running, what is written here is lost and what is
  // read is blank. That is a fault of the caller, said once until a scene runs again.
  bool& said = tSaidNoScene;
  if (!said) Log::Error("Input: no scene is running; input written now is lost and input read is blank");
  said = true;
  static thread_local InputState nowhere;
  nowhere = InputState{};
  return nowhere;
}

}  // namespace eng
