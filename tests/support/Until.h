#pragma once
#include <functional>

// Runs frames with `frame` until `done` holds, calling `each` after every frame: false after
// `limit` frames, or at once when a frame says the program has stopped (`frame` gives false).
// Every test that waits on frames waits through this one.
inline bool FramesUntil(const std::function<bool()>& frame, const std::function<bool()>& done, int limit,
                        const std::function<void()>& each = {}) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    if (!frame()) return false;
    if (each) each();
  }
  return done();
}
