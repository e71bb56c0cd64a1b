#pragma once
// A walk through every screen and panel of the game on the real scene, the way a player
// would reach them, calling `look` with a name at each: the screenshot tool saves a
// picture there, the layout test checks that nothing covers anything else.
#include <functional>
#include <string>

#include "app/GameSetup.h"

namespace eng {
class GameObject;
class LocalGamesService;
}  // namespace eng

namespace tour {

class Tour {
 public:
  explicit Tour(app::Session& session) : session_(session) {}
  // The games service whose screens (boards, awards, the unlock notice) are visited.
  eng::LocalGamesService* service = nullptr;
  std::function<void(const std::string& name)> look;
  // After every frame (where a replay asked for from a Watch button begins and ends).
  std::function<void()> afterFrame;
  // Whether a replay is being watched.
  std::function<bool()> watching;

  // Every screen in turn. False, with `error` set, when a screen could not be reached.
  bool Run(std::string& error);

 private:
  void Tick();
  void Frames(int n);
  bool Until(const std::function<bool()>& done, int limit = 1800);
  void Look(const char* name);
  eng::GameObject* Panel(const char* name);
  void Click(const char* panel, const char* message);
  void Press(int key);
  void ToMenu();
  bool StartRun(const char* tile);
  bool Walk();
  bool Menus();
  bool Runs();
  bool Endings();
  bool Tutorial();
  bool Practice();
  bool Services();

  app::Session& session_;
  std::string failed_;
  bool Fail(const std::string& what) {
    if (failed_.empty()) failed_ = what;
    return false;
  }
};

}  // namespace tour
