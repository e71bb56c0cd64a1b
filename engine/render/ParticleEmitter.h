#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Recycle.h"
#include "engine/render/DrawList.h"
#include "engine/render/Gradient.h"
#include "engine/render/AuthoredBlend.h"
#include "engine/render/Renderer.h"

namespace eng {

// Sparks, dust, blood, sparkles: particles born at the object (continuously and in
// bursts), moved by speed, gravity and drag, coloured and sized over their life, drawn as
// textured quads. Its random numbers come from its own generator, seeded from the game's
// shared one, so a seeded run replays and particles never shift the game's own draws.
class ParticleEmitter : public Renderer {
 public:
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 0;
  };
  struct Particle {
    Vec2 position;  // world or emitter-local, by worldSpace
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 1, rotation = 0, spin = 0;
    Color color;
  };

  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;      // seconds of one emission cycle
  float emissionRate = 10; // particles per second while emitting
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  Vec2 startLifetime{1, 1};  // min, max seconds
  Vec2 startSpeed{50, 50};   // world units per second
  Vec2 startSize{10, 10};    // world units
  Vec2 startRotation{0, 0};  // degrees
  Vec2 spin{0, 0};           // degrees per second
  Color startColor{1, 1, 1, 1};
  bool randomStartColor = false;  // pick between startColor and startColorMax
  Color startColorMax{1, 1, 1, 1};
  float direction = 90;   // degrees, 0 along the object's x axis, 90 up
  float spread = 0;       // width of the cone in degrees; 360 sprays all round
  float shapeRadius = 0;  // born anywhere within this disc
  Vec2 gravity{0, 0};     // world units per second squared
  float drag = 0;         // fraction of speed lost per second
  Gradient colorOverLife;
  std::vector<float> sizeOverLife;  // factors spread evenly over the life; empty keeps 1
  bool worldSpace = true;  // false: particles move with the emitter
  bool useRealTime = false;
  std::string image;  // empty: a soft round dot made on first use
  AuthoredBlend blend = AuthoredBlend::Normal;
  int seed = 0;  // 0: drawn from the shared generator on creation
  // Optional floor: particles that fall below this object's world y bounce off it.
  Ref<GameObject> ground;
  float bounce = 0.3f;
  float groundFriction = 0.5f;

  static void Describe(FieldTable& f);
  static bool ParseBursts(const nlohmann::json& j, std::vector<Burst>& out, std::string& error);

  // With children, the same for every emitter on the objects below this one.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);   // emission off; live particles finish their life
  void Clear(bool withChildren = true);  // removes live particles at once
  void Emit(int count);                  // a burst right now, whatever the emission state
  bool IsEmitting() const { return emitting_; }
  bool IsAlive(bool withChildren = true) const;  // emitting or particles left
  size_t ParticleCount() const { return particles_.size(); }
  const recycle::Vector<Particle>& Particles() const { return particles_; }
  float StartLifetime() const { return startLifetime.y; }  // the longest a new particle lives
  void SetStartColor(Color c);
  void Reseed(uint32_t s) { rng_.Seed(s); }

  // One step of emission and motion; Update calls it with the frame's time.
  void Simulate(float dt);

  void Awake() override;
  void Start() override;
  void Update() override;
  void Draw(RenderContext& ctx) override;

  static const char* kSoftDotName;

 private:
  std::vector<ParticleEmitter*> Children() const;
  void Spawn();
  float SizeFactor(float life) const;

  Rng rng_;
  // Recycled storage: the blood of one kill takes what the last one's gave back.
  recycle::Vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  size_t burstCursor_ = 0;
};

}  // namespace eng
