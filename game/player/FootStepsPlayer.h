#pragma once
// Footsteps: a random clip of the active sound set at a fixed interval while
// the player walks, a shorter one while he sprints. The set is swapped by the
// train (marble aboard) and by footstep zones.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace frostrail {

class PlayerMoveController;

struct FootStepsPlayerSettings {
  engine::Ref<engine::AudioSource> SFXPlayer;
  bool useSeparateSFXOnRunning = false;
  // The first clip of a list is never played; a list in use needs two.
  std::vector<engine::AudioClipPtr> normalFootSteps;
  float normalFootstepsFactor = 0.75f;
  std::vector<engine::AudioClipPtr> runningFootSteps;
  float runningFootstepsFactor = 0.25f;
  float footStepsAudioVolume = 0.175f;
};

class FootStepsPlayer : public engine::Component {
 public:
  // Each new one takes over.
  static inline engine::Ref<FootStepsPlayer> instance;

  // Scene settings.
  bool _footStepsPlayerSystemIsON = true;
  engine::Ref<PlayerMoveController> _playerMoveController;
  FootStepsPlayerSettings _normalFoostepsSettings;
  FootStepsPlayerSettings _marbeFoostepsSettings;

  void Awake() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void Start() override;
  void Update() override;

  void UpdateFootStepsPlayerSettings(const FootStepsPlayerSettings& settings);
  void StopFootStepsSound();

  const FootStepsPlayerSettings& NormalFootstepsSettings() const { return _normalFoostepsSettings; }
  const FootStepsPlayerSettings& MarbleFootstepsSettings() const { return _marbeFoostepsSettings; }
  const FootStepsPlayerSettings& ActiveSettings() const { return _footStepsPlayerSettings; }
  float StepTimer() const { return _stepTimer; }

 private:
  void PlayRandomStep(const std::vector<engine::AudioClipPtr>& clips);

  FootStepsPlayerSettings _footStepsPlayerSettings;
  bool _isWalking = false;
  bool _isSprinting = false;
  float _stepTimer = 0;
  bool _warnedEmptyList = false;
};

}  // namespace frostrail
