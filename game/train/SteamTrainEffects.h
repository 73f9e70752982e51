#pragma once
// What the running train sounds and looks like: the chuff loop and the
// chimney's steam follow its speed while the engines run or it rolls, and the
// brakes screech and throw sparks while they hold a moving train.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Locomotive;
class ParticleEmitter;
}  // namespace engine

namespace frostrail {

class SteamTrainEffects : public engine::Component {
 public:
  // Scene references and settings.
  engine::Ref<engine::Locomotive> _locomotive;
  engine::Ref<engine::AudioSource> _chuffSFXPlayer;   // a looping chuff
  engine::Ref<engine::AudioSource> _brakesSFXPlayer;  // a looping screech
  engine::Ref<engine::ParticleEmitter> _chimneySteamVFX;
  std::vector<engine::Ref<engine::ParticleEmitter>> _brakeSparksVFX;
  float _idleSteamRate = 4, _fullSpeedSteamRate = 40;  // puffs per second
  float _idleChuffPitch = 0.6f, _fullSpeedChuffPitch = 1.6f;
  float _idleChuffVolume = 0.25f, _fullSpeedChuffVolume = 1.0f;
  float _minBrakingSpeed = 2;  // km/h: slower than this the brakes are quiet

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void Update() override;

  // 0 at rest, 1 at the locomotive's top speed.
  float SpeedRatio() const;

 private:
  bool _chuffing = false;
  bool _braking = false;
};

}  // namespace frostrail
