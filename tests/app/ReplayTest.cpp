// Replays: a run recorded as it is played (by the bot, from the menus, or by input events
// in a window) re-simulates to the same state hashes and result; a file edited in one
// command, one start condition or one hash is caught at the step where it parts; a file
// cut short, foreign or from a newer format is refused with one line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"
#include "game/combat/SheepButtonController.h"
#include "game/frame/GameStateManager.h"
#include "engine/store/Settings.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/ui/UIButtonMessage.h"

namespace fs = std::filesystem;
using game::CommandKind;
using game::eGameStateType;

namespace {

std::string DataDir() { return std::string(TUFTON_SOURCE_DIR) + "/data"; }

// A session recording its runs; `steps` at most, then the run still going is handed on.
struct Recording {
  app::Session session;
  app::ReplayRecorder recorder;
  std::optional<app::Replay> run;

  explicit Recording(bool window = false, const std::string& dataDir = DataDir()) : recorder(dataDir) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = dataDir;
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.headless = !window;
    session.draw = false;  // the window's frames come at its own pace either way
    recorder.onRun = [this](const app::Replay& r) {
      if (!run) run = r;
    };
    recorder.Attach(session);
  }
  bool Start() {
    std::string error;
    const bool ok = session.Start(eng::BackendConfig{}, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Frames until a run has been handed on (or `frames` have passed, when the run going is
  // stopped there).
  void PlayUntilRecorded(int frames, const std::function<void(int)>& eachFrame = {}) {
    for (int i = 0; i < frames && !run; ++i) {
      if (eachFrame) eachFrame(i);
      session.Frame();
    }
    eng::Scene::Scope scope(&session.scene());
    recorder.Stop();
  }
  ~Recording() {
    session.Stop();
    game::TimeManager::Reset();
  }
};

app::Replay BotRun(uint64_t seed, int rounds, int frames) {
  Recording rec;
  rec.session.seed = seed;
  rec.session.mode = app::StartMode::Challenge;
  rec.session.autoplay = true;
  rec.session.autoplayRounds = rounds;
  if (!rec.Start()) return {};
  rec.PlayUntilRecorded(frames);
  return rec.run.value_or(app::Replay{});
}

// One bot run, recorded once for every test here that edits or replays it.
const app::Replay& SharedRun() {
  static const app::Replay run = BotRun(11, 2, 30000);
  return run;
}

int Shell(const std::string& cmd) {
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Capture(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int raw = pclose(p);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

fs::path TempDir(const std::string& name) {
  const fs::path d = fs::path(::testing::TempDir()) / ("tufton-replay-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

}  // namespace

TEST(Replay, ASeededBotRunRecordedAndReplayedGivesTheSameResultAndEveryHash) {
  const app::Replay& run = SharedRun();
  ASSERT_EQ(run.ending, app::Replay::Ending::Over) << "the bot gives up after two rounds and the wolves win";
  ASSERT_GT(run.kills, 0);
  ASSERT_FALSE(run.commands.empty());
  EXPECT_EQ(run.hashes.size(), static_cast<size_t>(run.steps / 60));

  const std::vector<uint8_t> bytes = app::EncodeReplay(run);
  const app::VerifyResult r = app::VerifyReplay(bytes, {DataDir()});
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.score, run.score);
  EXPECT_EQ(r.kills, run.kills);
  EXPECT_EQ(r.round, run.round);
  EXPECT_EQ(r.steps, run.steps);
  EXPECT_EQ(r.hashesChecked, static_cast<int>(run.hashes.size()));
  EXPECT_EQ(r.firstBadStep, -1);

  // The file says the same through the command line.
  const fs::path dir = TempDir("cli");
  std::string error;
  ASSERT_TRUE(app::WriteReplayFile((dir / "run.tfr").string(), run, error)) << error;
  int status = -1;
  const std::string out = Capture(std::string(TUFTON_BINARY) + " --verify '" + (dir / "run.tfr").string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("score " + std::to_string(run.score) + ", kills " + std::to_string(run.kills)), std::string::npos) << out;
  EXPECT_NE(out.find("all " + std::to_string(run.hashes.size()) + " state hashes matched"), std::string::npos) << out;
  fs::remove_all(dir);
}

// The day's run under two profiles that learned different colours and keep other settings,
// with the clock's seconds seeding each program differently: the same state hashes.
TEST(Replay, TheDaysRunUnderTwoProfilesHasTheSameStateHashesAndReplaysAsTheDays) {
  const int64_t day = 20820;  // 2027-01-02
  const std::string before = eng::Settings::Path();
  auto play = [&](const std::map<std::string, int>& profile, uint64_t seed) {
    eng::Settings::Open((TempDir("daily-profile") / "settings.json").string());
    eng::Settings::DeleteAll();
    for (const auto& [key, value] : profile) eng::Settings::SetInt(key, value);
    Recording rec;
    rec.session.seed = seed;
    rec.session.mode = app::StartMode::Daily;
    rec.session.dailyDate = day;
    rec.session.autoplay = true;
    rec.session.autoplayRounds = 2;
    if (!rec.Start()) return app::Replay{};
    rec.PlayUntilRecorded(30000);
    eng::Settings::DeleteAll();
    return rec.run.value_or(app::Replay{});
  };
  const app::Replay a = play({{"HasSeenColorRed", 1}}, 3);
  const app::Replay b = play({{"HasSeenColorRed", 1}, {"HasSeenColorGreen", 1}, {"HasSeenColorBlue", 1},
                              {"HasSeenColorYellow", 1}, {"HasDoneTutorial", 1}, {"UsedItems", 0xff}, {"ColorMarks", 1},
                              {"Muted", 1}},
                             41);
  eng::Settings::Open(before);
  ASSERT_GT(a.hashes.size(), 10u);
  EXPECT_NE(a.learnedColors, b.learnedColors);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.dailyDay, day);
  EXPECT_EQ(a.seed, game::daily::SeedForDay(day));
  // The file keeps the day, and the run plays again as the day's.
  app::Replay back;
  std::string error;
  ASSERT_TRUE(app::DecodeReplay(app::EncodeReplay(a), back, error)) << error;
  EXPECT_EQ(back.dailyDay, day);
  const app::VerifyResult r = app::VerifyReplay(a, {DataDir()});
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.hashesChecked, static_cast<int>(a.hashes.size()));
}

TEST(Replay, TheFileRoundTripsAndStaysSmall) {
  const app::Replay& run = SharedRun();
  const std::vector<uint8_t> bytes = app::EncodeReplay(run);
  app::Replay back;
  std::string error;
  ASSERT_TRUE(app::DecodeReplay(bytes, back, error)) << error;
  EXPECT_EQ(back.commands, run.commands);
  EXPECT_EQ(back.hashes, run.hashes);
  EXPECT_EQ(back.seed, run.seed);
  EXPECT_EQ(back.learnedColors, run.learnedColors);
  EXPECT_EQ(back.score, run.score);
  // Well under the 16 KiB a ten-minute run may take, in proportion.
  EXPECT_LT(static_cast<double>(bytes.size()), 16384.0 * static_cast<double>(run.steps) / 36000.0);
}

TEST(Replay, AnEditedReplayIsCaughtAtTheStepWhereItParts) {
  const app::Replay& run = SharedRun();
  ASSERT_GT(run.hashes.size(), 10u);
  struct Case {
    const char* what;
    std::function<int64_t(app::Replay&)> edit;  // returns the step it must be caught at
  };
  const Case cases[] = {
      {"one state hash",
       [](app::Replay& r) {
         r.hashes[7] ^= 1;
         return int64_t{8 * 60};
       }},
      {"one command",
       [](app::Replay& r) {
         // The mix a command sets, where no other mix follows before the next hash: the
         // sheep's mix at that hash differs.
         for (size_t i = r.commands.size() / 2; i < r.commands.size(); ++i) {
           game::Command& c = r.commands[i];
           if (c.kind != CommandKind::Levels) continue;
           const int64_t at = (c.step + 59) / 60 * 60;
           bool alone = at <= r.steps;
           for (size_t j = i + 1; j < r.commands.size() && r.commands[j].step <= at; ++j)
             alone = alone && r.commands[j].kind != CommandKind::Levels && r.commands[j].kind != CommandKind::Clear;
           if (!alone) continue;
           c.arg = c.arg == 0 ? 2 : 0;
           return at;
         }
         ADD_FAILURE() << "no lone mix command";
         return int64_t{0};
       }},
      {"one start condition (the seed)",
       [](app::Replay& r) {
         r.seed += 1;
         return int64_t{60};  // the first wolves differ
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Replay edited = run;
    const int64_t expected = c.edit(edited);
    const app::VerifyResult r = app::VerifyReplay(app::EncodeReplay(edited), {DataDir()});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.firstBadStep, expected) << r.reason;
    EXPECT_EQ(r.hashesChecked, static_cast<int>(expected / 60 - 1));
  }
}

TEST(Replay, ABadFileIsRefusedWithOneLine) {
  const std::vector<uint8_t> good = app::EncodeReplay(SharedRun());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  std::vector<uint8_t> future = good;
  future[4] = static_cast<uint8_t>(app::Replay::kFormatVersion + 1);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", {}, "not a Tufton replay"},
      {"foreign", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a Tufton replay"},
      {"future", future, "newer than this game reads"},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 12), "cut short"},
      {"cut in the commands", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 3)), "cut short"},
      {"cut at the last byte", std::vector<uint8_t>(good.begin(), good.end() - 1), "cut short"},
      {"with bytes after its end", longer, "after its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Replay out;
    std::string error;
    EXPECT_FALSE(app::DecodeReplay(c.bytes, out, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    const app::VerifyResult r = app::VerifyReplay(c.bytes, {DataDir()});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, error);
  }
  // Another game version or other data: refused before anything runs.
  app::Replay other = SharedRun();
  other.gameVersion = "0.0.1";
  EXPECT_NE(app::VerifyReplay(app::EncodeReplay(other), {DataDir()}).reason.find("version 0.0.1"), std::string::npos);
  other = SharedRun();
  other.dataHash ^= 1;
  EXPECT_NE(app::VerifyReplay(app::EncodeReplay(other), {DataDir()}).reason.find("other game data"), std::string::npos);
}

TEST(Replay, ARunStartedFromTheMenusReplaysFromAStraightStart) {
  // The title, the main menu and the difficulty picker take their own time before the run:
  // the replay starts straight in the mode and must still meet every hash.
  Recording rec;
  rec.session.seed = 4;
  rec.session.autoplay = true;  // the bot leaves menus alone and plays once the run is on
  rec.session.autoplayRounds = 1;
  ASSERT_TRUE(rec.Start());
  eng::Scene::Scope scope(&rec.session.scene());
  auto top = [] { return game::GameStateManager::GetFocusedGameStateType(); };
  for (int i = 0; i < 200; ++i) rec.session.Frame();
  eng::Input::QueueKeyPress(eng::KeySpace);
  for (int i = 0; i < 600 && top() != eGameStateType::MainMenu; ++i) rec.session.Frame();
  ASSERT_EQ(top(), eGameStateType::MainMenu);
  for (int i = 0; i < 77; ++i) rec.session.Frame();
  game::UIButtonMessage::Send(rec.session.scene().Find("/UI Root/PanelMainMenu"), "OnClickPlay");
  for (int i = 0; i < 600 && top() != eGameStateType::ChallengeOptions; ++i) rec.session.Frame();
  for (int i = 0; i < 150; ++i) rec.session.Frame();
  game::UIButtonMessage::Send(rec.session.scene().Find("/UI Root/PanelChallengeOptions"), "OnClickMedium");
  rec.PlayUntilRecorded(30000);
  ASSERT_TRUE(rec.run);
  EXPECT_GT(rec.run->kills, 0);
  const app::VerifyResult r = app::VerifyReplay(app::EncodeReplay(*rec.run), {DataDir()});
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.score, rec.run->score);
}

TEST(Replay, ARunPlayedWithInputEventsInAWindowReplaysIdentically) {
  // Real SDL events into the window backend (dummy video driver), on the window's own
  // frame times: keys mix and fire, the mouse clicks the clear button and the sheep.
  Recording rec(true);
  rec.session.seed = 9;
  rec.session.mode = app::StartMode::Challenge;
  ASSERT_TRUE(rec.Start());
  eng::Scene::Scope scope(&rec.session.scene());
  auto key = [](SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  auto click = [&](eng::GameObject* g, bool down) {
    auto* cam = game::GameRoot::UICameraMain();
    if (!g || !cam) return;
    eng::Vec3 local{0, 0, 0};
    if (auto* w = g->GetBehaviour<eng::UIWidget>()) {
      const eng::Rect rc = w->LocalRect();
      local = {rc.x + rc.w * 0.5f, rc.y + rc.h * 0.5f, 0};
    }
    const eng::Vec2 at = cam->UIToScreen(g->TransformPoint(local));
    const eng::Vec2 size = rec.session.scene().screenSize();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(size.y - at.y);
    SDL_PushEvent(&e);
  };
  const SDL_Keycode mixes[] = {SDLK_3, SDLK_6, SDLK_9, SDLK_2, SDLK_5, SDLK_1, SDLK_8};
  int pressed = 0;
  rec.PlayUntilRecorded(480, [&](int frame) {
    if (frame < 30 || frame % 12 != 0) return;
    const int beat = frame / 12;
    if (beat % 4 == 0) {
      key(mixes[pressed % 7], true);
      key(mixes[pressed % 7], false);
      ++pressed;
    } else if (beat % 4 == 1) {
      key(SDLK_SPACE, true);
      key(SDLK_SPACE, false);
    } else if (beat % 4 == 2) {
      auto* sheep = rec.session.scene().FindBehaviour<game::SheepButtonController>();
      click(sheep ? sheep->gameObject() : nullptr, true);
    } else {
      auto* sheep = rec.session.scene().FindBehaviour<game::SheepButtonController>();
      click(sheep ? sheep->gameObject() : nullptr, false);
    }
  });
  ASSERT_TRUE(rec.run);
  int fires = 0, mixesTaken = 0;
  for (const game::Command& c : rec.run->commands) {
    fires += c.kind == CommandKind::Fire;
    mixesTaken += c.kind == CommandKind::Levels;
  }
  EXPECT_GT(fires, 5);
  EXPECT_GT(mixesTaken, 5);
  const app::VerifyResult r = app::VerifyReplay(app::EncodeReplay(*rec.run), {DataDir()});
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.score, rec.run->score);
  EXPECT_EQ(r.kills, rec.run->kills);
}

TEST(Replay, AReplayWatchedInAWindowOnItsOwnFrameTimesEndsAsRecorded) {
  // The window steps by its real frame times (no --fixed-step), at 4x: the same end.
  const app::Replay run = BotRun(12, 1, 1500);  // stopped after 1500 steps
  ASSERT_GT(run.steps, 1000);
  const fs::path dir = TempDir("window");
  std::string error;
  ASSERT_TRUE(app::WriteReplayFile((dir / "run.tfr").string(), run, error)) << error;
  const bool xvfb = Shell("command -v xvfb-run >/dev/null 2>&1") == 0;
  const std::string cmd = std::string(xvfb ? "xvfb-run -a env -u SDL_VIDEODRIVER " : "") + "ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy " +
                          TUFTON_BINARY + " --replay '" + (dir / "run.tfr").string() + "' --replay-speed 4 --profile '" +
                          (dir / "profile").string() + "' 2>/dev/null";
  int status = -1;
  const std::string out = Capture(cmd, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("score " + std::to_string(run.score) + ", kills " + std::to_string(run.kills)), std::string::npos) << out;
  EXPECT_NE(out.find("all " + std::to_string(run.hashes.size()) + " state hashes matched"), std::string::npos) << out;
  // Headless too.
  const std::string headless = Capture(std::string(TUFTON_BINARY) + " --headless --replay '" + (dir / "run.tfr").string() +
                                           "' --profile '" + (dir / "profile").string() + "' 2>/dev/null",
                                       status);
  EXPECT_EQ(status, 0) << headless;
  EXPECT_EQ(headless, out);
  fs::remove_all(dir);
}

TEST(Replay, EveryRunIsKeptAsItsBoardsLastAndBestAndPlaysFromThere) {
  const fs::path dir = TempDir("kept");
  const std::string bin = std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TUFTON_BINARY;
  const std::string profile = " --profile '" + (dir / "profile").string() + "'";
  ASSERT_EQ(Shell(bin + " --headless --mode challenge --autoplay-rounds 1 --seed 5 --frames 8000" + profile + " >/dev/null 2>&1"), 0);
  int status = -1;
  for (const char* kind : {"last", "best"}) {
    SCOPED_TRACE(kind);
    const std::string out = Capture(bin + " --headless --replay " + kind + ":challenge" + profile + " 2>/dev/null", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("state hashes matched"), std::string::npos) << out;
  }
  const std::string none = Capture(bin + " --headless --replay best:insanity" + profile + " 2>&1", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(none.find("no best run of tufton.leaderboard.insanity is kept yet"), std::string::npos) << none;
  fs::remove_all(dir);
}

// Random-coloured wolves take their colour from those the player has learned, so the
// colours learned before a run are one of its start conditions. On data whose first round
// sends random-coloured wolves after its first two, two seeded bot runs, one from a
// profile that has learned five colours, are the same until those wolves come and
// part at some hash; a replay of either with the other's learned colours is caught at
// that very step.
TEST(Replay, AnEditedLearnedColourStartIsCaughtWhereTheRunsPart) {
  const fs::path root = TempDir("learned-data");
  fs::copy(DataDir(), root / "data", fs::copy_options::recursive);
  fs::create_directory_symlink(fs::path(TUFTON_SOURCE_DIR) / "assets", root / "assets");
  const std::string data = (root / "data").string();
  {
    const fs::path round = root / "data" / "encounters" / "challenge_01.json";
    std::ifstream in(round);
    nlohmann::json j = nlohmann::json::parse(in);
    auto& enemies = j["waves"][0]["fixedData"]["enemies"];
    ASSERT_GT(enemies.size(), 3u);
    for (size_t i = 2; i < enemies.size(); ++i) enemies[i]["randomColor"] = true;
    std::ofstream(round) << j.dump(1);
  }
  const std::string before = eng::Settings::Path();
  auto play = [&](const std::map<std::string, int>& profile) {
    eng::Settings::Open((TempDir("learned-profile") / "settings.json").string());
    eng::Settings::DeleteAll();
    for (const auto& [key, value] : profile) eng::Settings::SetInt(key, value);
    Recording rec(false, data);
    rec.session.seed = 7;
    rec.session.mode = app::StartMode::Challenge;
    rec.session.autoplay = true;
    rec.session.autoplayRounds = 1;
    if (!rec.Start()) return app::Replay{};
    rec.PlayUntilRecorded(30000);
    eng::Settings::DeleteAll();
    return rec.run.value_or(app::Replay{});
  };
  const app::Replay none = play({});
  const app::Replay rgb = play({{"HasSeenColorRed", 1}, {"HasSeenColorGreen", 1}, {"HasSeenColorBlue", 1},
                                {"HasSeenColorYellow", 1}, {"HasSeenColorCyan", 1}});
  eng::Settings::Open(before);
  ASSERT_NE(none.learnedColors, rgb.learnedColors);
  ASSERT_GT(std::min(none.hashes.size(), rgb.hashes.size()), 5u);
  size_t parts = 0;
  while (parts < std::min(none.hashes.size(), rgb.hashes.size()) && none.hashes[parts] == rgb.hashes[parts]) ++parts;
  ASSERT_LT(parts, std::min(none.hashes.size(), rgb.hashes.size())) << "the learned colours made no difference";
  ASSERT_GT(parts, 0u) << "the runs part before their first random-coloured wolf";
  const int64_t at = static_cast<int64_t>(parts + 1) * app::Replay::kHashEvery;
  const struct {
    const char* what;
    const app::Replay& run;
    uint64_t learned;
  } cases[] = {{"colours learned that were not", none, rgb.learnedColors},
               {"colours not learned that were", rgb, none.learnedColors}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(app::VerifyReplay(c.run, {data}).ok) << "the run as recorded holds";
    app::Replay edited = c.run;
    edited.learnedColors = c.learned;
    const app::VerifyResult r = app::VerifyReplay(app::EncodeReplay(edited), {data});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.firstBadStep, at) << r.reason;
    EXPECT_EQ(r.hashesChecked, static_cast<int>(parts));
    EXPECT_NE(r.reason.find("at step " + std::to_string(at)), std::string::npos) << r.reason;
  }
  fs::remove_all(root);
}
