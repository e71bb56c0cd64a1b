/*
 * Flips the master volume between 0 and 1, shows the sprite that matches it and stores the choice
 * in the settings; the volume itself is the only state, and both the faces and the stored value
 * are read from it.
 */
#include "game/ui/SoundController.h"

#include "engine/audio/Audio.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISprite.h"

namespace game {

void SoundController::Describe(eng::FieldTable& f) {
  f.Behaviour("on", &SoundController::on, "UISprite");
  f.Behaviour("off", &SoundController::off, "UISprite");
}

void SoundController::Start() {
  if (eng::Settings::HasKey("Muted")) eng::Audio::SetMasterVolume(eng::Settings::GetInt("Muted") == 1 ? 0.0f : 1.0f);
  UpdateFaces();
}

void SoundController::OnClick() {
  if (!isActiveAndEnabled()) return;
  eng::Audio::SetMasterVolume(eng::Audio::MasterVolume() <= 0 ? 1.0f : 0.0f);
  UpdateFaces();
  // Runs after the flip, so new silence is stored as 1, which Start turns back into volume 0.
  eng::Settings::SetInt("Muted", eng::Audio::MasterVolume() <= 0 ? 1 : 0);
  eng::Settings::Save();
}

void SoundController::UpdateFaces() {
  const bool sounding = eng::Audio::MasterVolume() > 0;
  if (on) on->gameObject()->SetActive(sounding);
  if (off) off->gameObject()->SetActive(!sounding);
}

}  // namespace game
