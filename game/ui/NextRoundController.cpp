#include "game/ui/NextRoundController.h"
#include "game/frame/PlayCommands.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/world/CreatureManager.h"

namespace game {

void NextRoundController::Describe(eng::FieldTable& f) {
  f.Float("beatDuration", &NextRoundController::beatDuration, eng::kSecondsRange);
  f.Object("nextRoundButton", &NextRoundController::nextRoundButton);
  f.Object("bonusRoot", &NextRoundController::bonusRoot);
  f.Object("bonusTextRoot", &NextRoundController::bonusTextRoot);
  f.Behaviour("roundBonusLabel", &NextRoundController::roundBonusLabel, "UILabel");
  f.Behaviour("roundBonusPointsLabel", &NextRoundController::roundBonusPointsLabel, "UILabel");
  f.Vec3("bonusStartOffset", &NextRoundController::bonusStartOffset, eng::kPositionRange);
  f.Behaviour("perfectBonusLabel", &NextRoundController::perfectBonusLabel, "UILabel");
  f.Behaviour("perfectBonusPointsLabel", &NextRoundController::perfectBonusPointsLabel, "UILabel");
  f.Vec3("perfectBonusStartOffset", &NextRoundController::perfectBonusStartOffset, eng::kPositionRange);
  f.Float("bonusMoveAndFadeDuration", &NextRoundController::bonusMoveAndFadeDuration, eng::kSecondsRange);
  f.Float("bonusPointFadeInDuration", &NextRoundController::bonusPointFadeInDuration, eng::kSecondsRange);
  f.Object("roundCompleteLabel", &NextRoundController::roundCompleteLabel);
  f.Object("hudScoreRoot", &NextRoundController::hudScoreRoot);
  f.Behaviour("nextRoundSound", &NextRoundController::nextRoundSound, "SoundSource");
  f.String("roundCompleteJingle", &NextRoundController::roundCompleteJingle);
}

bool NextRoundController::OnMessage(const std::string& m) {
  if (m != "Exit") return false;
  // When the next round starts changes the run: the button asks, the next step leaves.
  PlayCommands::Issue(CommandKind::NextRound);
  return true;
}

void NextRoundController::Update() {
  while (PlayCommands::Take(CommandKind::NextRound)) Exit();
}

void NextRoundController::Awake() {
  // A presentation left halfway (the player pressed on) stops a caption mid-slide, so the
  // resting places are taken once, before anything has moved them.
  if (roundBonusLabel) roundBonusRest = roundBonusLabel->gameObject()->localPosition();
  if (perfectBonusLabel) perfectBonusRest = perfectBonusLabel->gameObject()->localPosition();
}

// The bar sits two levels above the button, as the parent of the button's holder. The result is
// null when the button or either level is missing, so callers test it.
eng::GameObject* NextRoundController::ButtonBar() const {
  eng::GameObject* holder = nextRoundButton ? nextRoundButton->parent() : nullptr;
  return holder ? holder->parent() : nullptr;
}

void NextRoundController::HideAll() {
  if (roundCompleteLabel) roundCompleteLabel->SetActive(false);
}

eng::Sequence NextRoundController::Beat() {
  // The factor is read as the wait goes, so a speed-up shortens a beat already begun.
  float t = 0;
  while (t < beatDuration) {
    co_await eng::NextFrame{};
    // Dividing by 0.1 makes a frame of 0.02 s count as 0.2 s, so a beat of 0.7 s ends after 4
    // frames instead of about 35.
    t += eng::Time::deltaTime() / waitingToLeaveDurationFactor;
  }
}

int NextRoundController::ComputeBonusAmount() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (spawner && spawner->IsLooping()) return lastAmountGifted;
  const BrindleTweakables* tweaks = BrindleTweakables::Instance();
  const int displayed = spawner ? spawner->RoundNumber() : 1;
  const int rounds = spawner ? spawner->roundCount() : 1;
  float x = rounds > 0 ? static_cast<float>(std::max(displayed - 1, 0)) / static_cast<float>(rounds) : 0.0f;
  x = std::clamp(x, 0.0f, 1.0f);
  const float curve = tweaks ? tweaks->pointsPerRoundCurve.Evaluate(x) : 0.0f;
  const int maxPoints = tweaks ? tweaks->maxPointsPerRound : 0;
  // Kept inside what the int below can hold, however steep the authored curve's slopes.
  const double hundreds = std::clamp(GameRoot::GetScoreDifficultyModifier() * curve * static_cast<float>(maxPoints) / 100.0, -2e7, 2e7);
  lastAmountGifted = 100 * static_cast<int>(std::nearbyint(hundreds));  // halves go to even
  return lastAmountGifted;
}

eng::Sequence NextRoundController::ShowUI() {
  runningIntro = true;
  waitingToLeaveDurationFactor = 1;
  // The last screen's button and numbers go first: the button would leave before the bonus
  // is paid, and the old numbers would show under the new heading.
  if (eng::GameObject* bar = ButtonBar()) bar->SetActive(false);
  if (bonusRoot) bonusRoot->SetActive(false);
  if (roundCompleteLabel && roundCompleteLabel->parent()) roundCompleteLabel->parent()->SetActive(true);
  HUDController* hud = GameRoot::HUD();
  while (hud && Utilities::AreTweensActive(hud->gameObject())) co_await eng::NextFrame{};

  Player* player = GameRoot::PlayerMain();
  if (player) player->show().DoWinAnimation();
  CreatureManager* creatures = CreatureManager::Main();
  if (creatures) creatures->StartCheering();
  if (roundCompleteLabel) {
    roundCompleteLabel->SetActive(true);
    roundCompleteLabel->Walk(true, [](eng::GameObject* g) {
      g->SetActive(true);
      return true;
    });
    if (auto* label = roundCompleteLabel->GetBehaviourInChildren<eng::UILabel>(true))
      label->SetText("ROUND " + std::to_string((player ? player->scores().FurthestRound() : 0) + 1) + " COMPLETE");
  }
  if (bonusRoot) bonusRoot->SetActive(true);
  if (bonusTextRoot)
    for (auto* c : bonusTextRoot->children()) c->SetActive(false);
  // The round's own little fanfare, over the play tune.
  if (!roundCompleteJingle.empty()) eng::Audio::PlayStinger(roundCompleteJingle, GameRoot::DefaultMusicVolume);

  if (roundCompleteLabel)
    while (auto* t = roundCompleteLabel->GetBehaviour<PennerTween>()) {
      if (!t->isActive()) break;
      co_await eng::NextFrame{};
    }

  if (creatures) creatures->NewCreatureOpportunity(player ? player->scores().FurthestRound() : 0);
  StartSequence(FullSpeedWatcher());
  const int amount = ComputeBonusAmount();
  const bool perfect = player ? player->scores().PerfectRoundSoFar() : false;
  co_await Beat();
  // The round bonus keeps its caption under the perfect one: every row says what it pays for.
  co_await BonusSequence(roundBonusLabel.get(), roundBonusPointsLabel.get(), roundBonusRest, bonusStartOffset, amount,
                         false);
  if (perfect) {
    co_await Beat();
    co_await BonusSequence(perfectBonusLabel.get(), perfectBonusPointsLabel.get(), perfectBonusRest,
                           perfectBonusStartOffset, amount, false);
  }
  if (eng::GameObject* bar = ButtonBar()) bar->SetActive(true);
  runningIntro = false;
}

eng::Sequence NextRoundController::BonusSequence(eng::UILabel* captionPtr, eng::UILabel* pointsPtr, eng::Vec3 rest,
                                                 eng::Vec3 offset, int amount, bool hideCaption) {
  eng::Ref<eng::UILabel> caption(captionPtr), points(pointsPtr);
  const eng::Vec3 end = rest, start = rest + offset;
  if (caption) {
    caption->gameObject()->SetActive(true);
    caption->alpha = 0;
  }
  float t = 0;
  while (t < bonusMoveAndFadeDuration) {
    t += eng::Time::deltaTime() / waitingToLeaveDurationFactor;
    const float a = std::clamp(t / bonusMoveAndFadeDuration, 0.0f, 1.0f);
    const float e = std::clamp(Utilities::EaseOutBounce_Penner(a, 0, 1, 1), 0.0f, 1.0f);
    if (caption) {
      caption->alpha = a;
      caption->gameObject()->SetLocalPosition(start + (end - start) * e);
    }
    co_await eng::NextFrame{};
  }
  co_await Beat();

  if (points) {
    points->gameObject()->SetActive(true);
    points->SetText("+" + eng::FormatGrouped(amount));
    points->alpha = 0;
  }
  t = 0;
  while (t < bonusPointFadeInDuration) {
    t += eng::Time::deltaTime() / waitingToLeaveDurationFactor;
    if (points) points->alpha = std::clamp(t / bonusPointFadeInDuration, 0.0f, 1.0f);
    co_await eng::NextFrame{};
  }
  // The amount shown is already priced for the mode: the score gains exactly that.
  if (Player* player = GameRoot::PlayerMain()) player->scores().AddShownPoints(amount);
  co_await Beat();
  if (!hideCaption) co_return;

  co_await Beat();
  t = 0;
  while (t < bonusPointFadeInDuration) {
    // So fast that the caption is gone within a frame.
    t += (eng::Time::deltaTime() / waitingToLeaveDurationFactor) * 2000.5f;
    if (caption) caption->alpha = 1 - std::clamp(t / bonusPointFadeInDuration, 0.0f, 1.0f);
    co_await eng::NextFrame{};
  }
  co_await Beat();
}

eng::Sequence NextRoundController::FullSpeedWatcher() {
  auto held = [] {
    return eng::Input::touchCount() > 0 || eng::Input::GetMouseButton() || eng::Input::GetKey(eng::KeyEscape);
  };
  // The hurry changes when the next round can start: it is a command too.
  bool asked = false;
  while (!PlayCommands::Take(CommandKind::Hurry)) {
    if (!asked && held() && waitingToLeaveDurationFactor == 1) {
      PlayCommands::Issue(CommandKind::Hurry);
      asked = true;
    }
    co_await eng::NextFrame{};
  }
  if (runningIntro) waitingToLeaveDurationFactor = 0.1f;
}

void NextRoundController::Exit(bool activateReverse) {
  // Once ExitSequence has set the flag, further calls are dropped; a second sequence would pop
  // another game state.
  if (exiting) return;
  StartSequence(ExitSequence(activateReverse));
}

eng::Sequence NextRoundController::ExitSequence(bool activateReverse) {
  exiting = true;
  waitingToLeaveDurationFactor = 1;
  if (activateReverse) {
    std::vector<eng::Ref<PennerTween>> tweens;
    for (PennerTween* t : gameObject()->GetBehavioursInChildren<PennerTween>(false)) {
      t->ActivateReverse();
      tweens.emplace_back(t);
    }
    if (hudScoreRoot)
      if (auto* t = hudScoreRoot->GetBehaviour<PennerTween>()) t->ActivateReverse();
    for (;;) {
      bool running = false;
      for (auto& t : tweens)
        if (t && t->isActive()) running = true;
      if (!running) break;
      co_await eng::NextFrame{};
    }
    HideAll();
  } else {
    HideAll();
  }
  co_await eng::NextFrame{};
  if (nextRoundSound) {
    nextRoundSound->gameObject()->SetActive(true);
    nextRoundSound->volume = GameRoot::DefaultFXVolume;
    nextRoundSound->pitch = eng::Random::Effects().Range(0.9f, 1.1f);
    // The pop below hides the panel this source sits under, which would cut it off: the
    // sound plays out on its own.
    nextRoundSound->PlayDetached();
  }
  Player* player = GameRoot::PlayerMain();
  if (player) player->Reset(false);
  if (activateReverse && player)
    if (auto* anim = player->gameObject()->GetBehaviourInChildren<eng::SpriteAnimation>()) anim->Play("WinIntro");
  if (CreatureManager* creatures = CreatureManager::Main()) creatures->StopCheering();
  exiting = false;
  GameStateManager::PopGameState();
}

}  // namespace game
