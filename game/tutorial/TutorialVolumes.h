#pragma once
// The first area's boundary the player walks up to: it starts the forced
// tutorial's step zero.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace frostrail {

// Fires once per scene load, when the player inside the first area first comes
// within `_reach` metres of its walls (a box footprint around this object).
class FirstAreaBoundaryWatch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _player;
  engine::Vec3 _size{1, 1, 1};
  float _reach = 1.5f;
  engine::VoidEvent _onBoundaryReached;

  void Update() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  bool fired() const { return _fired; }

 private:
  bool _fired = false;
};

}  // namespace frostrail
