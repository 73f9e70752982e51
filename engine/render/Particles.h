#pragma once
// CPU-simulated billboard particles. Particles live in world space: once
// emitted they stay behind a moving emitter (smoke trails, snow around a
// walking player). Simulation follows game time, so a pause freezes them.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

enum class ParticlePreset { Snow, Steam, Smoke, Fire, Sparks, Explosion, MuzzleFlash };

enum class EmitShape { Point, Sphere, Cone, Box };

struct ParticleSettings {
  float duration = 1.0f;  // one cycle; a looping emitter repeats it
  bool loop = true;
  float rate = 10;        // particles per second while emitting
  int burst = 0;          // emitted at the start of each cycle
  int maxParticles = 500;
  float lifetimeMin = 1, lifetimeMax = 2;
  float speedMin = 1, speedMax = 2;
  EmitShape shape = EmitShape::Cone;
  float radius = 0.1f;        // sphere / cone base
  float coneAngle = 20;       // degrees around the emitter's up axis
  Vec3 boxSize{1, 1, 1};      // box shape, emitter-local
  Vec3 gravity{0, 0, 0};      // m/s^2, world
  float drag = 0;             // 1/s
  Vec3 drift{0, 0, 0};        // constant wind, m/s, world
  float sizeStart = 0.2f, sizeEnd = 0.2f;
  Vec4 colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
  bool additive = false;      // glowing effects add light; the rest blend
  // The box (boxSize) stands around the main camera's view instead of the
  // emitter, unturned, and what leaves it comes back at its other side:
  // weather that is always all around the player, however fast they go.
  bool wrapAroundView = false;

  static ParticleSettings Preset(ParticlePreset p);
};

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleEmitter : public RenderComponent {
 public:
  ParticleEmitter() = default;
  explicit ParticleEmitter(ParticlePreset p) { SetPreset(p); }
  RenderKind renderKind() const override { return RenderKind::ParticleEmitter; }

  ParticleSettings settings;
  bool playOnAwake = true;  // starts whenever its object becomes active

  // Boxes (in their object's space, moving with it) where this emitter's
  // particles are not drawn: no snow falls inside a house or a cab.
  struct Shelter {
    Ref<GameObject> object;
    Vec3 center{0};
    Vec3 size{1};
  };
  std::vector<Shelter> shelters;
  // Whether a particle at this world point is drawn (outside every shelter).
  bool Shows(const Vec3& world) const;
  // Works out the shelters' world-to-box transforms for this frame's Shows.
  void PrepareShelters();

  void SetPreset(ParticlePreset p) { settings = ParticleSettings::Preset(p); }
  // Starts a cycle (with its burst); a running emitter just keeps going.
  void Play();
  // Stops emitting; particles in the air live out their time unless cleared.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  // Emits n at once, playing or not.
  void Emit(int n);

  // From Play until Stop; a one-shot also stops once its cycle is over and
  // its last particle has died.
  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _playing && _emitting; }
  std::size_t particleCount() const { return _particles.size(); }
  const std::vector<Particle>& particles() const { return _particles; }
  // The colour and size of a particle at its age.
  Vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Advances by dt game seconds (Update calls it with the frame's delta).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;

 private:
  float Random01();
  void SpawnOne();
  Vec3 ViewCentre() const;

  std::vector<Particle> _particles;
  struct PlacedShelter {
    Mat4 toBox;  // world to the box's unit space: inside is |x|, |y|, |z| <= 0.5
  };
  std::vector<PlacedShelter> _placedShelters;
  bool _playing = false;
  bool _emitting = false;
  float _cycleTime = 0;
  float _emitDebt = 0;
  std::uint64_t _rng = 0;  // own sequence: effects never disturb the game's random draws
};

}  // namespace engine
