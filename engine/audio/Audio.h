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
  static void Init(bool silent, const std::string& soundsDir, const DiskCache* cache = nullptr);
  static void Shutdown();
  static AudioDevice* Device();
  static SoundBank* Sounds();
  static std::shared_ptr<AudioClip> Clip(const std::string& name);  // nullptr if unknown
  static void PlayOneShot(const std::string& name, float volume = 1, float pitch = 1);
  static void SetMasterVolume(float volume);
  static float MasterVolume();
  static void Update(float realDt);
};

}  // namespace eng
