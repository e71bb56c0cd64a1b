#include "game/ui/PauseController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UICollider.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/Utilities.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/frame/TimeManager.h"
#include "game/frame/FadeController.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/ui/VignetteController.h"
#include "game/world/BackgroundManager.h"

namespace game {

namespace {
bool PlayerAlive() {
  Player* p = GameRoot::PlayerMain();
  return !p || !p->health() || p->health()->number > 0;
}
bool HUDTweensActive() {
  HUDController* hud = GameRoot::HUD();
  return hud && Utilities::AreTweensActive(hud->gameObject());
}
// A state on the stack is playing a run (any mode's, or the tutorial's).
bool AnyPlayActive() {
  for (const eng::Ref<GameStateBase>& state : GameStateManager::Stack())
    if (state && state->IsPlay()) return true;
  return false;
}
}  // namespace

void PauseController::Describe(eng::FieldTable& f) {
  f.Behaviour("pauseButton", &PauseController::pauseButton, "UIButtonDelegate");
  f.Behaviour("continueButton", &PauseController::continueButton, "UIButtonDelegate");
  f.Behaviour("mainMenuButton", &PauseController::mainMenuButton, "UIButtonDelegate");
  f.Object("volumeButton", &PauseController::volumeButton);
  f.Objects("whenPausedAnchors", &PauseController::whenPausedAnchors);
  f.Behaviour("vignetteController", &PauseController::vignetteController, "VignetteController");
}

void PauseController::Awake() {
  if (pauseButton) pauseCollider = pauseButton->gameObject()->GetBehaviour<eng::UICollider>();
  if (!hooked_) {
    // The hooks outlive us in the scene's lists: they check that we still exist.
    eng::Ref<PauseController> self(this);
    eng::Application::Hooks& app = eng::Application::Of(*scene());
    focusHook_ = app.onFocus.size();
    app.onFocus.push_back([self](bool f) {
      if (self) self->OnApplicationFocus(f);
    });
    pauseHook_ = app.onPause.size();
    app.onPause.push_back([self](bool p) {
      if (self) self->OnApplicationPause(p);
    });
    hooked_ = true;
    // Pausing, resuming and giving up change the run: they arrive as commands, a step
    // after the key, the button or the window asked, even while the panel is away.
    PlayCommands::SetHandler(CommandKind::Pause, [self](uint32_t how) {
      if (!self) return;
      if (how == cSystemPause)
        self->TakeSystemPause();
      else
        self->OnPause(how == cPauseReshowingHUD);
    });
    PlayCommands::SetHandler(CommandKind::MainMenu, [self](uint32_t) {
      if (self) self->OnMainMenu();
    });
  }
}

void PauseController::OnDestroy() {
  if (!hooked_) return;
  eng::Application::Hooks& app = eng::Application::Of(*scene());
  // The slot gets an empty function instead of being erased, since erasing would shift later
  // entries and spoil the indexes stored for them.
  if (focusHook_ < app.onFocus.size()) app.onFocus[focusHook_] = [](bool) {};
  if (pauseHook_ < app.onPause.size()) app.onPause[pauseHook_] = [](bool) {};
  hooked_ = false;
}

void PauseController::Start() { ActivateButtons(false); }

void PauseController::OnEnable() {
  if (pauseButton && !pauseToken_) pauseToken_ = pauseButton->Subscribe([this] { AskPause(); });
}

void PauseController::OnDisable() {
  // Has to come first: ActivateButtons(false) sets two of the tokens to 0, and after that their
  // handlers could not be unsubscribed.
  ClearButtonHandlers();
  ActivateButtons(false);
}

void PauseController::ClearButtonHandlers() {
  if (pauseButton && pauseToken_) pauseButton->Unsubscribe(pauseToken_);
  if (continueButton && continueToken_) continueButton->Unsubscribe(continueToken_);
  if (mainMenuButton && mainMenuToken_) mainMenuButton->Unsubscribe(mainMenuToken_);
  pauseToken_ = continueToken_ = mainMenuToken_ = 0;
}

void PauseController::Update() {
  // The keys ask; the pause itself comes a step later through the handler set at creation.
  if (eng::Input::GetKeyDown(eng::KeyEscape) || eng::Input::GetKeyDown(eng::KeyMenu)) AskPause();
  // A system pause that came while a background switch held the game is taken once the
  // switch lets go, so the player never comes back to a game that ran on without them.
  if (pauseWhenSwitchEnds_ && !SwitchHoldsGameTime() && !transitioning_) {
    pauseWhenSwitchEnds_ = false;
    if (!TimeManager::Paused()) OnPause(true);
  }
}

bool PauseController::SwitchHoldsGameTime() {
  BackgroundManager* bg = BackgroundManager::Main();
  return bg && bg->holdsGameTime;
}

void PauseController::AskPause() {
  if (!transitioning_) PlayCommands::Issue(CommandKind::Pause, cPauseReshowingHUD);
}

void PauseController::SystemPause() { PlayCommands::Issue(CommandKind::Pause, cSystemPause); }

void PauseController::TakeSystemPause() {
  // The switch holds game time only during a run; the panel may be away meanwhile (the
  // round's end), and takes the pause when the run has it back.
  if (SwitchHoldsGameTime()) {
    if (PlayerAlive()) pauseWhenSwitchEnds_ = true;
    return;
  }
  if (!TimeManager::Paused() && isActiveAndEnabled()) OnPause(true);
}

void PauseController::OnApplicationFocus(bool focused) {
  if (!focused) SystemPause();
}

void PauseController::OnApplicationPause(bool paused) {
  if (paused) SystemPause();
}

void PauseController::SetIsTransitioningToPause(bool on) {
  transitioning_ = on;
  if (!on) unpausing_ = false;
  if (pauseCollider) pauseCollider->SetEnabled(!on);
}

void PauseController::ActivateButtons(bool activate) {
  for (auto& a : whenPausedAnchors)
    if (a) a->SetActive(activate);
  if (volumeButton) volumeButton->SetActive(activate);
  if (activate) {
    // Deactivated delegates dropped their handlers, so each click runs once.
    if (continueButton) continueToken_ = continueButton->Subscribe([this] { AskPause(); });
    if (mainMenuButton) mainMenuToken_ = mainMenuButton->Subscribe([] { PlayCommands::Issue(CommandKind::MainMenu); });
  } else {
    continueToken_ = mainMenuToken_ = 0;
  }
}

// Tokens start at 1 and count up without being reused, so an old token cannot remove a newer
// subscriber.
int PauseController::SubscribePauseStateChange(std::function<void(bool)> callback) {
  onPauseStateChange_.emplace_back(nextToken_, std::move(callback));
  return nextToken_++;
}

void PauseController::UnsubscribePauseStateChange(int token) {
  for (auto it = onPauseStateChange_.begin(); it != onPauseStateChange_.end(); ++it)
    if (it->first == token) {
      onPauseStateChange_.erase(it);
      return;
    }
}

void PauseController::FireOnPauseStateChange(bool paused) {
  // Loops over a copy, so a callback may subscribe or unsubscribe without upsetting the iteration.
  // One removed during the loop is still called this time.
  auto subscribers = onPauseStateChange_;
  for (auto& [token, cb] : subscribers)
    if (cb) cb(paused);
}

void PauseController::OnPause(bool canReshowHUD) {
  if (transitioning_) return;
  StartSequence(PauseTransition(canReshowHUD));
}

eng::Sequence PauseController::PauseTransition(bool canReshowHUD) {
  SetIsTransitioningToPause(true);
  // A background switch has the game frozen behind its fade and frees it at the end: a
  // pause taken then would be undone under the pause menu.
  BackgroundManager* bg = BackgroundManager::Main();
  if (!PlayerAlive() || (bg && bg->holdsGameTime)) {
    SetIsTransitioningToPause(false);
    co_return;
  }
  FadeController* fade = FadeController::Main();
  const bool playActive = AnyPlayActive();
  if (TimeManager::Paused()) {
    unpausing_ = true;
    if (vignetteController) vignetteController->FadeOut(0.5f, true);
    if (canReshowHUD && playActive)
      if (HUDController* hud = GameRoot::HUD()) hud->StartToShowButtons();
    ActivateButtons(false);
    if (fade) fade->Fade(0, 0.25f, true);
    if (canReshowHUD) {
      while (HUDTweensActive()) co_await eng::NextFrame{};
    }
    TimeManager::SetPaused(false);
    eng::Audio::SetPaused(false);
  } else {
    TimeManager::SetPaused(true);
    // The tune ducks under the pause and a looping effect holds; the pause has its own sound.
    eng::Audio::SetPaused(true);
    eng::Audio::PlayOneShot(GameRoot::cPauseSound, 0.8f * GameRoot::DefaultFXVolume);
    if (fade) fade->Fade(0.2f, 0.25f, true);
    if (vignetteController) vignetteController->FadeIn(0.25f, true, -1);
    if (playActive) {
      if (HUDController* hud = GameRoot::HUD()) hud->StartToHideButtons({HUDElement::Score});
      while (HUDTweensActive()) co_await eng::NextFrame{};
    }
    ActivateButtons(true);
  }
  FireOnPauseStateChange(TimeManager::Paused());
  SetIsTransitioningToPause(false);
}

void PauseController::OnMainMenu() {
  GameStateBase* focused = GameStateManager::GetFocusedGameState();
  if (!focused || !focused->IsPlay()) return;
  pauseWhenSwitchEnds_ = false;  // the run it was for is over
  StartSequence(MainMenuSequence());
}

eng::Sequence PauseController::MainMenuSequence() {
  ActivateButtons(false);
  if (pauseButton) pauseButton->gameObject()->SetActive(false);
  if (HUDController* hud = GameRoot::HUD()) hud->StartToHideButtons();
  if (Player* p = GameRoot::PlayerMain()) p->Reset(true);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
  if (BackgroundManager* bg = BackgroundManager::Main(); bg && !GameStateManager::IsActive(eGameStateType::Insanity)) {
    bg->SwitchToWithFade(bg->normalStartLevel, 0);
    while (bg->isSwitching) co_await eng::NextFrame{};
  }
  if (pauseButton) pauseButton->gameObject()->SetActive(true);
  pauseWhenSwitchEnds_ = false;  // a focus lost during the switch above was for this run
  if (TimeManager::Paused()) {
    SetIsTransitioningToPause(false);
    OnPause(false);
  }
  GameStateManager::PopAndPushGameState(eGameStateType::MainMenu);
}

}  // namespace game
