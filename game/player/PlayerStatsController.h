#pragma once
// Run power: sprinting drains it, rest refills it at half the rate; at zero the
// player is out of breath until it is back to 10.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class UISlider;
}  // namespace engine

namespace frostrail {

class PlayerMoveController;

class PlayerStatsController : public engine::Component {
 public:
  // Scene settings.
  bool _isRunPowerLimited = true;
  float _runPower = 100;
  float _maxRunDistanceWhenFull = 75;
  engine::Ref<engine::AudioSource> _breathIsFinishedSFXPlayer;
  engine::Ref<engine::UISlider> _runPowerSlider;

  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  bool CanPlayerSprint() const { return _playerCanRun; }
  float RunPower() const { return _runPower; }
  float MaxRunPower() const { return _maxRunPower; }
  float FullSprintDuration() const { return _fullSprintDuration; }
  bool BreathRecovered() const { return _breathRecovered; }

 private:
  float _maxRunPower = 100;
  float _fullSprintDuration = 0;
  bool _playerCanRun = true;
  bool _breathRecovered = true;
  engine::Ref<PlayerMoveController> _playerController;
};

}  // namespace frostrail
