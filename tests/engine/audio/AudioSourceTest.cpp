/*
 * Checks audio sources and one-shots in two ways: silently, where the seconds given to Update
 * alone move playback, and on an OpenAL device, whose own state is read back through the native
 * handle. A source is bound to the device it is built with, may exist before that device opens and
 * may outlive it. Silent positions are the sum of the Update steps times the pitch, so they can be
 * worked out by hand. The tests of the mixer are skipped where no device opens.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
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

// With a real OpenAL device (the null driver in tests) the settings reach the mixer.
class DeviceAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!device.Init(false)) GTEST_SKIP() << "no OpenAL device here (tests set ALSOFT_DRIVERS=null)";
  }
  static ALint AlState(const AudioSource& s) {
    // Zero is no OpenAL source state, so a query that writes nothing cannot pass for a valid one.
    ALint v = 0;
    alGetSourcei(s.NativeHandle(), AL_SOURCE_STATE, &v);
    return v;
  }
  static float AlFloat(const AudioSource& s, ALenum what) {
    ALfloat v = 0;
    alGetSourcef(s.NativeHandle(), what, &v);
    return v;
  }
  AudioDevice device;
};

TEST_F(DeviceAudio, StatesMatchTheMixer) {
  AudioSource s(device);
  ASSERT_NE(s.NativeHandle(), 0u);
  s.SetClip(Tone(5.0f));
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(AlState(s), AL_PLAYING);
  s.Pause();
  EXPECT_EQ(s.GetState(), State::Paused);
  EXPECT_EQ(AlState(s), AL_PAUSED);
  s.UnPause();
  EXPECT_EQ(AlState(s), AL_PLAYING);
  s.SetPlaybackTime(2.0f);
  // The mixer runs on its own clock and may move on between the two calls, hence the wide
  // tolerance.
  EXPECT_NEAR(s.PlaybackTime(), 2.0f, 0.2f);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(AlState(s), AL_STOPPED);
  EXPECT_EQ(s.PlaybackTime(), 0.0f);
}

TEST_F(DeviceAudio, PitchVolumeLoopAndMasterReachOpenAl) {
  AudioSource s(device);
  s.SetClip(Tone(1.0f));
  const float pitches[] = {0.8f, 1.0f, 1.2f, 1.75f};
  for (float p : pitches) {
    // The source is never played here: settings must reach OpenAL while it is idle.
    s.SetPitch(p);
    EXPECT_FLOAT_EQ(AlFloat(s, AL_PITCH), p);
  }
  s.SetVolume(0.15f);
  EXPECT_FLOAT_EQ(AlFloat(s, AL_GAIN), 0.15f);
  s.SetLoop(true);
  ALint looping = 0;
  alGetSourcei(s.NativeHandle(), AL_LOOPING, &looping);
  EXPECT_EQ(looping, AL_TRUE);

  for (float v : {0.0f, 0.4f, 1.0f}) {
    // The master volume is the listener's gain, which scales the whole mix without changing each
    // source. Starting gain at -1 shows that the query really wrote a value.
    device.SetMasterVolume(v);
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, v);
  }
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(DeviceAudio, SourcesMadeBeforeTheDeviceOpensJoinIt) {
  AudioDevice late;  // still closed
  AudioSource s(late);
  s.SetClip(Tone(3.0f));
  s.SetPitch(1.1f);
  s.Play();
  EXPECT_EQ(s.NativeHandle(), 0u);
  // The fixture's device was opened in SetUp, so it has to close before the other one can open.
  device.Shutdown();  // one open device at a time
  ASSERT_TRUE(late.Init(false));
  ASSERT_NE(s.NativeHandle(), 0u);
  // Init gives the waiting source a native handle and passes on the state and pitch it already
  // had.
  EXPECT_EQ(AlState(s), AL_PLAYING);
  EXPECT_FLOAT_EQ(AlFloat(s, AL_PITCH), 1.1f);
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
