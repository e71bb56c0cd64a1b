#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class SoundSource;
}

namespace game {

// The background music in categories (menu, play, death), each on its own source, with a
// smooth cross-fade whenever the category changes. Play tunes are taken in turn.
class MusicManager : public eng::Behaviour {
 public:
  enum class eCategory { None = 0, MainMenu = 1, GamePlay = 2, Death = 3 };

  struct CategoryData {
    eng::Ref<eng::SoundSource> audioSource;
    float targetVolume = 0;
    float fadeTime = 0;
    float fadeDuration = 0;
    float fadeStartVolume = 0;
  };

  // --- authored: clip names in the sound bank ---
  std::vector<std::string> gameplayClips;
  std::string deathClip;
  std::string menuClip;
  float defaultCrossFadeDuration = 1.5f;

  int nextGameplayIdx = 0;

  static void Describe(eng::FieldTable& f);
  void Update() override;

  eCategory CurrentCategory() const { return currentCategory; }
  void PlayCategory(eCategory category) { PlayCategory(category, defaultCrossFadeDuration); }
  void PlayCategory(eCategory category, float crossFadeDuration);
  void StopCategory(eCategory category);
  void ChangeTimeScale(eCategory category, float newTimeScale);

  CategoryData* GetDataForCategory(eCategory category) { return GetDataForCategory(category, false); }
  CategoryData* GetDataForCategory(eCategory category, bool createIfNotFound);

  static const char* CategoryName(eCategory c);
  // The scene's manager, or nullptr.
  static MusicManager* Main();

 private:
  eCategory currentCategory = eCategory::None;
  int64_t gameplayAskedFrame_ = -1;  // the frame play music was last asked for
  int gameplayIdxBefore_ = 0;        // the tune index before that request
  std::map<eCategory, CategoryData> categoryDataDict;
};

}  // namespace game
