#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Scene;

// Services of the running program that game code may ask for.
class Application {
 public:
  static void Quit() { quitRequested = true; }
  // Opens `url` with the opener of whoever runs the scene being run. False when it could
  // not be handed on (no opener, or the system's opener failed), for the caller to say so.
  static bool OpenURL(const std::string& url);
  // The address `url` stands for, as a player would type it into a browser.
  static std::string Address(const std::string& url);
  static Vec2 ScreenSize();  // the screen of the scene being run

  // The one program: asked to end, and whether it runs without a window.
  static inline bool quitRequested = false;
  static inline bool isHeadless = false;

  // What whoever runs a scene wires up for it: how its links open, and the focus and pause
  // events of the window that shows it, for whoever in the scene listens (the pause screen).
  // Each scene has its own, so a hook never outlives the runner or the scene it talks to.
  struct Hooks {
    std::function<bool(const std::string&)> openUrl;  // true once handed to a browser
    std::function<std::string(const std::string&)> address;
    std::vector<std::function<void(bool)>> onFocus, onPause;
  };
  static Hooks& Of(Scene& scene);
};

}  // namespace eng
