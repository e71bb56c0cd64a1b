// A sound device that goes away and comes back. OpenAL Soft's wave writer plays into a named
// pipe this test reads: closing the pipe is the device dying (its writes fail and OpenAL
// reports the device disconnected), opening it again is the device returning. The device
// runs in a child process of this same binary, since OpenAL picks its backend once per
// process and every other test runs on the null one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/LogCapture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr const char* kChildFlag = "TUFTON_DEVICE_LOSS_CHILD";
const std::string kLostLine = "AudioDevice: the sound device was lost; playing on silently and trying to reopen it";

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The child: a tone plays on; the device is lost (muted meanwhile, as a player might) and
// found again with the mute still on; unmuted, the tone sounds again. It says each step
// on standard output for the parent.
TEST(AudioDeviceLoss, ChildPlaysOnThroughTheLossAndTheReopen) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "run by AudioDeviceLoss.SoundComesBackWhenTheDeviceReturns";
  std::signal(SIGPIPE, SIG_IGN);  // a write to the closed pipe is the loss, not a crash
  LogCapture log;
  eng::AudioDevice device;
  device.SetReopenDelays(0.05f, 0.4f);
  ASSERT_TRUE(device.Init(false));
  std::vector<float> wave(eng::AudioClip::kSampleRate);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = (i / 50) % 2 ? 0.4f : -0.4f;
  eng::AudioSource tone(device);
  tone.SetClip(std::make_shared<eng::AudioClip>("tone", wave));
  tone.SetLoop(true);
  tone.Play();
  auto say = [](const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
  };
  say("playing");
  enum { Playing, Lost, BackMuted, BackUnmuted } step = Playing;
  Clock::time_point since = Clock::now(), last = Clock::now();
  const Clock::time_point start = Clock::now();
  while (Since(start) < 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const float dt = static_cast<float>(Since(last));
    last = Clock::now();
    device.Update(dt);
    if (step == Playing && device.IsLost()) {
      step = Lost;
      device.SetMasterVolume(0);
      say("lost");
    } else if (step == Lost && !device.IsLost()) {
      step = BackMuted;
      since = Clock::now();
      EXPECT_EQ(device.MasterVolume(), 0.0f);
      say("back");
    } else if (step == BackMuted && Since(since) > 0.4) {
      step = BackUnmuted;
      since = Clock::now();
      device.SetMasterVolume(1);
      say("unmuted");
    } else if (step == BackUnmuted && Since(since) > 1.2) {
      break;
    }
  }
  EXPECT_EQ(step, BackUnmuted);
  EXPECT_TRUE(tone.IsPlaying());  // the game went on all along
  EXPECT_EQ(log.Count(kLostLine), 1);
  EXPECT_TRUE(log.Contains("AudioDevice: sound is back on"));
  device.Shutdown();
  say("done");
}

struct Reader {
  int fd = -1;
  std::vector<unsigned char> bytes;
  explicit Reader(const std::string& fifo) { fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); }
  ~Reader() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Reads what has come, waiting up to `seconds`; false at the writer's end.
  bool Pump(double seconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return true;
    unsigned char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) bytes.insert(bytes.end(), buf, buf + n);
    return n != 0 || !(p.revents & POLLHUP);
  }
  double NonZeroShare(size_t from, size_t to) const {
    size_t nz = 0;
    to = std::min(to, bytes.size());
    for (size_t i = from; i < to; ++i) nz += bytes[i] != 0;
    return to > from ? static_cast<double>(nz) / static_cast<double>(to - from) : 0;
  }
};

TEST(AudioDeviceLoss, SoundComesBackWhenTheDeviceReturns) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the child's own run";
  const fs::path dir = fs::temp_directory_path() / ("tufton-device-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string fifo = (dir / "card").string(), conf = (dir / "alsoft.conf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Float samples and no dither, so silence is zeros.
  std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=float32\ndither=false\n[wave]\nfile=" << fifo << "\n";

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env = {std::string(kChildFlag) + "=1", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("ALSOFT_", 0) != 0 && v.rfind(kChildFlag, 0) != 0 && v.rfind("GTEST_", 0) != 0) env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=AudioDeviceLoss.ChildPlaysOnThroughTheLossAndTheReopen";
  char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string said;
  auto listen = [&](double seconds) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) > 0) {
      char buf[4096];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n > 0) said.append(buf, static_cast<size_t>(n));
    }
  };
  auto heard = [&](const char* line) { return said.find(std::string("\n") + line + "\n") != std::string::npos ||
                                              said.rfind(std::string(line) + "\n", 0) == 0; };

  // The device plays into the pipe: the tone is there.
  auto first = std::make_unique<Reader>(fifo);
  const Clock::time_point start = Clock::now();
  while (first->bytes.size() < 200000 && Since(start) < 10) {
    first->Pump(0.05);
    listen(0);
  }
  EXPECT_GT(first->NonZeroShare(4096, first->bytes.size()), 0.5) << "no sound before the loss";
  // The device dies.
  const size_t firstBytes = first->bytes.size();
  first.reset();
  while (!heard("lost") && Since(start) < 15) listen(0.05);
  EXPECT_TRUE(heard("lost")) << said;
  // And comes back: the game reopens it by itself, still muted, and sounds once unmuted.
  Reader second(fifo);
  while (second.Pump(0.05) && Since(start) < 30) listen(0);
  for (int i = 0; i < 20 && !heard("done"); ++i) listen(0.05);
  int status = -1;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_TRUE(heard("back") && heard("unmuted") && heard("done")) << said;
  const size_t n = second.bytes.size();
  std::printf("device: %zu bytes played before the loss; the child said: %s", firstBytes, said.c_str());
  ASSERT_GT(n, 100000u) << "the reopened device played nothing";
  EXPECT_EQ(second.NonZeroShare(4096, n / 10), 0.0) << "the mute did not hold through the reopen";
  EXPECT_GT(second.NonZeroShare(n / 2, n), 0.5) << "no sound after the reopen";
  fs::remove_all(dir);
}

}  // namespace
