#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace eng {

int SoundBank::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) {
    Log::Error("SoundBank:LoadFolder: cannot read " + folder + ": " + ec.message());
    return 1;
  }
  std::sort(files.begin(), files.end());  // the same order, and the same log, on every machine
  int failed = 0;
  for (const fs::path& file : files) {
    std::string error;
    std::shared_ptr<AudioClip> clip = Synth::RenderFile(file.generic_string(), &error);
    if (!clip) {
      Log::Error("SoundBank:LoadFolder: " + error);
      ++failed;
      continue;
    }
    Add(file.stem().string(), std::move(clip));
  }
  return failed;
}

void SoundBank::Add(const std::string& name, std::shared_ptr<AudioClip> clip) {
  clips_[name] = std::move(clip);
  reportedMissing_.erase(name);
}

std::shared_ptr<AudioClip> SoundBank::Get(const std::string& name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (reportedMissing_.insert(name).second) Log::Warning("SoundBank: no sound named " + name);
  return nullptr;
}

}  // namespace eng
