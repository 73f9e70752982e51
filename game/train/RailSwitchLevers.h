#pragma once
// Junction levers beside the track. A lever turns between its right and left
// poses and, once turned, makes the junction's sensor apply the switch of its
// direction to a passing train. The registry finds levers by zone name; the
// after-switch control reacts to a train having passed a junction by swapping
// scene objects, locking the passed zone's lever and re-arming the next one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"

namespace engine {
class AudioSource;
class Material;
class RailSwitch;
class SwitchSensor;
}  // namespace engine

namespace frostrail {

class RailShifterController : public SimpleInteractable {
 public:
  static constexpr double kTurnSeconds = 1.5;
  static constexpr engine::Vec4 kChosenArrowColor{0, 1, 0, 1};
  static constexpr engine::Vec4 kOtherArrowColor{1, 1, 1, 1};

  // Scene settings.
  engine::Ref<engine::GameObject> _targetRotationTransform;  // the lever model
  bool _startWithRightDirection = true;
  engine::Vec3 _localRotInRightDir{0, 0, 25};
  engine::Vec3 _localRotInLeftDir{0, 0, -25};
  engine::Ref<engine::GameObject> _rightArrowObj, _leftArrowObj;
  engine::Ref<engine::SwitchSensor> _targetSwitchTrigger;
  engine::Ref<engine::RailSwitch> _rightRailroadSwitchScript, _leftRailroadSwitchScript;
  engine::Ref<engine::AudioSource> _onSwitcherSFXPlayer;
  engine::Ref<engine::GameObject> _cantBeChangeUICanvasObj;
  // The arrow signs' looks, coloured by direction.
  std::shared_ptr<engine::Material> _leftArrowSprite, _rightArrowSprite;

  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override { return "Switch Lever"; }
  bool CanBeInteractedWith() override { return !_leverIsMoving; }
  void InteractWithObject() override;

  // A train went past: the sign shows and the ray no longer finds the lever.
  void OnTrainDetectedBySwitcher();
  void ReactivateSwitcherInteractibility();

  bool CurrentlyInRightDirection() const { return _currentlyInRightDirection; }
  bool LeverIsMoving() const { return _leverIsMoving; }

 private:
  void OnSwitchToLeftStarted() { OnTurnStarted(); }
  void OnSwitchToRightStarted() { OnTurnStarted(); }
  void OnSwitchedToLeft() { OnTurned(false); }
  void OnSwitchedToRight() { OnTurned(true); }
  void OnTurnStarted();
  void OnTurned(bool right);
  void ShowArrows(bool right);
  void PointTriggerAt(bool right);
  void UpdateArrowsColors();

  bool _leverIsMoving = false;
  bool _currentlyInRightDirection = true;
};

class RailSwitchersManager : public engine::Component {
 public:
  // Each new one takes over.
  static inline engine::Ref<RailSwitchersManager> instance;

  // Scene lists, index for index: a lever and the name of its zone.
  std::vector<engine::Ref<RailShifterController>> _railShiftersControllersList;
  std::vector<std::string> _shiftersZonesNames;

  void Awake() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // The lever of a zone, or none.
  RailShifterController* GetRailShifterController(const std::string& zoneName) const;

 private:
  std::map<std::string, engine::Ref<RailShifterController>, std::less<>> _shiftersByZoneName;
};

class AfterTrainSwitchControl : public engine::Component {
 public:
  // Scene settings.
  std::vector<engine::Ref<engine::GameObject>> _toDeactivateOnSwitch;
  std::vector<engine::Ref<engine::GameObject>> _toActivateOnSwitch;
  std::string _endZoneName;            // the lever just passed: locked
  std::string _nextTargetEndZoneName;  // the lever ahead: usable again

  // The name of the switch is not needed; every pass acts the same.
  void OnSwitchEventDetected(const std::string& switchName);
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
};

}  // namespace frostrail
