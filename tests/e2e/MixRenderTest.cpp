// A seeded bot run of a few rounds, a pause, a lost run and the start of the next, rendered
// offline through the mix bus (as --audio-out does) and judged by numbers: the mix never
// passes -1 dBTP, the music in play sits 6 to 10 dB under the effects, and every sound the
// player should hear is in the render at the frame the game played it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "game/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Scene.h"
#include "engine/services/LocalGamesService.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/PauseController.h"
#include "game/world/MusicManager.h"

using game::eGameStateType;
using game::GameStateManager;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = eng::AudioClip::kSampleRate;

double Db(double x) { return x > 0 ? 10 * std::log10(x) : -200; }

// What one start of a clip adds to the output, as the mixer plays it (before the bus).
std::vector<float> Contribution(const eng::AudioClip& clip, float pitch, float volume) {
  const std::vector<float>& s = clip.Samples();
  std::vector<float> out;
  for (double pos = 0; pos + 1 < static_cast<double>(s.size()); pos += pitch) {
    const size_t i = static_cast<size_t>(pos);
    const float f = static_cast<float>(pos - static_cast<double>(i));
    out.push_back((s[i] + (s[i + 1] - s[i]) * f) * volume * eng::AudioDevice::kBusGain);
  }
  return out;
}

bool WolfOnScreen(game::EnemySpawner& spawner) {
  for (const auto& e : spawner.living())
    if (e && !e->IsOffscreen() && !e->isJumper && !e->isDead()) return true;
  return false;
}

// The whole scenario runs once; the tests below read what it recorded.
struct Recording {
  bool ok = false;
  std::string failure;
  std::vector<float> out, effects, music;  // the output, and the groups before the bus
  std::vector<eng::AudioDevice::Event> events;
  std::vector<std::pair<int64_t, int64_t>> inPlay;  // sample spans of play, unpaused
  std::pair<int64_t, int64_t> paused{0, 0}, beforePause{0, 0};
  int latency = 0;
  float limiterLowest = 1;
  double limiterShare = 0;
  std::vector<std::string> tunesByRun;
  bool spuriousTunePlaying = false;
  std::string wav;
};

Recording& Rec() {
  static Recording r;
  return r;
}

void RunScenario() {
  Recording& r = Rec();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  const fs::path dir = fs::temp_directory_path() / ("tufton-mix-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  game::SocialServices::ResetState();
  app::Session session;
  eng::LocalGamesService& service = session.UseService<eng::LocalGamesService>((dir / "games.db").string());
  service.SetLockstep(true);  // the same answers at the same frames on every run
  session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session.seed = 11;
  session.mode = app::StartMode::Challenge;
  session.autoplay = true;
  session.autoplayRounds = 5;
  session.draw = false;
  r.wav = (dir / "mix.wav").string();
  session.audioOut = r.wav;
  std::string error;
  if (!session.Start(eng::BackendConfig{}, error)) {
    r.failure = error;
    return;
  }
  service.SetCatalog(session.data().catalog.achievements, session.data().catalog.leaderboards);
  eng::AudioDevice* device = eng::Audio::Device();
  device->Record(true, true);
  r.latency = device->Latency();
  // The device outlives sessions: its count of samples runs on from earlier ones.
  const int64_t origin = device->SamplesMixed();

  auto music = [] { return game::MusicManager::Main(); };
  auto playTune = [&]() -> std::string {
    auto* d = music() ? music()->GetDataForCategory(game::MusicManager::eCategory::GamePlay) : nullptr;
    return d && d->audioSource ? d->audioSource->clip : std::string();
  };
  enum class Phase { FirstRun, Pausing, Paused, Unpaused, Menu, SecondRun } phase = Phase::FirstRun;
  int phaseFrames = 0, playFrames = 0;
  bool missed = false;
  int64_t spanStart = -1;
  const int limit = 60 * 60 * 6;
  for (int frame = 0; frame < limit; ++frame) {
    const int64_t at = device->SamplesMixed() - origin;
    const bool play = game::GameRoot::IsRealGameFocused() && !game::TimeManager::Paused();
    if (play && spanStart < 0) spanStart = at;
    if (!play && spanStart >= 0) {
      r.inPlay.emplace_back(spanStart, at);
      spanStart = -1;
    }
    game::Player* sheep = game::GameRoot::PlayerMain();
    game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
    game::PauseController* pause = game::GameRoot::PausePanel();
    if (play) ++playFrames;
    ++phaseFrames;
    switch (phase) {
      case Phase::FirstRun:
        // Once in round two, a beam of no wolf's colour: a miss.
        if (!missed && play && spawner && spawner->RoundNumber() >= 2 && WolfOnScreen(*spawner) && sheep &&
            sheep->beam && !sheep->beam->isEnabled() && sheep->TrueColor().r + sheep->TrueColor().g + sheep->TrueColor().b == 0) {
          sheep->FireBeam();
          missed = true;
        }
        if (missed && play && playFrames > 60 * 25 && pause) {
          r.beforePause = {at - kRate * 3, at};
          pause->OnPause(true);
          phase = Phase::Pausing;
          phaseFrames = 0;
        }
        break;
      case Phase::Pausing:
        if (game::TimeManager::Paused() && phaseFrames > 30) {
          phase = Phase::Paused;
          phaseFrames = 0;
          r.paused.first = at;
        }
        break;
      case Phase::Paused:
        if (phaseFrames == 150) {
          r.paused.second = at;
          pause->OnPause(true);
          phase = Phase::Unpaused;
          phaseFrames = 0;
        }
        break;
      case Phase::Unpaused:
        if (r.tunesByRun.empty()) r.tunesByRun.push_back(playTune());
        if (GameStateManager::GetFocusedGameStateType() == eGameStateType::MainMenu) {
          phase = Phase::Menu;
          phaseFrames = 0;
        }
        break;
      case Phase::Menu:
        if (phaseFrames == 10) {
          auto* d = music()->GetDataForCategory(game::MusicManager::eCategory::GamePlay);
          r.spuriousTunePlaying = d && d->audioSource && d->audioSource->IsPlaying();
        }
        if (phaseFrames == 180) {
          // The next run, as the difficulty picker starts it.
          game::GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
          GameStateManager::PopAll();
          GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::NextRound),
                                               GameStateManager::CreateGameState(eGameStateType::Challenge)});
          phase = Phase::SecondRun;
          phaseFrames = 0;
        }
        break;
      case Phase::SecondRun:
        if (phaseFrames == 240) {
          r.tunesByRun.push_back(playTune());
          frame = limit;
        }
        break;
    }
    if (!session.Frame()) break;
  }
  if (spanStart >= 0) r.inPlay.emplace_back(spanStart, device->SamplesMixed() - origin);
  r.out = device->RecordedOutput();
  r.effects = device->Recorded(eng::AudioBus::Effects);
  r.music = device->Recorded(eng::AudioBus::Music);
  const std::vector<float>& stinger = device->Recorded(eng::AudioBus::Stinger);
  for (size_t i = 0; i < r.music.size() && i < stinger.size(); ++i) r.music[i] += stinger[i];
  r.limiterLowest = device->LowestLimiterGain();
  r.limiterShare = device->LimiterShareReduced();
  r.events = device->Events();
  for (auto& e : r.events) e.sample -= origin;
  device->Record(false, false);
  r.ok = phase == Phase::SecondRun;
  if (!r.ok)
    r.failure = "the scenario stopped early, in phase " + std::to_string(static_cast<int>(phase)) +
                (missed ? "" : " (no miss made)") + " after " + std::to_string(playFrames) + " frames of play";
  session.Stop();
  session.service.reset();
  game::SocialServices::ResetState();
  game::TimeManager::Reset();
}

class MixRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Rec().ok && Rec().failure.empty()) RunScenario();
  }
  void SetUp() override { ASSERT_TRUE(Rec().ok) << Rec().failure; }
  static std::vector<float> Spans(const std::vector<float>& s, const std::vector<std::pair<int64_t, int64_t>>& spans,
                                  float gain) {
    std::vector<float> out;
    for (auto [a, b] : spans)
      for (int64_t i = a; i < b && i < static_cast<int64_t>(s.size()); ++i) out.push_back(s[static_cast<size_t>(i)] * gain);
    return out;
  }
};

TEST_F(MixRender, TheMixStaysUnderMinusOneDbtpWithTheMusicSixToTenDbUnderTheEffects) {
  const Recording& r = Rec();
  const double peak = eng::Loudness::TruePeakDb(r.out);
  const double whole = eng::Loudness::IntegratedLufs(r.out);
  const double musicInPlay = eng::Loudness::IntegratedLufs(Spans(r.music, r.inPlay, eng::AudioDevice::kBusGain));
  const double effectsInPlay = eng::Loudness::IntegratedLufs(Spans(r.effects, r.inPlay, eng::AudioDevice::kBusGain));
  double playSeconds = 0;
  for (auto [a, b] : r.inPlay) playSeconds += static_cast<double>(b - a) / kRate;
  std::printf("mix: %.1f s rendered (%.1f s in play): integrated %.1f LUFS, true peak %.2f dBTP; in play music %.1f LUFS, "
              "effects %.1f LUFS (%.1f dB over the music)\n",
              static_cast<double>(r.out.size()) / kRate, playSeconds, whole, peak, musicInPlay, effectsInPlay,
              effectsInPlay - musicInPlay);
  std::printf("mix: the limiter went down to %.1f dB and took more than 1 dB off %.2f%% of the time\n",
              20 * std::log10(r.limiterLowest), 100 * r.limiterShare);
  EXPECT_LE(peak, -1.0);
  EXPECT_GT(whole, -24.0);  // a game's mix, not a whisper
  EXPECT_GE(effectsInPlay - musicInPlay, 6.0);
  EXPECT_LE(effectsInPlay - musicInPlay, 10.0);
  EXPECT_GT(playSeconds, 60.0);

  // The file is exactly what the bus put out.
  std::FILE* f = std::fopen(r.wav.c_str(), "rb");
  ASSERT_TRUE(f);
  std::fseek(f, 0, SEEK_END);
  EXPECT_EQ(std::ftell(f), static_cast<long>(44 + 2 * r.out.size()));
  std::fclose(f);
}

// Each kind of sound, at the frame the game played it: its clip is found in the output
// where the mixer's log says it started (correlation with the clip as played), and stands
// above the rest of the mix there.
TEST_F(MixRender, EverySoundOfTheRunIsHeardAtItsFrame) {
  const Recording& r = Rec();
  const std::vector<std::string> expected = {
      "fire", "wolfdeath", "colorchange", "multikill", "layeroff", "wolfarrive", "miss",      "roundcomplete", "music_roundcomplete",
      "countup", "button",   "unlock",      "pause",    "bite",      "explosion",     "gameover",
      "music_gameplay", "music_gameplay2", "music_menu", "music_gameover"};
  std::map<std::string, std::vector<const eng::AudioDevice::Event*>> byClip;
  for (const auto& e : r.events)
    if (!e.resumed) byClip[e.clip].push_back(&e);
  std::set<std::string> tunes = {"music_gameplay", "music_gameplay2", "music_menu", "music_gameover"};
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    auto it = byClip.find(name);
    if (tunes.count(name) && it == byClip.end())  // a tune picked up where it was left
      for (const auto& e : r.events)
        if (e.clip == name) byClip[name].push_back(&e);
    it = byClip.find(name);
    ASSERT_TRUE(it != byClip.end() && !it->second.empty()) << name << " never played";
    if (tunes.count(name)) {
      std::printf("heard: %-20s started at frame %lld (%zu starts)\n", name.c_str(),
                  static_cast<long long>(it->second.front()->frame), it->second.size());
      continue;  // the tunes' levels are the other test's
    }
    auto clip = eng::Audio::Clip(name);
    ASSERT_TRUE(clip);
    // The loudest start of the kind: the one a listener would pick out.
    double bestCorr = -1, bestLevel = -200;
    const eng::AudioDevice::Event* best = nullptr;
    for (const auto* e : it->second) {
      const std::vector<float> c = Contribution(*clip, e->pitch, e->volume);
      const int64_t start = e->sample + r.latency;
      double rc = 0, cc = 0, rr = 0;
      for (size_t i = 0; i < c.size() && start + static_cast<int64_t>(i) < static_cast<int64_t>(r.out.size()); ++i) {
        const double o = r.out[static_cast<size_t>(start) + i];
        rc += o * c[i];
        cc += static_cast<double>(c[i]) * c[i];
        rr += o * o;
      }
      const double corr = rc / std::sqrt(std::max(cc * rr, 1e-30));
      const double rest = std::max(rr - 2 * rc + cc, 1e-12);  // what else plays there
      if (corr > bestCorr) {
        bestCorr = corr;
        bestLevel = Db(cc / rest);
        best = e;
      }
    }
    std::printf("heard: %-20s at frame %6lld  correlation %.2f, %+5.1f dB over the rest (%zu starts)\n", name.c_str(),
                static_cast<long long>(best->frame), bestCorr, bestLevel, it->second.size());
    // A sound 6 dB under everything else there is still picked out by a listener.
    EXPECT_GT(bestCorr, 0.4) << name;
    EXPECT_GT(bestLevel, -6.0) << name;
  }
}

TEST_F(MixRender, PauseDucksTheMusicAndTheNextRunTakesTheOtherTune) {
  const Recording& r = Rec();
  auto level = [&](std::pair<int64_t, int64_t> span) {
    std::vector<float> s(r.music.begin() + span.first, r.music.begin() + std::min<int64_t>(span.second, r.music.size()));
    return eng::Loudness::IntegratedLufs(s);
  };
  const double before = level(r.beforePause), during = level(r.paused);
  std::printf("pause: music %.1f LUFS before, %.1f LUFS paused\n", before, during);
  EXPECT_LT(during, before - 6);
  EXPECT_GT(during, before - 15);  // ducked, still there
  ASSERT_EQ(r.tunesByRun.size(), 2u);
  EXPECT_NE(r.tunesByRun[0], r.tunesByRun[1]);
  EXPECT_FALSE(r.spuriousTunePlaying);
}

}  // namespace
