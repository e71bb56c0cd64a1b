#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Loudness.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace {

using eng::AudioClip;
using eng::AudioDevice;
using eng::AudioSource;
using State = AudioSource::State;

// The samples are all the same value because only the length matters to these tests: seconds times
// the sample rate gives their number.
std::shared_ptr<AudioClip> Tone(float seconds) {
  return std::make_shared<AudioClip>("tone", std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0.25f));
}

// Silent playback: the clock alone moves it, so the game behaves the same without sound.
class SilentAudio : public ::testing::Test {
 protected:
  // Init reports whether a sound device was opened, so false is the expected answer for a device
  // asked to be silent.
  void SetUp() override { EXPECT_FALSE(device.Init(true)); }
  AudioDevice device;
};

TEST_F(SilentAudio, PlaysPausesAndFinishesByTheClock) {
  AudioSource s(device);
  s.SetClip(Tone(1.0f));
  s.SetPitch(2.0f);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  device.Update(0.2f);
  EXPECT_NEAR(s.PlaybackTime(), 0.4f, 1e-5f);  // twice as fast at pitch 2

  s.Pause();
  EXPECT_EQ(s.GetState(), State::Paused);
  device.Update(0.2f);
  EXPECT_NEAR(s.PlaybackTime(), 0.4f, 1e-5f);
  s.UnPause();
  // Continues from the paused position: 0.4 + 0.25 * 2 = 0.9.
  device.Update(0.25f);
  EXPECT_NEAR(s.PlaybackTime(), 0.9f, 1e-5f);

  // 0.9 + 0.1 * 2 = 1.1 passes the clip's 1.0 s, so the source stops and its position returns to
  // 0.
  device.Update(0.1f);  // past the end of a clip that does not loop
  EXPECT_EQ(s.GetState(), State::Stopped);
  EXPECT_EQ(s.PlaybackTime(), 0.0f);
}

TEST_F(SilentAudio, LoopWrapsAndPlayRestarts) {
  AudioSource s(device);
  s.SetClip(Tone(0.5f));
  s.SetLoop(true);
  s.Play();
  // 0.7 s in a clip of 0.5 s wraps once and leaves 0.2.
  device.Update(0.7f);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.PlaybackTime(), 0.2f, 1e-5f);
  s.Pause();
  s.Play();  // from the start, even out of a pause
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.PlaybackTime(), 0.0f);
  s.SetPlaybackTime(0.3f);
  EXPECT_NEAR(s.PlaybackTime(), 0.3f, 1e-5f);
}

TEST_F(SilentAudio, OperationsThatDoNothing) {
  AudioSource s(device);
  s.Play();  // no clip yet
  EXPECT_FALSE(s.IsPlaying());
  s.SetClip(Tone(1.0f));
  s.Pause();  // only a playing source pauses
  EXPECT_EQ(s.GetState(), State::Stopped);
  s.UnPause();  // only a paused source resumes
  EXPECT_EQ(s.GetState(), State::Stopped);
  // Seeking a stopped source has no effect, so the position still reads 0.
  s.SetPlaybackTime(0.5f);
  EXPECT_EQ(s.PlaybackTime(), 0.0f);
  s.Play();
  s.SetClip(Tone(2.0f));  // a new clip stops the old one
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SilentAudio, OneShotsEndOnTheirOwnAndWithTheirSource) {
  auto clip = Tone(0.5f);
  device.PlayOneShot(clip, 1.0f, 0.5f);  // lasts 1 s at half speed
  AudioSource s(device);
  s.SetPitch(1.0f);
  s.PlayOneShot(clip, 0.5f);
  s.PlayOneShot(clip);
  EXPECT_EQ(device.ActiveOneShots(), 3);
  s.Stop();  // cuts its own one-shots, not the free one
  EXPECT_EQ(device.ActiveOneShots(), 1);
  // The free one-shot has played 0.9 of its 1 s; the next step brings it to 1.1 and ends it.
  device.Update(0.9f);
  EXPECT_EQ(device.ActiveOneShots(), 1);
  device.Update(0.2f);
  EXPECT_EQ(device.ActiveOneShots(), 0);

  // No Update runs inside the loop, so none of these can end by time; the five beyond the limit
  // must push others out.
  for (int i = 0; i < AudioDevice::kMaxOneShots + 5; ++i) device.PlayOneShot(clip, 1.0f);
  EXPECT_EQ(device.ActiveOneShots(), AudioDevice::kMaxOneShots);  // the oldest give way
  // A null clip is ignored: it starts nothing.
  device.PlayOneShot(nullptr, 1.0f);
  EXPECT_EQ(device.ActiveOneShots(), AudioDevice::kMaxOneShots);
}

TEST_F(SilentAudio, MasterVolumeIsKept) {
  device.SetMasterVolume(0);
  EXPECT_EQ(device.MasterVolume(), 0.0f);
  device.SetMasterVolume(-1);
  EXPECT_EQ(device.MasterVolume(), 0.0f);
  device.SetMasterVolume(0.7f);
  EXPECT_FLOAT_EQ(device.MasterVolume(), 0.7f);
}

TEST(AudioDevice, NoDeviceRunsSilentAndSaysSoOnce) {
  LogCapture log;
  AudioDevice device;
  EXPECT_FALSE(device.Init(false, "no such sound card"));
  EXPECT_TRUE(device.IsSilent());
  AudioSource s(device);
  s.SetClip(Tone(0.1f));
  // Play and PlayOneShot run five times without a device, so a message logged on each call would
  // be counted more than once.
  for (int i = 0; i < 5; ++i) {
    s.Play();
    device.PlayOneShot(s.Clip(), 1.0f);
    device.Update(0.05f);
  }
  // Each Play restarts the clip, so only the last 0.05 s of its 0.1 s has passed.
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(log.Count("AudioDevice: no sound device, running silent"), 1);
}

TEST(AudioDevice, SourcesOutliveTheDevice) {
  auto clip = Tone(0.5f);
  auto device = std::make_unique<AudioDevice>();
  device->Init(false);  // the null driver when present, else silent: both must be safe
  AudioSource s(*device);
  s.SetClip(clip);
  s.Play();
  s.PlayOneShot(clip);
  // Destroyed while the source and its one-shot are playing. The calls below must work without
  // touching the freed device.
  device.reset();
  s.SetVolume(0.5f);
  s.Stop();
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
}

// What the bus puts out for a tone of constant level: its samples after the limiter's delay.
class MixedAudio : public ::testing::Test {
 protected:
  void SetUp() override { device.Init(true); }
  // Mixes `count` samples and returns the mean absolute level of the last half.
  float Level(int count = 2048) {
    std::vector<float> out(static_cast<size_t>(count));
    device.Mix(out.data(), count);
    double sum = 0;
    for (int i = count / 2; i < count; ++i) sum += std::fabs(out[static_cast<size_t>(i)]);
    return static_cast<float>(sum / (count - count / 2));
  }
  AudioDevice device;
};

TEST_F(MixedAudio, PlayPauseStopVolumeAndMasterReachTheMix) {
  AudioSource s(device);
  s.SetClip(Tone(5.0f));
  EXPECT_EQ(Level(), 0.0f);
  s.Play();
  const float full = 0.25f * AudioDevice::kBusGain;
  EXPECT_NEAR(Level(), full, 1e-3f);
  s.Pause();
  EXPECT_EQ(Level(), 0.0f);
  s.UnPause();
  EXPECT_NEAR(Level(), full, 1e-3f);
  s.SetVolume(0.5f);
  EXPECT_NEAR(Level(), full * 0.5f, 1e-3f);
  device.SetMasterVolume(0);  // the mute holds whatever plays
  EXPECT_EQ(Level(), 0.0f);
  device.SetMasterVolume(1);
  EXPECT_NEAR(Level(), full * 0.5f, 1e-3f);
  s.Stop();
  EXPECT_EQ(Level(), 0.0f);
}

TEST_F(MixedAudio, PitchShortensAndLoopRepeats) {
  // A clip of 0.1 s: at pitch 2 it is over after 0.05 s of mixing; looping it never ends.
  const int clipSamples = AudioClip::kSampleRate / 10;
  AudioSource s(device);
  s.SetClip(Tone(0.1f));
  s.SetPitch(2.0f);
  s.Play();
  std::vector<float> out(static_cast<size_t>(clipSamples));
  device.Mix(out.data(), clipSamples / 2 - 10);
  EXPECT_TRUE(s.IsPlaying());
  device.Mix(out.data(), 20);
  EXPECT_FALSE(s.IsPlaying());
  s.SetLoop(true);
  s.Play();
  device.Mix(out.data(), clipSamples);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(Level(), 0.25f * AudioDevice::kBusGain, 1e-3f);
}

// A clip still rendering on another thread is not waited for: its voices (a source's and a
// one-shot) hold silent where they are, then play it from its start once it is ready.
TEST_F(MixedAudio, VoicesOfAClipNotReadyHoldUntilItIs) {
  const size_t n = AudioClip::kSampleRate / 10;
  auto late = std::make_shared<AudioClip>("late", n, [n] { return std::vector<float>(n, 0.25f); });
  late->MarkQueued();
  AudioSource s(device);
  s.SetClip(late);
  s.Play();
  device.PlayOneShot(late, 1);
  EXPECT_EQ(Level(), 0.0f);
  EXPECT_EQ(s.PlaybackTime(), 0.0f);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(device.ActiveOneShots(), 1);
  late->FinishQueued(std::vector<float>(n, 0.25f), AudioClip::Hold::Nothing);
  EXPECT_NEAR(Level(2000), 2 * 0.25f * AudioDevice::kBusGain, 1e-3f);  // both, from the start
  EXPECT_NEAR(s.PlaybackTime(), 2000.0f / AudioClip::kSampleRate, 1e-6f);
  // Asked for while rendering, the mixer's copy was kept: nothing is rendered again.
  EXPECT_FALSE(late->Pending());
}

TEST_F(MixedAudio, TheBusNeverPassesItsCeilingAndLeavesQuietSoundAlone) {
  // Twenty full-scale one-shots at once would reach ten times full scale without the limiter.
  std::vector<float> loud(static_cast<size_t>(AudioClip::kSampleRate / 2));
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 20) % 2 ? 0.99f : -0.99f;
  auto clip = std::make_shared<AudioClip>("loud", loud);
  for (int i = 0; i < 20; ++i) device.PlayOneShot(clip, 1.0f);
  std::vector<float> out(loud.size() + 2000);
  device.Mix(out.data(), static_cast<int>(out.size()));
  EXPECT_LE(eng::Loudness::TruePeakDb(out), 20 * std::log10(AudioDevice::kCeiling) + 0.05);
  EXPECT_LT(device.LowestLimiterGain(), 0.2f);

  AudioDevice quiet;
  quiet.Init(true);
  AudioSource s(quiet);
  s.SetClip(Tone(1.0f));
  s.Play();
  quiet.Mix(out.data(), 4000);
  EXPECT_EQ(quiet.LowestLimiterGain(), 1.0f);
}

TEST_F(MixedAudio, PauseDucksTheMusicAndHoldsOnlyLoopingEffects) {
  AudioSource music(device), hum(device), shot(device);
  music.SetBus(eng::AudioBus::Music);
  for (AudioSource* s : {&music, &hum, &shot}) s->SetClip(Tone(5.0f));
  music.SetLoop(true);
  hum.SetLoop(true);
  for (AudioSource* s : {&music, &hum, &shot}) s->Play();
  device.SetBusGain(eng::AudioBus::Music, 0.35f, 0);
  device.HoldLoopingEffects(true);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(hum.GetState(), State::Paused);
  EXPECT_TRUE(shot.IsPlaying());  // a sound that ends by itself may finish
  EXPECT_NEAR(Level(), 0.25f * AudioDevice::kBusGain * 1.35f, 1e-3f);
  hum.Stop();  // stopped while held: the release does not bring it back
  device.HoldLoopingEffects(false);
  EXPECT_EQ(hum.GetState(), State::Stopped);
  AudioSource other(device);
  other.SetClip(Tone(1.0f));
  other.SetLoop(true);
  other.Play();
  other.Pause();  // paused by its owner, not by the hold: stays paused
  device.HoldLoopingEffects(true);
  device.HoldLoopingEffects(false);
  EXPECT_EQ(other.GetState(), State::Paused);
}

TEST(OfflineRender, WritesExactlyTheTimeGivenTheSameEveryTime) {
  const std::string a = ::testing::TempDir() + "render_a.wav", b = ::testing::TempDir() + "render_b.wav";
  auto render = [](const std::string& path) {
    AudioDevice device;
    std::string error;
    EXPECT_TRUE(device.InitOffline(path, &error)) << error;
    AudioSource s(device);
    s.SetClip(Tone(0.3f));
    s.SetPitch(1.1f);
    for (int frame = 0; frame < 120; ++frame) {
      if (frame % 30 == 0) s.Play();
      if (frame % 45 == 0) device.PlayOneShot(s.Clip(), 0.7f, 0.9f);
      device.Update(1.0f / 60);
    }
    device.Shutdown();
  };
  render(a);
  render(b);
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::vector<char> first = bytes(a);
  EXPECT_EQ(first.size(), 44u + 2u * 2 * AudioClip::kSampleRate);  // two seconds, 16-bit
  EXPECT_EQ(first, bytes(b));
  std::remove(a.c_str());
  std::remove(b.c_str());

  AudioDevice device;
  std::string error;
  EXPECT_FALSE(device.InitOffline("/no/such/folder/x.wav", &error));
  EXPECT_NE(error.find("/no/such/folder/x.wav"), std::string::npos);
  EXPECT_TRUE(device.IsSilent());
}

// With a real OpenAL device (the null driver in tests) the mix is streamed to it.
class DeviceAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!device.Init(false)) GTEST_SKIP() << "no OpenAL device here (tests set ALSOFT_DRIVERS=null)";
  }
  AudioDevice device;
};

TEST_F(DeviceAudio, TheCardTakesTheMixAsItPlays) {
  AudioSource s(device);
  s.SetClip(Tone(5.0f));
  s.Play();
  const int64_t queued = device.SamplesMixed();
  EXPECT_GT(queued, 0);  // the queue starts full
  for (int i = 0; i < 30 && device.SamplesMixed() == queued; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device.Update(0.02f);
  }
  EXPECT_GT(device.SamplesMixed(), queued);  // and is fed as the card plays it
  EXPECT_FALSE(device.IsLost());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(DeviceAudio, SourcesMadeBeforeTheDeviceOpensJoinIt) {
  AudioDevice late;  // still closed
  AudioSource s(late);
  s.SetClip(Tone(3.0f));
  s.SetPitch(1.1f);
  s.Play();
  device.Shutdown();  // one open device at a time
  ASSERT_TRUE(late.Init(false));
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_GT(late.SamplesMixed(), 0);
  EXPECT_GT(s.PlaybackTime(), 0.0f);  // the queue's first blocks already hold it
}

TEST_F(DeviceAudio, OneShotsPlayAndAreReaped) {
  auto clip = Tone(2.0f);
  device.PlayOneShot(clip, 1.3f, 1.2f);
  AudioSource s(device);
  s.PlayOneShot(clip, 0.5f);
  // The first one-shot lasts 2 / 1.2, about 1.67 s, and the second 2 s, so a step of 0.016 s must
  // remove neither.
  device.Update(0.016f);
  EXPECT_EQ(device.ActiveOneShots(), 2);
  s.Stop();
  EXPECT_EQ(device.ActiveOneShots(), 1);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
