#include "game/items/ItemMagicWand.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/RuleMath.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEvents.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

namespace {

// The order is shared with the colours in SetColorSelection and the channels in Component: 0 is
// red, 1 is green and 2 is blue. Change all three together.
const char* const kIcons[] = {"slashRedIcon", "slashGreenIcon", "slashBlueIcon"};

// Gives null when no object has the name. The orb code treats its named parts as optional and
// tests each before use.
eng::GameObject* FindNamed(eng::GameObject* root, const std::string& name) {
  eng::GameObject* found = nullptr;
  root->Walk(true, [&](eng::GameObject* g) {
    if (g->name() == name) found = g;
    return found == nullptr;
  });
  return found;
}

template <class T>
T* NamedBehaviour(eng::GameObject* root, const std::string& name) {
  eng::GameObject* g = FindNamed(root, name);
  return g ? g->GetBehaviour<T>() : nullptr;
}

void PlayAtRandomPitch(eng::SoundSource* s) {
  const float pitch = eng::Random::Effects().Range(0.8f, 1.2f);
  if (!s) return;
  s->SetPitch(pitch);
  s->Play();
}

// A length of 0.00001 or less gives the zero vector instead of a division by almost nothing. Orb
// relies on this for an orb that has no drift or already sits on its aim.
eng::Vec3 Normalised(eng::Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len <= 1e-5f ? eng::Vec3{0, 0, 0} : v * (1 / len);
}

float Component(eng::Color c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }

}  // namespace

void ItemMagicWand::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Object("projectileTemplate", &ItemMagicWand::projectileTemplate);
  f.Float("apexOffsetX", &ItemMagicWand::apexOffsetX, eng::kPositionRange);
  f.Float("timeToApex", &ItemMagicWand::timeToApex, eng::kSecondsRange);
  f.Float("timeToStrike", &ItemMagicWand::timeToStrike, eng::kSecondsRange);
  f.Float("moveToStrikeAcceleration", &ItemMagicWand::moveToStrikeAcceleration, eng::Range{0, 1e7});
  f.Curve("timeDilation", &ItemMagicWand::timeDilation, {0, 100});
  f.Float("maxScaleX", &ItemMagicWand::maxScaleX, eng::kScaleRange);
  f.Float("maxScaleY", &ItemMagicWand::maxScaleY, eng::kScaleRange);
  f.Float("minDelay", &ItemMagicWand::minDelay, eng::kSecondsRange);
  f.Float("maxDelay", &ItemMagicWand::maxDelay, eng::kSecondsRange);
  f.Float("waitDriftSpeed", &ItemMagicWand::waitDriftSpeed, eng::kSpeedRange);
  f.Float("xLeftOffset", &ItemMagicWand::xLeftOffset, eng::kPositionRange);
  f.Float("streakAngleDeviation", &ItemMagicWand::streakAngleDeviation, eng::kAngleRange);
  f.Float("streakYDeviation", &ItemMagicWand::streakYDeviation, eng::kPositionRange);
  f.Curve("streakOpacity", &ItemMagicWand::streakOpacity, eng::kUnitRange);
  f.Float("slashTime", &ItemMagicWand::slashTime, eng::kSecondsRange);
  f.Float("slashMaxScaleX", &ItemMagicWand::slashMaxScaleX, eng::kScaleRange);
  f.Float("streakMaxScaleX", &ItemMagicWand::streakMaxScaleX, eng::kScaleRange);
  f.Curve("slashFadeOutOpacity", &ItemMagicWand::slashFadeOutOpacity, eng::kUnitRange);
  f.Curve("slashGrowCurve", &ItemMagicWand::slashGrowCurve, {-10, 10});
}

void ItemMagicWand::OnCreation() {
  ItemBase::OnCreation();
  chargeCount = 3;
  SetItemType(ItemType::MagicWand);
}

void ItemMagicWand::Initialize(eng::Vec3 spawnPosition, eng::Vec3 landingPosition, float maxWorldHeight) {
  ItemBase::Initialize(spawnPosition, landingPosition, maxWorldHeight);
  SetColorSelection(eng::Random::Range(0, 3));
}

void ItemMagicWand::SetColorSelection(int selection) {
  colorSelection = std::clamp(selection, 0, 2);
  if (auto* s = gameObject()->GetBehaviourInChildren<eng::SpriteRenderer>(true)) s->SetImage(kIcons[colorSelection]);
  const eng::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  inputColor = renderColor = colors[colorSelection];
}

// A mixed colour answers to more than one wand: a yellow wolf (1, 1, 0) is a target for red and
// for green, but not for blue.
bool ItemMagicWand::Carries(eng::Color wolfColor) const { return Component(wolfColor, colorSelection) > 0; }

bool ItemMagicWand::CanUseItem() {
  // canRefire is down from the moment of use until the volley's last orb is gone, so two volleys
  // never share the projectiles list.
  if (!ItemBase::CanUseItem() || !canRefire) return false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return false;
  for (const auto& ref : spawner->living())
    if (Enemy* e = ref.get(); e && !e->IsOffscreen() && Carries(e->TrueColor())) return true;
  return false;
}

void ItemMagicWand::OnButtonEnabled(InventoryButtonController*) {
  if (eng::UILabel* label = ItemCountLabel()) {
    label->SetEnabled(true);
    label->SetText("x" + std::to_string(chargeCount));
  }
}

// Unlike OnButtonEnabled, this hides the label once the last charge is spent.
void ItemMagicWand::ShowCount() {
  if (eng::UILabel* label = ItemCountLabel()) {
    label->SetEnabled(!used);
    label->SetText("x" + std::to_string(chargeCount));
  }
}

void ItemMagicWand::Activate() {
  Player* p = player();
  if (p) p->inventory().SetActiveItem(this);
  canRefire = false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  std::vector<Enemy*> targets;
  if (spawner)
    for (const auto& ref : spawner->living())
      if (Enemy* e = ref.get(); e && !e->IsOffscreen() && Carries(e->TrueColor())) targets.push_back(e);

  const eng::Vec3 P = p ? p->center() : gameObject()->position();
  eng::Vec3 A = P + eng::Vec3{300, 250, 0};
  if (eng::GameObject* apex = scene()->FindWithTag("ProjectileTarget")) A = apex->position();
  // The orbs may rise as high as the top of the field, less half an orb.
  float top = A.y + 100;
  if (auto* cam = GameRoot::CameraMain())
    top = cam->ScreenToWorld({0, cam->screenSize().y}, 0).y;

  float delay = 0;
  for (Enemy* target : targets) {
    target->SetCanBite(false);
    eng::GameObject* tmpl = projectileTemplate.get();
    if (!tmpl) break;
    eng::GameObject* orb = eng::Instantiate(tmpl, gameObject());
    orb->SetPosition({P.x, P.y, target->gameObject()->position().z});
    orb->SetRotation(0);
    orb->SetName(tmpl->name());
    projectiles.push_back({orb, false});
    // The orb glows in the wand's colour, its trail too.
    if (auto* s = NamedBehaviour<eng::SpriteRenderer>(orb, "Orb")) s->color = renderColor;
    if (auto* tr = orb->GetBehaviourInChildren<eng::TrailRenderer>(true)) {
      tr->startColor = {renderColor.r, renderColor.g, renderColor.b, tr->startColor.a};
      tr->endColor = {renderColor.r, renderColor.g, renderColor.b, tr->endColor.a};
    }
    if (auto* anim = orb->GetBehaviourInChildren<eng::SpriteAnimation>(true)) {
      anim->PlayDefault();
      const std::string clip = anim->CurrentClipName();
      if (!clip.empty()) anim->Play(clip, eng::Random::Range(0.0f, anim->ClipLength(clip)));
    }
    OrbPlan plan;
    plan.orb = orb;
    plan.x.AddKey(0, P.x);
    plan.x.AddKey(0.5f, P.x - xLeftOffset);
    plan.x.AddKey(1, A.x + eng::Random::Range(-1.0f, 1.0f) * apexOffsetX);
    float orbHeight = 0;
    if (auto* s = NamedBehaviour<eng::SpriteRenderer>(orb, "Orb")) orbHeight = s->LocalSize().y * s->gameObject()->lossyScale().y;
    plan.y.AddKey(0, P.y);
    plan.y.AddKey(1, A.y + eng::Random::Range(0.0f, std::max(0.0f, top - A.y - 0.5f * orbHeight)));
    plan.target = target;
    plan.targetCount = static_cast<int>(targets.size());
    plan.delay = delay;
    StartSequence(Orb(std::move(plan)));
    delay += eng::Random::Range(minDelay, maxDelay);
  }
  StartSequence(CompletionWatch());
  chargeCount -= 1;
  used = chargeCount <= 0;
  ShowCount();
  if (used && p) p->inventory().RemoveItemFromInventory(ItemType::MagicWand);
}

bool ItemMagicWand::AnyRising() const {
  for (const ProjectileData& d : projectiles)
    if (!d.hasReachedApex) return true;
  return false;
}

// Entries whose orb no longer exists are dropped as well, so passing null clears out just those.
void ItemMagicWand::ForgetOrb(const eng::GameObject* orb) {
  projectiles.erase(std::remove_if(projectiles.begin(), projectiles.end(),
                                   [&](const ProjectileData& d) { return !d.projectile || d.projectile.get() == orb; }),
                    projectiles.end());
}

eng::Sequence ItemMagicWand::Orb(OrbPlan plan) {
  eng::GameObject* orb = plan.orb.get();
  if (!orb) co_return;
  eng::TrailRenderer* trailR = orb->GetBehaviourInChildren<eng::TrailRenderer>(true);
  eng::SpriteRenderer* orbSprite = NamedBehaviour<eng::SpriteRenderer>(orb, "Orb");
  eng::SpriteRenderer* slash = NamedBehaviour<eng::SpriteRenderer>(orb, "Slash");
  eng::SpriteRenderer* slashGlow = slash ? NamedBehaviour<eng::SpriteRenderer>(slash->gameObject(), "SlashGlow") : nullptr;
  eng::SoundSource* launch = NamedBehaviour<eng::SoundSource>(orb, "Launch");
  eng::SoundSource* strike = NamedBehaviour<eng::SoundSource>(orb, "Strike");
  eng::GameObject* streaksRoot = FindNamed(orb, "Streaks");
  std::vector<eng::SpriteRenderer*> streaks;
  if (streaksRoot)
    for (auto* s : streaksRoot->GetBehavioursInChildren<eng::SpriteRenderer>(true)) {
      s->SetEnabled(false);
      streaks.push_back(s);
    }
  if (trailR) {
    trailR->SetEnabled(true);
    trailR->emitting = true;
  }
  for (eng::SpriteRenderer* s : {slash, slashGlow, orbSprite})
    if (s) s->SetEnabled(false);
  if (plan.delay > 0) co_await eng::Seconds{plan.delay};

  // Launch and rise.
  PlayAtRandomPitch(launch);
  if (orbSprite) orbSprite->SetEnabled(true);
  eng::Vec3 previous = orb->position();
  bool rememberedNearTop = false;
  for (float t = 0; t <= timeToApex;) {
    const float n = timeToApex > 0 ? t / timeToApex : 1.0f;
    orb->SetPosition({plan.x.Evaluate(n), plan.y.Evaluate(n), orb->position().z});
    if (!rememberedNearTop && n >= 0.9f) {
      previous = orb->position();
      rememberedNearTop = true;
    }
    co_await eng::NextFrame{};
    t += timeDilation.Evaluate(n) * eng::Time::deltaTime();
  }
  const eng::Vec3 drift = Normalised(orb->position() - previous);
  for (ProjectileData& d : projectiles)
    if (d.projectile.get() == orb) d.hasReachedApex = true;

  // Hover, drifting on, until every orb of this use has risen.
  for (;;) {
    orb->SetPosition(orb->position() + drift * (waitDriftSpeed * eng::Time::deltaTime()));
    if (!AnyRising()) break;
    co_await eng::NextFrame{};
  }

  // Swoop at the wolf, stretching as it speeds up.
  if (trailR) trailR->emitting = false;
  eng::Vec3 velocity{0, 0, 0};
  eng::Vec3 startScale = orbSprite ? orbSprite->gameObject()->localScale() : eng::Vec3{1, 1, 1};
  for (float t = 0; t <= timeToStrike;) {
    const float dt = eng::Time::deltaTime();
    const eng::Vec3 aim = plan.target ? plan.target->center() : orb->position();
    eng::Vec3 d = Normalised(aim - orb->position());
    d.z = 0;
    if (d.x != 0 || d.y != 0) orb->SetRotation(static_cast<float>(eng::RuleAtan2(d.y, d.x)) * 180.0f / 3.14159265f);
    velocity = velocity + d * (moveToStrikeAcceleration * dt);
    orb->SetPosition(orb->position() + velocity * dt);
    if (orbSprite) {
      const float u = timeToStrike > 0 ? std::clamp(t / timeToStrike, 0.0f, 1.0f) : 1.0f;
      orbSprite->gameObject()->SetLocalScale({startScale.x + (maxScaleX - startScale.x) * u,
                                              startScale.y + (maxScaleY - startScale.y) * u, startScale.z});
    }
    t += dt;
    co_await eng::NextFrame{};
  }

  // Strike.
  float orbWidth = 0;
  if (orbSprite) {
    orbWidth = orbSprite->LocalSize().x;
    orbSprite->gameObject()->SetActive(false);
  }
  if (slash) slash->SetEnabled(true);
  if (slashGlow) slashGlow->SetEnabled(true);
  ItemEvents::ShakeCamera();
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
    spawner->KillEnemy(plan.target.get(), plan.targetCount, Enemy::eDeathType::Normal);
  if (slash && orbSprite) slash->gameObject()->SetPosition(orbSprite->gameObject()->TransformPoint({orbWidth, 0, 0}));
  const int L = static_cast<int>(streaks.size());
  const int toShow = L > 0 ? eng::Random::Range(L - 1, L + 1) : 0;
  const float period = eng::Random::Range(0.05f, 0.1f);
  float nextStreak = period;
  int shown = 0;
  PlayAtRandomPitch(strike);
  const float slashStartScale = slash ? slash->gameObject()->localScale().x : 1;
  for (float t = 0; t <= slashTime;) {
    const float u = slashTime > 0 ? t / slashTime : 1.0f;
    const float a = slashFadeOutOpacity.Evaluate(u);
    if (slash) {
      slash->opacity = a;
      eng::Vec3 s = slash->gameObject()->localScale();
      s.x = slashStartScale + (slashMaxScaleX - slashStartScale) * std::clamp(slashGrowCurve.Evaluate(u), 0.0f, 1.0f);
      slash->gameObject()->SetLocalScale(s);
    }
    if (slashGlow) slashGlow->opacity = a;
    t += eng::Time::deltaTime();
    if (slash && nextStreak <= t && shown < toShow) {
      eng::SpriteRenderer* streak = streaks[static_cast<size_t>(shown)];
      eng::GameObject* sg = slash->gameObject();
      const eng::Vec3 here = sg->position();
      const eng::Vec3 tip = sg->TransformPoint({slash->LocalSize().x, 0, 0});
      const float len = std::sqrt((tip.x - here.x) * (tip.x - here.x) + (tip.y - here.y) * (tip.y - here.y));
      const float o = eng::Random::Range(0.8f * len, len);
      const float r = eng::Random::Range(-1.0f, 1.0f);
      // The slash is scaled along x: place the streak in its space by the world distance.
      const float sx = sg->lossyScale().x != 0 ? o / sg->lossyScale().x : o;
      const float sy = sg->lossyScale().y != 0 ? streakYDeviation * r / sg->lossyScale().y : 0;
      streak->gameObject()->SetPosition(sg->TransformPoint({sx, sy, 0}));
      streak->gameObject()->SetRotation(sg->rotation() + r * streakAngleDeviation);
      streak->SetEnabled(true);
      StartSequence(Streak(streak, t));
      ++shown;
      nextStreak += period * eng::Random::Range(0.7f, 1.3f);
    }
    co_await eng::NextFrame{};
  }
  ForgetOrb(orb);
  if (plan.orb) scene()->Destroy(plan.orb.get());
}

eng::Sequence ItemMagicWand::Streak(eng::Ref<eng::SpriteRenderer> streak, float startTime) {
  const float remaining = slashTime - startTime;
  if (!streak) co_return;
  const float startScale = streak->gameObject()->localScale().x;
  // A streak begun at or after the slash's end has nothing remaining, so the loop is skipped and
  // the division by remaining is not reached.
  for (float t = 0; t < remaining; t += eng::Time::deltaTime()) {
    // The streak belongs to the orb, which may be destroyed between two frames, so the reference
    // is tested after each wait.
    if (!streak) co_return;
    const float u = t / remaining;
    streak->opacity = streakOpacity.Evaluate(u);
    eng::Vec3 s = streak->gameObject()->localScale();
    s.x = startScale + (streakMaxScaleX - startScale) * std::clamp(slashGrowCurve.Evaluate(u), 0.0f, 1.0f);
    streak->gameObject()->SetLocalScale(s);
    co_await eng::NextFrame{};
  }
}

eng::Sequence ItemMagicWand::CompletionWatch() {
  for (;;) {
    ForgetOrb(nullptr);
    if (projectiles.empty()) {
      canRefire = true;
      if (chargeCount > 0) {
        // Ready for its next charge, the wand is held, not in use: it no longer holds back
        // the drops, and the round's reset (which ends the item in use) keeps it.
        if (Player* p = player(); p && p->inventory().activeItem() == this) p->inventory().SetActiveItem(nullptr);
        co_return;
      }
      DestroySelf();
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

}  // namespace game
