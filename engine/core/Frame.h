#pragma once
#include <functional>

namespace eng {

class Scene;

// One frame of a scene's rules, the only one there is: the program's frames, the tests and
// the benchmarks all run it. In order: the scene's clock advances by `seconds`; the games
// service delivers its answers; updates; sequences whose waits have ended; late updates;
// `draw` (the picture of this frame, when one is wanted); end-of-frame waits and removals;
// the sound's clock. The frame's input is handed to the scene before (by the backend, or
// scripted).
void RunFrame(Scene& scene, double seconds, const std::function<void()>& draw = {});

}  // namespace eng
