#pragma once
#include <memory>
#include <string>

namespace eng {

class AudioClip;
class AudioDevice;
class DiskCache;
class SoundBank;

// The program's one sound device and bank of sounds, for whoever plays sounds.
class Audio {
 public:
  // Opens the device (silent when asked, or when there is none) and renders the sounds of
  // `soundsDir` once per program: later calls with the same folder reuse them.
  // Rendered sounds are kept in `cache` when one is given (it must outlive the call only).
  // With `renderTo`, the mix goes to that WAV file instead, in step with Update's time; the
  // device is then offline (Device()->IsOffline()) unless the file could not be written.
  static void Init(bool silent, const std::string& soundsDir, const DiskCache* cache = nullptr,
                   const std::string& renderTo = {});
  // Finishes an offline render's file; the device goes back to what it was before.
  static void FinishRender();
  static void Shutdown();
  // Ends the sounds' background rendering (before the program ends, or its session does):
  // what is not rendered yet then renders when first played.
  static void StopRendering();
  static AudioDevice* Device();
  static SoundBank* Sounds();
  static std::shared_ptr<AudioClip> Clip(const std::string& name);  // nullptr if unknown
  static void PlayOneShot(const std::string& name, float volume = 1, float pitch = 1);
  // A short tune over the music, which ducks under it while it lasts.
  static void PlayStinger(const std::string& name, float volume);
  static void SetMasterVolume(float volume);
  // The game's pause: the music ducks and looping effects hold; false restores both.
  static void SetPaused(bool paused);
  static float MasterVolume();
  static void Update(float realDt);
};

}  // namespace eng
