#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Services of the running program that game code may ask for.
class Application {
 public:
  static void Quit() { quitRequested = true; }
  static void OpenURL(const std::string& url) {
    if (openUrlHandler) openUrlHandler(url);
  }
  static Vec2 ScreenSize();  // the screen of the scene being run

  static inline bool quitRequested = false;
  static inline bool isHeadless = false;
  static inline std::function<void(const std::string&)> openUrlHandler;
  // Focus and pause events of the window, for whoever listens (the pause screen).
  static inline std::vector<std::function<void(bool)>> onFocus, onPause;
};

}  // namespace eng
