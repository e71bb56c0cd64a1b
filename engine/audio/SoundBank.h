#pragma once
#include <map>
#include <memory>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class AudioClip;
class DiskCache;

// Every sound of the game by name, rendered from the recipes of one folder at start-up.
class SoundBank {
 public:
  // Renders every *.json in `folder`, each under its file stem. A broken recipe is logged
  // with its file and place and skipped; the others still load. Returns the number that failed.
  // Without `renderNow` each clip knows its length at once and renders on first use: what a
  // run that plays no sound wants.
  // With a cache, sounds rendered on an earlier run are read back instead (bit for bit the
  // same samples) and new ones are kept there.
  // `inBackground` (with `renderNow`) returns at once and renders on a few threads of its
  // own, so the first frame does not wait for the music: the mixer holds a voice whose clip
  // is not made yet, and starts it when it is.
  int LoadFolder(const std::string& folder, bool renderNow = true, const DiskCache* cache = nullptr,
                 bool inBackground = false);
  void Add(const std::string& name, std::shared_ptr<AudioClip> clip);

  // The clip, or nullptr (logged once per missing name).
  std::shared_ptr<AudioClip> Get(const std::string& name) const;
  bool Has(const std::string& name) const { return clips_.count(name) != 0; }
  size_t Size() const { return clips_.size(); }
  // Renders lazy clips not yet asked for, in name order, until `seconds` of real time are
  // spent (at least one clip when any is left). False when none is left.
  bool RenderPending(double seconds);
  // Waits for the background rendering to end.
  void WaitRendered();
  // Ends the background rendering soon (what is not done yet renders when first wanted).
  void StopRendering();

  SoundBank() = default;
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

 private:
  std::vector<std::thread> workers_;
  std::atomic<bool> stop_{false};
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  mutable std::set<std::string> reportedMissing_;
};

}  // namespace eng
