#pragma once
// The monster's animator: the bools "RUN" and "ATTACK" the controller sets,
// and a procedural gait for the legs. The gait's phase follows the distance
// the body really travels, so the legs step in time with the ground and a
// standing monster stands still, whatever the bools say.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace frostrail {

class SpiderLegsAnimator : public engine::Component {
 public:
  // Leg pivots (at the hip), in pairs left/right from back to front.
  std::vector<engine::Ref<engine::GameObject>> _legs;
  // Knee pivots, one per leg in the same order (none: stiff legs).
  std::vector<engine::Ref<engine::GameObject>> _knees;
  // The object whose travel drives the gait: the monster's root.
  engine::Ref<engine::GameObject> _body;
  float _strideLength = 4.0f;    // metres per full step cycle
  float _swingDegrees = 28.0f;   // fore-and-aft swing at full gait
  // Legs that reach out sideways sweep fore and aft round the vertical, so a
  // foot on the ground stays on it; legs that hang down (a person's) swing
  // about the sideways axis.
  bool _sweepAroundUp = false;
  float _liftDegrees = 12.0f;    // a leg swinging forward rises at its hip by this much
  // The knee folds back this share of its hip's rise, so the foot comes up
  // rather than out.
  float _kneeFold = 0.7f;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  void Start() override;
  void LateUpdate() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  float phase() const { return _phase; }
  float gait() const { return _gait; }

 private:
  void Pose();

  bool _run = false;
  bool _attack = false;
  float _phase = 0;
  float _gait = 0;  // 0 standing .. 1 full stride
  engine::Vec3 _lastBodyPos{0, 0, 0};
  bool _hasLast = false;
  std::vector<engine::Quat> _rest, _kneeRest;
};

}  // namespace frostrail
