/*
 * Simulates particles on the CPU for one emitter, from a settings struct that can be filled from a
 * preset. Play or a running cycle calls Emit, which adds particles one at a time up to the cap,
 * and Simulate ages, moves, removes and wraps them before it emits new ones. Particles are held in
 * world space, so moving the emitter affects only later spawns. Two flags carry the state: a
 * one-shot ends emission first and stops playing once its last particle is gone. PrepareShelters
 * must run before Shows, which tests points against the boxes it stored.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

ParticleSettings ParticleSettings::Preset(ParticlePreset p) {
  ParticleSettings s;
  switch (p) {
    case ParticlePreset::Snow:
      // Flakes that never melt, filling a box around the view at once.
      s.loop = false;
      s.duration = 0.1f;
      s.rate = 0;
      s.burst = 1800;
      s.maxParticles = 1800;
      s.lifetimeMin = s.lifetimeMax = 1e9f;
      // Box particles start straight up, so this speed only slows the fall set by drift: 1.1 down
      // less 0 to 0.35 leaves 0.75 to 1.1 m/s.
      s.speedMin = 0.0f;
      s.speedMax = 0.35f;
      s.shape = EmitShape::Box;
      s.boxSize = {36, 16, 36};
      s.wrapAroundView = true;
      s.drift = {0.5f, -1.1f, 0.25f};
      s.sizeStart = s.sizeEnd = 0.05f;
      s.colorStart = {1, 1, 1, 0.85f};
      s.colorEnd = {1, 1, 1, 0.85f};
      break;
    case ParticlePreset::Steam:
      s.loop = true;
      s.duration = 2;
      s.rate = 30;
      s.maxParticles = 200;
      s.lifetimeMin = 1.5f;
      s.lifetimeMax = 2.5f;
      s.speedMin = 1.5f;
      s.speedMax = 2.5f;
      s.coneAngle = 12;
      s.drag = 0.6f;
      s.drift = {0.3f, 0.4f, 0};
      s.sizeStart = 0.3f;
      s.sizeEnd = 1.6f;
      s.colorStart = {0.95f, 0.95f, 0.97f, 0.55f};
      s.colorEnd = {0.9f, 0.9f, 0.92f, 0};
      break;
    case ParticlePreset::Smoke:
      s.loop = true;
      s.duration = 2;
      s.rate = 18;
      s.maxParticles = 150;
      s.lifetimeMin = 1.5f;
      s.lifetimeMax = 3;
      s.speedMin = 0.5f;
      s.speedMax = 1.0f;
      s.coneAngle = 15;
      s.drift = {0, 0.6f, 0};
      s.sizeStart = 0.2f;
      s.sizeEnd = 1.0f;
      s.colorStart = {0.25f, 0.25f, 0.27f, 0.6f};
      s.colorEnd = {0.4f, 0.4f, 0.42f, 0};
      break;
    case ParticlePreset::Fire:
      s.loop = true;
      s.duration = 1;
      s.rate = 90;
      s.maxParticles = 300;
      s.lifetimeMin = 0.4f;
      s.lifetimeMax = 0.8f;
      s.speedMin = 1.5f;
      s.speedMax = 3;
      s.coneAngle = 14;
      s.radius = 0.15f;
      s.drift = {0, 0.8f, 0};
      s.sizeStart = 0.5f;
      s.sizeEnd = 0.1f;
      s.colorStart = {1.0f, 0.75f, 0.25f, 1};
      s.colorEnd = {0.8f, 0.15f, 0.02f, 0};
      s.additive = true;
      break;
    case ParticlePreset::Sparks:
      s.loop = false;
      s.duration = 0.1f;
      s.rate = 0;
      s.burst = 24;
      // Holds two full bursts in the air at once; a third overlapping one gets only the 16 places
      // left.
      s.maxParticles = 64;
      s.lifetimeMin = 0.2f;
      s.lifetimeMax = 0.5f;
      s.speedMin = 3;
      s.speedMax = 7;
      s.shape = EmitShape::Sphere;
      s.radius = 0.02f;
      s.gravity = {0, -9.81f, 0};
      s.sizeStart = 0.06f;
      s.sizeEnd = 0.02f;
      s.colorStart = {1.0f, 0.9f, 0.5f, 1};
      s.colorEnd = {1.0f, 0.4f, 0.1f, 0};
      s.additive = true;
      break;
    case ParticlePreset::Explosion:
      s.loop = false;
      s.duration = 0.2f;
      s.rate = 0;
      s.burst = 120;
      s.maxParticles = 160;
      s.lifetimeMin = 0.6f;
      s.lifetimeMax = 1.6f;
      s.speedMin = 3;
      s.speedMax = 12;
      s.shape = EmitShape::Sphere;
      s.radius = 0.5f;
      s.drag = 2.5f;
      s.gravity = {0, 1.0f, 0};
      s.sizeStart = 1.2f;
      s.sizeEnd = 3.0f;
      s.colorStart = {1.0f, 0.8f, 0.35f, 1};
      s.colorEnd = {0.25f, 0.2f, 0.2f, 0};
      s.additive = true;
      break;
    case ParticlePreset::MuzzleFlash:
      s.loop = false;
      s.duration = 0.05f;
      s.rate = 0;
      s.burst = 6;
      s.maxParticles = 24;
      s.lifetimeMin = 0.04f;
      s.lifetimeMax = 0.08f;
      s.speedMin = 0.5f;
      s.speedMax = 2;
      s.coneAngle = 10;
      s.sizeStart = 0.35f;
      s.sizeEnd = 0.15f;
      s.colorStart = {1.0f, 0.9f, 0.6f, 1};
      s.colorEnd = {1.0f, 0.5f, 0.1f, 0};
      s.additive = true;
      break;
  }
  return s;
}

// Xorshift generator giving values from 0 up to but not including 1. A zero state would stay zero
// for good, so zero means "not seeded yet" and the seed is mixed from the instance id. The top 24
// bits are kept because a float holds that many exactly, so the result never rounds up to 1.
float ParticleEmitter::Random01() {
  if (_rng == 0) _rng = 0x9E3779B97F4A7C15ull ^ (instanceId() * 0xBF58476D1CE4E5B9ull) ^ 1;
  _rng ^= _rng << 13;
  _rng ^= _rng >> 7;
  _rng ^= _rng << 17;
  return static_cast<float>(_rng >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::SpawnOne() {
  const ParticleSettings& s = settings;
  // At the cap new particles are dropped, not swapped for old ones; a negative cap counts as zero.
  if (static_cast<int>(_particles.size()) >= std::max(s.maxParticles, 0)) return;
  const Transform& t = transform();
  Quat rot = s.wrapAroundView ? kQuatIdentity : t.rotation();
  Vec3 origin = s.wrapAroundView ? ViewCentre() : t.position();
  Vec3 localPos(0), localDir(0, 1, 0);
  switch (s.shape) {
    case EmitShape::Point:
      localDir = SafeNormalize(Vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f), 1e-6f);
      // A unit vector has squared length 1, so a value below 0.5 means the draw was too short to
      // give a direction.
      if (glm::length2(localDir) < 0.5f) localDir = kVecUp;
      break;
    case EmitShape::Sphere: {
      // Uniform height plus uniform angle spreads directions evenly over the sphere. The cube root
      // below does the same for volume: a draw of 0.125 lands at half the radius, which encloses
      // an eighth of the volume.
      float u = Random01() * 2 - 1, a = Random01() * 2 * kPi;
      float r = std::sqrt(std::max(0.0f, 1 - u * u));
      localDir = {r * std::cos(a), u, r * std::sin(a)};
      localPos = localDir * (s.radius * std::cbrt(Random01()));
      break;
    }
    case EmitShape::Cone: {
      float a = Random01() * 2 * kPi;
      // The clamp keeps the tangent finite near 90 degrees, and the square root stops particles
      // crowding the axis. The angle is shared with the start position, so particles lean outwards
      // from where they start.
      float spread = std::tan(std::clamp(s.coneAngle, 0.0f, 89.0f) * kDeg2Rad) * std::sqrt(Random01());
      localDir = glm::normalize(Vec3(spread * std::cos(a), 1, spread * std::sin(a)));
      float rr = s.radius * std::sqrt(Random01());
      localPos = {rr * std::cos(a), 0, rr * std::sin(a)};
      break;
    }
    case EmitShape::Box:
      localPos = (Vec3(Random01(), Random01(), Random01()) - Vec3(0.5f)) * s.boxSize;
      localDir = kVecUp;
      break;
  }
  Particle p;
  // The emitter's scale stretches the start offset only, not speed or size. A wrapped box stays
  // unscaled to match the one Simulate wraps against.
  p.position = origin + rot * (s.wrapAroundView ? localPos : localPos * t.lossyScale());
  p.velocity = rot * localDir * Lerp(s.speedMin, s.speedMax, Random01());
  // The floor keeps ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(Lerp(s.lifetimeMin, s.lifetimeMax, Random01()), 1e-3f);
  _particles.push_back(p);
}

Vec3 ParticleEmitter::ViewCentre() const {
  const Camera* cam = Camera::main();
  return cam ? cam->viewPosition() : transform().position();
}

void ParticleEmitter::Emit(int n) {
  for (int i = 0; i < n; ++i) SpawnOne();
}

// A one-shot whose cycle is over no longer emits, so it can be played again while its earlier
// particles are still in the air.
void ParticleEmitter::Play() {
  if (_playing && _emitting) return;  // already running: no second burst
  _playing = true;
  _emitting = true;
  _cycleTime = 0;
  _emitDebt = 0;
  Emit(settings.burst);
}

void ParticleEmitter::Stop(bool clear) {
  _playing = false;
  _emitting = false;
  if (clear) _particles.clear();
}

void ParticleEmitter::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  // An inactive effect shows nothing; a pooled copy must come back fresh.
  Stop(true);
}

void ParticleEmitter::Update() { Simulate(static_cast<float>(Time::deltaTime())); }

void ParticleEmitter::Simulate(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  const ParticleSettings& s = settings;
  // Exponential decay makes drag independent of frame rate: two half steps multiply to the same
  // factor as one whole step.
  float damping = s.drag > 0 ? std::exp(-s.drag * dt) : 1.0f;
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity = p.velocity * damping + s.gravity * dt;
    // Drift is added to the movement and not to the velocity, so drag never wears it down.
    p.position += (p.velocity + s.drift) * dt;
  }
  // Removing the dead before emitting frees their places under the cap for this same step.
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   _particles.end());
  if (s.wrapAroundView) {
    const Vec3 corner = ViewCentre() - s.boxSize * 0.5f;
    for (Particle& p : _particles) {
      for (int k = 0; k < 3; ++k) {
        if (!(s.boxSize[k] > 0)) continue;
        // With the corner at -18 and a size of 36, a particle at 19 is 37 along and returns at
        // -17. fmod keeps the sign, so one at -20 gives -2, is raised to 34 and lands at 16.
        float d = std::fmod(p.position[k] - corner[k], s.boxSize[k]);
        if (d < 0) d += s.boxSize[k];
        p.position[k] = corner[k] + d;
      }
    }
  }
  if (!_emitting) {
    if (_playing && !s.loop && _particles.empty()) _playing = false;
    return;
  }
  // A zero duration would make every step zero and the loop below endless.
  float duration = std::max(s.duration, 1e-3f);
  float remaining = dt;
  // Walk cycle boundaries so a long frame still gives each cycle its burst.
  while (remaining > 0) {
    float step = std::min(remaining, duration - _cycleTime);
    // The fraction left over is carried to later frames: a rate of 30 at 60 frames a second adds
    // 0.5 a frame, so one particle every second frame.
    _emitDebt += s.rate * step;
    int n = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(n);
    Emit(n);
    _cycleTime += step;
    remaining -= step;
    if (_cycleTime >= duration - 1e-6f) {
      if (!s.loop) {
        _emitting = false;
        if (_particles.empty()) _playing = false;
        break;
      }
      // The burst belongs to the cycle now starting. From a cycle's start, a step of 2.5 s with a
      // duration of 1 s passes two boundaries and emits two bursts.
      _cycleTime = 0;
      Emit(s.burst);
    }
  }
}

void ParticleEmitter::PrepareShelters() {
  _placedShelters.clear();
  for (const Shelter& sh : shelters) {
    const GameObject* go = sh.object.get();
    if (!go || !go->activeInHierarchy()) continue;
    // Maps a unit cube onto the shelter, so the inverse turns the inside test into a comparison
    // with 0.5. The minimum size keeps a flat box invertible.
    const Mat4 box = go->transform().localToWorldMatrix() * glm::translate(Mat4(1.0f), sh.center) *
                     glm::scale(Mat4(1.0f), glm::max(sh.size, Vec3(1e-4f)));
    _placedShelters.push_back({glm::inverse(box)});
  }
}

bool ParticleEmitter::Shows(const Vec3& world) const {
  for (const PlacedShelter& sh : _placedShelters) {
    const Vec3 p = Vec3(sh.toBox * Vec4(world, 1));
    if (std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f && std::abs(p.z) <= 0.5f) return false;
  }
  return true;
}

Vec4 ParticleEmitter::ColorOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return glm::mix(settings.colorStart, settings.colorEnd, t);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return Lerp(settings.sizeStart, settings.sizeEnd, t);
}

void ParticleEmitter::DumpState(nlohmann::json& out) const {
  out["playing"] = _playing;
  // Counts live particles, including those hidden by shelters.
  out["particles"] = _particles.size();
}

}  // namespace engine
