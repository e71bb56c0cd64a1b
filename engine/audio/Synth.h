#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
struct SoundRecipe;

// Turns sound recipes into clips. Rendering is a pure function of the recipe: the same
// recipe gives the same samples on every run (noise comes from a seeded generator).
class Synth {
 public:
  static std::shared_ptr<AudioClip> Render(const SoundRecipe& recipe);
  // The samples Render's clip holds.
  static std::vector<float> Samples(const SoundRecipe& recipe);
  // The same, giving up (and returning nothing) soon after `*stop` turns true.
  static std::vector<float> Samples(const SoundRecipe& recipe, const std::atomic<bool>* stop);
  // The number of samples Render gives, found without rendering.
  static size_t SampleCount(const SoundRecipe& recipe);
  // A clip of the right length whose samples are rendered the first time they are read.
  static std::shared_ptr<AudioClip> RenderLazily(const SoundRecipe& recipe);
  // Parses and renders; on failure returns nullptr and sets *error ("<source>: <path>: <what>").
  static std::shared_ptr<AudioClip> RenderText(const std::string& jsonText, const std::string& source,
                                               std::string* error);
  static std::shared_ptr<AudioClip> RenderFile(const std::string& path, std::string* error);
  // 16-bit mono WAV, for listening to or inspecting a clip outside the game.
  static bool WriteWav(const AudioClip& clip, const std::string& path, std::string* error = nullptr);
  // The 44-byte header of a 16-bit mono WAV holding `samples` samples (the size capped to
  // what the format can say), for writers that stream their samples after it.
  static void WriteWavHeader(std::ostream& out, uint64_t samples);
};

}  // namespace eng
