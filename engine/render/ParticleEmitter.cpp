#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Range.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureStore.h"

namespace eng {

const char* ParticleEmitter::kSoftDotName = "eng.softDot";

namespace {

// A white disc whose alpha falls off smoothly to the rim.
TextureId SoftDot(TextureStore& store) {
  TextureId id = store.Find(ParticleEmitter::kSoftDotName);
  if (!id.IsNone()) return id;
  constexpr int kSize = 32;
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
      uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(255 * r * r * (3 - 2 * r)));
    }
  return store.CreateFromPixels(ParticleEmitter::kSoftDotName, kSize, kSize, px.data());
}

// Counterclockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void ParticleEmitter::Describe(FieldTable& f) {
  f.Bool("playOnAwake", &ParticleEmitter::playOnAwake);
  f.Bool("loop", &ParticleEmitter::loop);
  f.Float("duration", &ParticleEmitter::duration, kSecondsRange);
  f.Float("emissionRate", &ParticleEmitter::emissionRate, {0, 10000});
  f.Custom("bursts", &ParticleEmitter::bursts, &ParticleEmitter::ParseBursts);
  f.Int("maxParticles", &ParticleEmitter::maxParticles, {0, 100000});
  f.Vec2("startLifetime", &ParticleEmitter::startLifetime, kSecondsRange);
  f.Vec2("startSpeed", &ParticleEmitter::startSpeed, kSpeedRange);
  f.Vec2("startSize", &ParticleEmitter::startSize, {0, 1e4});
  f.Vec2("startRotation", &ParticleEmitter::startRotation, kAngleRange);
  f.Vec2("spin", &ParticleEmitter::spin, kSpeedRange);
  f.Color("startColor", &ParticleEmitter::startColor);
  f.Bool("randomStartColor", &ParticleEmitter::randomStartColor);
  f.Color("startColorMax", &ParticleEmitter::startColorMax);
  f.Float("direction", &ParticleEmitter::direction, kAngleRange);
  f.Float("spread", &ParticleEmitter::spread, kAngleRange);
  f.Float("shapeRadius", &ParticleEmitter::shapeRadius, {0, 1e5});
  f.Vec2("gravity", &ParticleEmitter::gravity, kSpeedRange);
  f.Float("drag", &ParticleEmitter::drag, {0, 1000});
  f.Custom("colorOverLife", &ParticleEmitter::colorOverLife, &Gradient::Parse);
  f.Floats("sizeOverLife", &ParticleEmitter::sizeOverLife, {0, 1000});
  f.Bool("worldSpace", &ParticleEmitter::worldSpace);
  f.Bool("useRealTime", &ParticleEmitter::useRealTime);
  f.String("image", &ParticleEmitter::image);
  f.Enum("blend", &ParticleEmitter::blend, {"Normal", "Additive"});
  f.Int("seed", &ParticleEmitter::seed, {-2147483648.0, 2147483647.0});
  f.Object("ground", &ParticleEmitter::ground);
  f.Float("bounce", &ParticleEmitter::bounce, {0, 10});
  f.Float("groundFriction", &ParticleEmitter::groundFriction, {0, 100});
  f.Int("sortingOrder", &ParticleEmitter::sortingOrder, {-100000, 100000});
}

bool ParticleEmitter::ParseBursts(const nlohmann::json& j, std::vector<Burst>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of {time, count}", false;
  std::vector<Burst> result;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& b = j[i];
    const std::string at = "/" + std::to_string(i);
    // The size check refuses extra keys, so a misspelt one is reported rather than ignored.
    if (!b.is_object() || !b.contains("time") || !b.contains("count") || b.size() != 2)
      return error = at + ": expected {\"time\": seconds, \"count\": n}", false;
    double time = 0;
    int count = 0;
    std::string why;
    if (!ReadNumber(b["time"], kSecondsRange, time, why)) return error = at + "/time: " + why, false;
    if (!ReadInteger(b["count"], {0, 100000}, count, why)) return error = at + "/count: " + why, false;
    result.push_back({static_cast<float>(time), count});
  }
  // Simulate steps through bursts with a cursor that stops at the first one not yet due, so they
  // must be in time order. A list filled in from code needs the same order.
  std::stable_sort(result.begin(), result.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  out = std::move(result);
  return true;
}

void ParticleEmitter::Awake() {
  // From the start, also for a copy handed out again (Scene::Park).
  particles_.clear();
  emitting_ = false;
  rng_.Seed(seed != 0 ? static_cast<uint64_t>(seed) : Random::Effects().NextU32());
  if (playOnAwake) Play(false);
}

void ParticleEmitter::Start() {}

std::vector<ParticleEmitter*> ParticleEmitter::Children() const {
  auto all = gameObject()->GetBehavioursInChildren<ParticleEmitter>();
  // The search can return this emitter too; leaving it in would make the callers handle it twice.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  return all;
}

void ParticleEmitter::Play(bool withChildren) {
  // Playing while already emitting does not restart the cycle. Particles still alive from an
  // earlier run are kept in either case.
  if (!emitting_) {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    burstCursor_ = 0;
  }
  if (withChildren)
    for (ParticleEmitter* c : Children()) c->Play(false);
}

void ParticleEmitter::Stop(bool withChildren) {
  emitting_ = false;
  if (withChildren)
    for (ParticleEmitter* c : Children()) c->Stop(false);
}

void ParticleEmitter::Clear(bool withChildren) {
  particles_.clear();
  if (withChildren)
    for (ParticleEmitter* c : Children()) c->Clear(false);
}

bool ParticleEmitter::IsAlive(bool withChildren) const {
  if (emitting_ || !particles_.empty()) return true;
  if (withChildren)
    for (ParticleEmitter* c : Children())
      if (c->IsAlive(false)) return true;
  return false;
}

// Clears the random choice as well, since Spawn would otherwise still blend towards startColorMax.
// Live particles keep their colour.
void ParticleEmitter::SetStartColor(Color c) {
  startColor = c;
  randomStartColor = false;
}

// Particles over the limit are dropped, not held for later: with 990 alive and a limit of 1000,
// Emit(50) adds 10.
void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

// The order of the random draws is part of what a seed reproduces, so reordering them changes the
// look of seeded effects.
void ParticleEmitter::Spawn() {
  Particle p;
  const float angle = direction + (spread > 0 ? rng_.Range(-spread / 2, spread / 2) : 0);
  Vec2 dir = Rotate({1, 0}, angle);
  Vec2 offset{0, 0};
  if (shapeRadius > 0) {
    // Uniform over the disc: the square root keeps the centre from crowding.
    const float r = shapeRadius * std::sqrt(rng_.Value());
    offset = Rotate({r, 0}, rng_.Range(0.0f, 360.0f));
  }
  p.velocity = dir * rng_.Range(startSpeed.x, startSpeed.y);
  p.position = offset;
  // World-space particles take the object's position and rotation once, at birth, and then ignore
  // its movement. Local ones stay untransformed here and get the object's matrix in Draw.
  if (worldSpace) {
    GameObject* go = gameObject();
    const float rot = go->rotation();
    p.position = go->position().xy() + Rotate(offset, rot);
    p.velocity = Rotate(p.velocity, rot);
  }
  // The small minimum keeps the age / lifetime division in Draw away from zero.
  p.lifetime = std::max(1e-4f, rng_.Range(startLifetime.x, startLifetime.y));
  p.size = rng_.Range(startSize.x, startSize.y);
  p.rotation = rng_.Range(startRotation.x, startRotation.y);
  p.spin = rng_.Range(spin.x, spin.y);
  p.color = randomStartColor ? Color::Lerp(startColor, startColorMax, rng_.Value()) : startColor;
  particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move first, so what is born this step is drawn at its birth place.
  const float damp = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
  const bool hasGround = static_cast<bool>(ground);
  float floorY = 0;
  if (hasGround) {
    // Particle heights are compared with the floor directly, so the floor is converted when they
    // are stored in local space.
    floorY = ground->position().y;
    if (!worldSpace) floorY = gameObject()->InverseTransformPoint({0, floorY, 0}).y;
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime - 1e-5f) {  // summed float frame times fall a hair short
      // The index is not advanced, because the particle moved into this slot has yet to be
      // stepped.
      p = particles_.back();  // order does not matter: swap and drop
      particles_.pop_back();
      continue;
    }
    // Gravity is added before damping, so drag slows it too. With drag 2 and a step of 0.1 the
    // factor is 0.8; its floor of 0 keeps a long step from reversing the motion.
    p.velocity = (p.velocity + gravity * dt) * damp;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    if (hasGround && p.position.y < floorY) {
      p.position.y = floorY;
      // With friction 0.5 and bounce 0.3, a velocity of (10, -20) leaves the floor as (5, 6).
      p.velocity = {p.velocity.x * (1 - groundFriction), -p.velocity.y * bounce};
    }
    ++i;
  }

  // Stopping ends only the births; the motion above still runs until the last particle dies.
  if (!emitting_) return;
  float remaining = dt;
  while (remaining > 0 && emitting_) {
    // A duration of 0 stands for a cycle long enough never to end in practice.
    const float cycle = duration > 0 ? duration : 1e9f;
    // Splits the step at the cycle's end so that bursts of the next cycle are not missed: at 4.9
    // of 5 seconds, a step of 0.3 runs as 0.1, then 0.2 in the new cycle.
    const float step = std::min(remaining, cycle - cycleTime_);
    cycleTime_ += step;
    remaining -= step;
    while (burstCursor_ < bursts.size() && bursts[burstCursor_].time <= cycleTime_) Emit(bursts[burstCursor_++].count);
    // Carries the fraction of a particle over to later steps, so low rates still emit at high
    // frame rates: 10 per second over 0.25 seconds gives 2.5, which emits 2 and keeps 0.5.
    emitDebt_ += emissionRate * step;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (cycleTime_ >= cycle) {
      if (loop) {
        cycleTime_ = 0;
        burstCursor_ = 0;
      } else {
        emitting_ = false;  // a one-shot ends its emission; its particles live on
      }
    }
    // Without progress, remaining would not shrink and the loop might not end.
    if (step <= 0) break;
  }
}

void ParticleEmitter::Update() {
  Simulate(useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Blends between evenly spaced factors: {1, 3, 0} at life 0.75 gives x = 1.5, halfway from 3 to 0,
// so 1.5. Capping the index at size - 2 keeps i + 1 inside the list at life 1.
float ParticleEmitter::SizeFactor(float life) const {
  if (sizeOverLife.empty()) return 1;
  if (sizeOverLife.size() == 1) return sizeOverLife[0];
  const float x = Clamp01(life) * static_cast<float>(sizeOverLife.size() - 1);
  const size_t i = std::min(static_cast<size_t>(x), sizeOverLife.size() - 2);
  return Lerp(sizeOverLife[i], sizeOverLife[i + 1], x - static_cast<float>(i));
}

void ParticleEmitter::Draw(RenderContext& ctx) {
  if (particles_.empty()) return;
  TextureId tex = image.empty() ? SoftDot(ctx.textures) : ctx.textures.Find(image);
  const float ppu = ctx.view.PixelsPerUnit();
  const Affine2& local = gameObject()->DrawMatrix();
  // One pair of lists for every emitter, kept from frame to frame: the draw list copies them.
  thread_local std::vector<Vertex> verts;
  thread_local std::vector<uint32_t> indices;
  verts.clear();
  indices.clear();
  static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  static const Vec2 kCorner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const Particle& p : particles_) {
    const float life = p.age / p.lifetime;
    Color c = p.color;
    const Color g = colorOverLife.Evaluate(life);
    c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
    if (c.a <= 0) continue;
    const float side = p.size * SizeFactor(life) * ppu;
    if (side <= 0) continue;
    const Vec2 centre = ctx.ToScreen(worldSpace ? p.position : local.Apply(p.position));
    const uint32_t base = static_cast<uint32_t>(verts.size());
    for (int k = 0; k < 4; ++k) verts.push_back({centre + Rotate(kCorner[k] * side, p.rotation), kUv[k], c});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!verts.empty())
    ctx.list.AddTriangles(tex, verts.data(), verts.size(), indices.data(), indices.size(), ToBlendMode(blend));
}

}  // namespace eng
