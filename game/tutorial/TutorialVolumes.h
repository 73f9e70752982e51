#pragma once
// The places that move the forced tutorial on: volumes the steam train drives
// into, and the first area's boundary the player walks up to.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace frostrail {

// Fires on every entry of the steam train's locomotive: a pass before its
// step is armed uses nothing up. The train's colliders entering in one frame
// count as one entry.
class TutorialTrainVolume : public engine::Component {
 public:
  engine::VoidEvent _onTrainEntered;

  void OnTriggerEnter(engine::Collider& other) override;
  int entries() const { return _entries; }

 private:
  long long _lastEntryFrame = -1;
  int _entries = 0;
};

// Fires once per scene load, when the player inside the first area first comes
// within `_reach` metres of its walls (a box footprint around this object).
class FirstAreaBoundaryWatch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _player;
  engine::Vec3 _size{1, 1, 1};
  float _reach = 1.5f;
  engine::VoidEvent _onBoundaryReached;

  void Update() override;
  bool fired() const { return _fired; }

 private:
  bool _fired = false;
};

}  // namespace frostrail
