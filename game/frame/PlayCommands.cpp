#include "game/frame/PlayCommands.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/color/LearnedColors.h"

namespace game {

namespace {
struct CommandLayer : eng::SceneState {
  std::vector<Command> pending;  // in step order
  std::vector<Command> issued;
  bool replaying = false;
  int64_t origin = -1;
  int mode = 0;
  uint64_t learned = 0;
  double startTime = 0;
  std::vector<Command> replay;  // a replay's commands, relative to its run's start
  std::function<void(uint32_t)> handlers[kCommandKindCount];
};
CommandLayer& Here() { return eng::Scene::CurrentState<CommandLayer>(); }

uint32_t Level(float v) { return v >= 0.75f ? 2u : v >= 0.25f ? 1u : 0u; }
}  // namespace

void PlayCommands::Issue(CommandKind kind, uint32_t arg) {
  CommandLayer& here = Here();
  if (here.replaying) return;
  const Command c{eng::Time::frameCount() + 1, kind, arg};
  here.pending.push_back(c);
  here.issued.push_back(c);
}

bool PlayCommands::Take(CommandKind kind, uint32_t* arg) {
  CommandLayer& here = Here();
  const int64_t now = eng::Time::frameCount();
  auto& p = here.pending;
  // What fell due in an earlier step and was not taken then is gone.
  if (!p.empty() && p.front().step < now)
    p.erase(p.begin(), std::find_if(p.begin(), p.end(), [now](const Command& c) { return c.step >= now; }));
  for (auto it = p.begin(); it != p.end() && it->step == now; ++it)
    if (it->kind == kind) {
      if (arg) *arg = it->arg;
      p.erase(it);
      return true;
    }
  return false;
}

bool PlayCommands::Replaying() { return Here().replaying; }

void PlayCommands::SetHandler(CommandKind kind, std::function<void(uint32_t)> handler) {
  Here().handlers[static_cast<int>(kind)] = std::move(handler);
}

void PlayCommands::Dispatch() {
  for (int k = 0; k < kCommandKindCount; ++k) {
    uint32_t arg = 0;
    // Looked up again each time: a handler may replace handlers.
    while (Here().handlers[k] && Take(static_cast<CommandKind>(k), &arg)) {
      auto handler = Here().handlers[k];
      handler(arg);
    }
  }
}

void PlayCommands::Play(std::vector<Command> commands) {
  CommandLayer& here = Here();
  std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.step < b.step; });
  here.replay = std::move(commands);
  here.pending.clear();
  here.issued.clear();
  here.replaying = true;
}

void PlayCommands::BeginRun(int mode) {
  CommandLayer& here = Here();
  here.origin = eng::Time::frameCount();
  here.mode = mode;
  here.learned = LearnedColors::LearnedMask();
  here.startTime = eng::Time::time();
  // What was asked before the run (the menu's taps) is not the run's.
  std::erase_if(here.issued, [&](const Command& c) { return c.step <= here.origin; });
  if (here.replaying) {
    here.pending = here.replay;
    for (Command& c : here.pending) c.step += here.origin;
  } else {
    std::erase_if(here.pending, [&](const Command& c) { return c.step <= here.origin; });
  }
}

int64_t PlayCommands::RunOrigin() { return Here().origin; }
int PlayCommands::RunMode() { return Here().mode; }
uint64_t PlayCommands::RunLearnedColors() { return Here().learned; }
double PlayCommands::RunStartTime() { return Here().startTime; }

std::vector<Command> PlayCommands::Issued() { return Here().issued; }
void PlayCommands::ForgetIssued() { Here().issued.clear(); }

uint32_t PlayCommands::PackLevels(float r, float g, float b) { return Level(r) + 3 * Level(g) + 9 * Level(b); }

void PlayCommands::UnpackLevels(uint32_t arg, float out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = static_cast<float>(arg % 3) * 0.5f;
    arg /= 3;
  }
}

}  // namespace game
