#pragma once
// The fire thrower's flame volume: tells whether the monster stands in it.
#include <string>

#include "engine/core/Component.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class FireThrowerDetector : public engine::Component {
 public:
  std::string _monsterTrainTag = tags::kMonsterTrain;

  bool IsBurningMonsterTrain() const { return _isBurningMonsterTrain; }

  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // A switched-off flame volume burns nothing, whatever it last saw.
  void OnDisable() override { _isBurningMonsterTrain = false; }
  void DumpState(nlohmann::json& out) const override;

 private:
  bool _isBurningMonsterTrain = false;
};

}  // namespace frostrail
