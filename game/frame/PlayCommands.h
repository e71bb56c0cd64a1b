#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace game {

// Everything a player does that changes a run. Touch, mouse, keys, the pad and the bot all
// end up here, so a run is its seed, its start conditions and this list.
enum class CommandKind : uint8_t {
  Levels = 1,     // arg: the mix, red + 3 x green + 9 x blue, each 0 off, 1 half, 2 full
  Fire = 2,       // tap on the sheep, Space, the pad's A
  Clear = 3,      // the clear button, the pad's Back
  PickUp = 4,     // arg: the item's place in the spawner's list of dropped items
  UseItem = 5,    // arg: the item button's slot on the HUD
  Pause = 6,      // pause or resume (a toggle); arg 1: the HUD comes back on resuming
  MainMenu = 7,   // the pause panel's main-menu button: the run is given up
  NextRound = 8,  // the round-complete screen's button (or Back)
  Hurry = 9,      // a touch or Back hurries the round-complete screen
};
constexpr int kCommandKindCount = 10;

struct Command {
  int64_t step = 0;  // the step it takes effect in (the scene's frame count)
  CommandKind kind = CommandKind::Fire;
  uint32_t arg = 0;
  bool operator==(const Command&) const = default;
};

// The scene's command layer. A command issued while step N runs takes effect in step N+1,
// where the part of the game it belongs to takes it (`Take`) at its usual place in the
// step; so a live run and its replay apply each command at the same point of the same
// step whatever the frame rate. While a replay plays, live input issues nothing: only the
// replay's commands arrive.
class PlayCommands {
 public:
  static void Issue(CommandKind kind, uint32_t arg = 0);
  // The next command of `kind` due in this step, if any (and its argument).
  static bool Take(CommandKind kind, uint32_t* arg = nullptr);
  // A part that may be away when its command falls due (the pause panel between rounds)
  // takes it through a handler instead: `Dispatch`, at the start of every step, hands each
  // such command due then to its kind's handler.
  static void SetHandler(CommandKind kind, std::function<void(uint32_t arg)> handler);
  static void Dispatch();
  // True while a replay's commands drive the scene.
  static bool Replaying();
  // From now on live input issues nothing, and the next run to begin takes these commands
  // (steps counted from the run's start) instead.
  static void Play(std::vector<Command> commands);
  // Every command issued live since the scene started or `ForgetIssued` (steps as due).
  // What fell due and was not taken in its step is gone (the part that takes it was
  // away), in a live run and its replay alike.
  static std::vector<Command> Issued();
  static void ForgetIssued();

  // A run starts in this step: its commands are those issued from now on. `mode` is the
  // run's kind, kept for whoever records it.
  static void BeginRun(int mode);
  // The step the run began in (commands' steps count from it), and its kind; -1 when no
  // run has begun in this scene.
  static int64_t RunOrigin();
  static int RunMode();
  // The palette entries learned when the run began (bits by index): a start condition.
  static uint64_t RunLearnedColors();
  // The scaled game time when the run began.
  static double RunStartTime();

  // The mix as a command argument and back: each level rounded to off, half or full.
  static uint32_t PackLevels(float r, float g, float b);
  static void UnpackLevels(uint32_t arg, float out[3]);
};

}  // namespace game
