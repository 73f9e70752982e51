#pragma once
// The final bridge's destruction. For now only the flag Orrin's fourth
// speech sets: from then on the bridge may be blown up.
#include "engine/core/Component.h"

namespace frostrail {

class FinalBridgeDestructionSystem : public engine::Component {
 public:
  FinalBridgeDestructionSystem() { MarkWithoutFrameHandlers(); }
  bool BridgeCanBeDestroyed() const { return _bridgeCanBeDestroyed; }
  void SetBridgeCanBeDestroyed(bool v) { _bridgeCanBeDestroyed = v; }
  void DumpState(nlohmann::json& out) const override;

 private:
  bool _bridgeCanBeDestroyed = false;
};

}  // namespace frostrail
