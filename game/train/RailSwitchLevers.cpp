/*
 * Turns junction levers, gives the junction's sensor the switch for the chosen direction, and
 * locks or frees levers as a train passes. Start sets the first pose directly, while a use of the
 * lever runs a tween whose callbacks end in OnTurned, where the direction flag and the sensor
 * change. RailSwitchersManager builds its map from zone name to lever in Awake.
 * AfterTrainSwitchControl reaches that map through the static instance when a switch event
 * arrives.
 */
#include "game/train/RailSwitchLevers.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "engine/rail/RailSwitch.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/common/GameLog.h"

namespace frostrail {

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (auto* g = go.get()) g->SetActive(shown);
}

}  // namespace

// ---- lever ------------------------------------------------------------------------

void RailShifterController::Start() {
  const bool right = _startWithRightDirection;
  if (auto* lever = _targetRotationTransform.get()) {
    lever->transform().SetLocalEulerAngles(right ? _localRotInRightDir : _localRotInLeftDir);
  }
  ShowArrows(right);
  PointTriggerAt(right);
  // Set before UpdateArrowsColors, which reads this flag instead of taking the direction as a
  // parameter.
  _currentlyInRightDirection = right;
  UpdateArrowsColors();
}

void RailShifterController::InteractWithObject() {
  // Raised before the tween is even built, so CanBeInteractedWith refuses a second use at once.
  // OnTurned clears it.
  _leverIsMoving = true;
  // The target is the opposite of the last finished turn: from right, toRight is false and the
  // lever heads for the left pose, Z -25 by default.
  const bool toRight = !_currentlyInRightDirection;
  const engine::Vec3 pose = toRight ? _localRotInRightDir : _localRotInLeftDir;
  // With no lever model a plain delay of the same 1.5 seconds takes the tween's place, so the
  // callbacks still run and the junction still changes.
  engine::Tween t = _targetRotationTransform
                        ? engine::Tweens::RotateLocal(_targetRotationTransform->transform(), pose, kTurnSeconds)
                        : engine::Tweens::Delay(kTurnSeconds, this);
  // The callbacks hold a Ref and test it when they run, instead of relying on a bare this pointer
  // for the length of the turn.
  engine::Ref<RailShifterController> self(this);
  t.SetEase(engine::Ease::Linear)
      .OnStart([self, toRight] {
        if (auto* me = self.get()) toRight ? me->OnSwitchToRightStarted() : me->OnSwitchToLeftStarted();
      })
      .OnComplete([self, toRight] {
        if (auto* me = self.get()) toRight ? me->OnSwitchedToRight() : me->OnSwitchedToLeft();
      });
}

// Both arrows stay hidden during the turn. The direction flag and the sensor keep their old values
// until OnTurned, so a train passing in mid-turn still meets the old direction's switch.
void RailShifterController::OnTurnStarted() {
  if (auto* sfx = _onSwitcherSFXPlayer.get()) sfx->Play();
  Show(_rightArrowObj, false);
  Show(_leftArrowObj, false);
}

void RailShifterController::OnTurned(bool right) {
  ShowArrows(right);
  _leverIsMoving = false;
  _currentlyInRightDirection = right;
  PointTriggerAt(right);
  UpdateArrowsColors();
}

void RailShifterController::ShowArrows(bool right) {
  Show(_rightArrowObj, right);
  Show(_leftArrowObj, !right);
}

void RailShifterController::PointTriggerAt(bool right) {
  auto* sensor = _targetSwitchTrigger.get();
  if (!sensor) return;
  // Emptied first so that the two directions' switches never sit in the sensor together. If the
  // wanted switch is not set, the sensor is left with none.
  sensor->ClearSwitches();
  if (auto* sw = (right ? _rightRailroadSwitchScript : _leftRailroadSwitchScript).get()) sensor->AddSwitch(sw);
}

void RailShifterController::UpdateArrowsColors() {
  const bool right = _currentlyInRightDirection;
  if (_rightArrowSprite) _rightArrowSprite->color = right ? kChosenArrowColor : kOtherArrowColor;
  if (_leftArrowSprite) _leftArrowSprite->color = right ? kOtherArrowColor : kChosenArrowColor;
}

void RailShifterController::OnTrainDetectedBySwitcher() {
  Show(_cantBeChangeUICanvasObj, true);
  MakeObjectUnInteractable();
}

void RailShifterController::ReactivateSwitcherInteractibility() {
  Show(_cantBeChangeUICanvasObj, false);
  MakeObjectInteractable();
}

void RailShifterController::DumpState(nlohmann::json& out) const {
  out["right"] = _currentlyInRightDirection;
  out["moving"] = _leverIsMoving;
  // The lock has no flag of its own; it is read from the object's layer.
  out["locked"] = gameObject().layer() != _interactableLayer;
}

// ---- registry ---------------------------------------------------------------------

void RailSwitchersManager::Awake() {
  engine::ClaimLast(instance, this);
  const std::size_t levers = _railShiftersControllersList.size(), names = _shiftersZonesNames.size();
  if (levers != names) {
    GameLog::LogError("RailSwitchersManager: " + std::to_string(levers) + " levers but " + std::to_string(names) +
                      " zone names; the unmatched ones are left out");
  }
  // Pairs run to the end of the shorter list: three levers with two names give two entries, and
  // the third lever cannot be found by name.
  for (std::size_t i = 0; i < std::min(levers, names); ++i) {
    const std::string& zone = _shiftersZonesNames[i];
    // emplace leaves an existing entry untouched, which is why the first lever keeps a repeated
    // name.
    auto [it, added] = _shiftersByZoneName.emplace(zone, _railShiftersControllersList[i]);
    if (!added) GameLog::LogError("RailSwitchersManager: zone \"" + zone + "\" is named twice; the first lever keeps it");
  }
}

// Null comes back for an unknown name and also for a listed lever whose reference is empty, so
// callers have to test the result.
RailShifterController* RailSwitchersManager::GetRailShifterController(const std::string& zoneName) const {
  auto it = _shiftersByZoneName.find(zoneName);
  return it == _shiftersByZoneName.end() ? nullptr : it->second.get();
}

// ---- after a junction -------------------------------------------------------------

void AfterTrainSwitchControl::OnSwitchEventDetected(const std::string& /*switchName*/) {
  // Hiding comes before showing, so an object in both lists ends up active.
  for (const auto& go : _toDeactivateOnSwitch) Show(go, false);
  for (const auto& go : _toActivateOnSwitch) Show(go, true);
  auto* registry = RailSwitchersManager::instance.get();
  if (!registry) return;
  // The passed lever is locked before the next one is freed; if both names were the same, that
  // lever would end up usable.
  if (auto* passed = registry->GetRailShifterController(_endZoneName)) passed->OnTrainDetectedBySwitcher();
  if (auto* next = registry->GetRailShifterController(_nextTargetEndZoneName)) next->ReactivateSwitcherInteractibility();
}

void RailShifterController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _targetRotationTransform);
  SCENE_NEED(r, _rightArrowObj);
  SCENE_NEED(r, _leftArrowObj);
  SCENE_NEED(r, _targetSwitchTrigger);
  SCENE_NEED(r, _rightRailroadSwitchScript);
  SCENE_NEED(r, _leftRailroadSwitchScript);
  SCENE_NEED(r, _onSwitcherSFXPlayer);
  SCENE_NEED(r, _cantBeChangeUICanvasObj);
  SCENE_NEED(r, _leftArrowSprite);
  SCENE_NEED(r, _rightArrowSprite);
}

void RailSwitchersManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _railShiftersControllersList);
}

void AfterTrainSwitchControl::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_OPTIONAL(r, _toDeactivateOnSwitch);
  SCENE_OPTIONAL(r, _toActivateOnSwitch);
}

}  // namespace frostrail
