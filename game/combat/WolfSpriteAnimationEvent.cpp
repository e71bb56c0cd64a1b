#include "game/combat/WolfSpriteAnimationEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAnimation.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"

namespace game {

void WolfSpriteAnimationEvent::Awake() {
  spanim = gameObject()->GetBehaviour<eng::SpriteAnimation>();
  // The wolf may be on a parent object, so the search climbs until it finds one.
  for (eng::GameObject* g = gameObject(); g && !enemy; g = g->parent()) enemy = g->GetBehaviour<Enemy>();
  if (!spanim) return;
  // The callback holds a reference it can test, so an event arriving after this object is gone
  // does nothing.
  eng::Ref<WolfSpriteAnimationEvent> self(this);
  spanim->OnFrameEvent.push_back([self](const std::string& name) {
    if (self) self->OnFrameEvent(name);
  });
}

void WolfSpriteAnimationEvent::OnFrameEvent(const std::string& name) {
  if (name == "NotifyBiteApex")
    NotifyBiteApex();
  else if (name == "NotifyBiteAchievementStart")
    NotifyBiteAchievementStart();
}

void WolfSpriteAnimationEvent::NotifyBiteApex() {
  eng::Log::Info("NotifyBiteApex");
  if (!GameStateManager::IsActive(eGameStateType::Easy)) return;
  if (hasHeldBite || !spanim) return;
  StartSequence(HoldBite());
}

void WolfSpriteAnimationEvent::NotifyBiteAchievementStart() {
  eng::Log::Info("NotifyBiteAchievementStart");
  // Stopping first keeps a repeated bite event from leaving two watches running.
  StopSequence(closeCallWatch_);
  StartSequence(closeCallWatch_);
}

eng::Sequence WolfSpriteAnimationEvent::CloseCallWatch() {
  // Ends with the wolf: the sequence belongs to its drawing.
  for (;;) {
    if (enemy && enemy->isDead() && enemy->GetDeathType() != Enemy::eDeathType::Shield) {
      Player* player = GameRoot::PlayerMain();
      if (player && player->health() && player->health()->number > 0) {
        Achievements::MarkComplete(Achievements::cgcCloseCall());
        co_return;
      }
    }
    if (!enemy) co_return;
    co_await eng::NextFrame{};
  }
}

eng::Sequence WolfSpriteAnimationEvent::HoldBite() {
  const float saved = spanim->timeScale;
  spanim->timeScale = 0;
  // Adds up frame time until cBiteHoldTime: with frames of 0.5 s the hold ends on the third.
  float t = 0;
  for (;;) {
    co_await eng::NextFrame{};
    if (!spanim) co_return;
    // A wolf that dies during the hold leaves by break, not co_return, so its animation speed is
    // still restored.
    if (!enemy || enemy->isDead()) break;
    t += eng::Time::deltaTime();
    if (t >= cBiteHoldTime) break;
  }
  spanim->timeScale = saved;
  hasHeldBite = true;
}

}  // namespace game
