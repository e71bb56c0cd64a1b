#include "game/world/MusicManager.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/frame/GameRoot.h"

namespace game {

void MusicManager::Describe(eng::FieldTable& f) {
  f.Strings("gameplayClips", &MusicManager::gameplayClips);
  f.String("deathClip", &MusicManager::deathClip);
  f.String("menuClip", &MusicManager::menuClip);
  f.Float("defaultCrossFadeDuration", &MusicManager::defaultCrossFadeDuration, eng::kSecondsRange);
}

MusicManager* MusicManager::Main() { return GameRoot::MusicManagerMain(); }

const char* MusicManager::CategoryName(eCategory c) {
  switch (c) {
    case eCategory::None: return "None";
    case eCategory::MainMenu: return "MainMenu";
    case eCategory::GamePlay: return "GamePlay";
    case eCategory::Death: return "Death";
  }
  return "None";
}

MusicManager::CategoryData* MusicManager::GetDataForCategory(eCategory category, bool createIfNotFound) {
  auto it = categoryDataDict.find(category);
  if (it != categoryDataDict.end()) return &it->second;
  if (!createIfNotFound) return nullptr;
  CategoryData& d = categoryDataDict[category];
  eng::SoundSource* s = gameObject()->AddBehaviour<eng::SoundSource>();
  s->SetVolume(0);
  s->SetBus(eng::AudioBus::Music);
  d.audioSource = eng::Ref<eng::SoundSource>(s);
  return &d;
}

void MusicManager::PlayCategory(eCategory category, float crossFadeDuration) {
  if (category == currentCategory) return;
  CategoryData* old = GetDataForCategory(currentCategory, false);
  CategoryData* next = GetDataForCategory(category, true);
  old = GetDataForCategory(currentCategory, false);  // the map may have grown

  std::string clip;
  switch (category) {
    case eCategory::MainMenu: clip = menuClip; break;
    case eCategory::Death: clip = deathClip; break;
    case eCategory::GamePlay:
      gameplayAskedFrame_ = eng::Time::frameCount();
      gameplayIdxBefore_ = nextGameplayIdx;
      if (!gameplayClips.empty()) {
        nextGameplayIdx = std::clamp(nextGameplayIdx, 0, static_cast<int>(gameplayClips.size()) - 1);
        clip = gameplayClips[static_cast<size_t>(nextGameplayIdx)];
        nextGameplayIdx = (nextGameplayIdx + 1) % static_cast<int>(gameplayClips.size());
      }
      break;
    case eCategory::None: break;
  }
  if (old && currentCategory == eCategory::GamePlay && gameplayAskedFrame_ == eng::Time::frameCount()) {
    // Play asked for and taken back within one frame (leaving the end of a run pops through
    // the play state on its way to the menu): that tune never sounded, so it keeps its turn
    // and its source goes quiet at once.
    nextGameplayIdx = gameplayIdxBefore_;
    if (eng::SoundSource* s = old->audioSource.get()) {
      s->SetVolume(0);
      s->Pause();
    }
    old->fadeStartVolume = 0;
    old->targetVolume = 0;
    old->fadeTime = 0;
  } else if (old) {
    if (eng::SoundSource* s = old->audioSource.get()) old->fadeStartVolume = s->volume;
    old->targetVolume = 0;
    // Its fade starts again from where it stands; time left over from an earlier fade would
    // make it jump.
    old->fadeTime = 0;
  } else {
    next->fadeDuration = 0;
  }
  auto resolved = clip.empty() ? nullptr : eng::Audio::Clip(clip);
  if (clip.empty() || (eng::Audio::Sounds() && !resolved)) {
    eng::Log::Error(std::string("MusicManager:FadeToCategory: couldn't pick a clip for category <") + CategoryName(category) +
                    ">");
    return;
  }
  eng::SoundSource* s = next->audioSource.get();
  next->fadeStartVolume = s ? s->volume : 0;
  next->fadeTime = 0;
  next->fadeDuration = crossFadeDuration;
  next->targetVolume = GameRoot::DefaultMusicVolume;
  if (s) {
    if (s->clip != clip) s->SetClip(resolved);
    s->SetLoop(true);
    s->SetVolume(next->fadeStartVolume);
    // A paused tune picks up where it left off; a stopped one starts from the top.
    if (!s->IsPlaying()) {
      s->UnPause();
      if (!s->IsPlaying()) s->Play();
    }
  }
  eng::Log::Info(std::string("MusicManager: playing ") + CategoryName(category) + " (" + clip + ")");
  currentCategory = category;
}

void MusicManager::StopCategory(eCategory category) {
  CategoryData* d = GetDataForCategory(category, false);
  if (!d) return;
  if (eng::SoundSource* s = d->audioSource.get()) d->fadeStartVolume = s->volume;
  d->targetVolume = 0;
  d->fadeTime = 0;
}

// Does nothing for a category that has not been played yet, since no source exists to take the
// pitch.
void MusicManager::ChangeTimeScale(eCategory category, float newTimeScale) {
  if (CategoryData* d = GetDataForCategory(category, false))
    if (eng::SoundSource* s = d->audioSource.get()) s->SetPitch(newTimeScale);
}

void MusicManager::Update() {
  for (auto& [category, d] : categoryDataDict) {
    eng::SoundSource* s = d.audioSource.get();
    if (!s) continue;
    if (s->volume == d.targetVolume) {
      // Silenced without a fade of its own (faded from nothing): it still stops playing.
      if (d.targetVolume <= 0 && s->IsPlaying()) s->Pause();
      continue;
    }
    float volume = d.targetVolume;
    if (d.fadeDuration > 0) {
      const float p = std::clamp(d.fadeTime / d.fadeDuration, 0.0f, 1.0f);
      const float smooth = 3 * p * p - 2 * p * p * p;
      volume = d.targetVolume * smooth + d.fadeStartVolume * (1 - smooth);
    }
    s->SetVolume(volume);
    d.fadeTime += eng::Time::deltaTime();
    if (volume == d.targetVolume) {
      d.fadeTime = 0;
      if (d.targetVolume <= 0) s->Pause();
    }
  }
}

}  // namespace game
