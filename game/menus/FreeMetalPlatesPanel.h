#pragma once
// The HUD's gift panel: 7 free metal plates for a rewarded video, on the same
// wait as the upgrade shop's offer. It sits on the panel object, so its
// shown and hidden handlers are the panel's; it counts only while shown.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class UIButton;
class UIText;
}  // namespace engine

namespace frostrail {

class FreeMetalPlatesPanel : public engine::Component {
 public:
  // Scene references.
  engine::Ref<engine::UIText> _platesCounterTxtSpot;
  engine::Ref<engine::UIText> _remainingTimeTxtSpot;
  engine::Ref<engine::UIButton> _getFreePlatesBtn;

  void OnEnable() override;
  void OnDisable() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void OnPlayerClickedGetFreeMpBtn();
  // The answer to a claim; one per claim.
  void ProcessFreeMpVideoAdCallback(bool rewarded);

  bool freeRewardAvailable() const { return _freeRewardAvailable; }
  bool claimPending() const { return _claimPending; }

 private:
  void WritePlatesLine();
  void WriteWaitLine(int secondsLeft);
  engine::Routine FreeRewardCountdownRoutine();

  engine::RoutineHandle _countdownRoutine;
  bool _freeRewardAvailable = true;
  bool _claimPending = false;
};

}  // namespace frostrail
