#pragma once
// The monster beside or behind the player's train, never inside it. Its
// chase points ride with the train (beside it and behind it); each is moved,
// every frame, to where the monster's body can go without passing through
// the train: round the back when it changes sides, behind when there is no
// ground beside the track (the bridge's deck, a cutting). And where its
// path still takes its body into the train's (a curve, a corner of the
// mesh), it is set back outside, as two solid bodies would be.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace scenes {

// A footprint on the ground in an object's own frame: x across, z along.
struct Footprint {
  float halfWidth = 0, back = 0, front = 0;  // back is negative
};

class MonsterBesideTrain : public engine::Component {
 public:
  struct Point {
    engine::Ref<engine::GameObject> point;
    engine::Vec3 anchor{0.0f};  // where it stands when the way there is clear, local to the train
  };
  engine::Ref<engine::GameObject> monster;
  std::vector<Point> points;
  Footprint train, body;  // the train's, and the monster's with its legs out to their feet
  float margin = 0.4f;    // kept between the two

  void Update() override;
  void LateUpdate() override;
  void DeclareSceneReferences(engine::SceneReferences& r) const override;

  // Where a point anchored at `anchor` sends a monster standing at `at`
  // (both local to the train), with `free(p)` saying whether the ground at
  // the train's spot p holds the monster (near the rails' height).
  engine::Vec3 Waypoint(const engine::Vec3& at, const engine::Vec3& anchor,
                        const std::function<bool(const engine::Vec3&)>& free) const;
  // How far the monster's footprint reaches into the train's (0 when apart).
  float Overlap() const;

 private:
  bool GroundHolds(const engine::Vec3& local) const;
  bool Walkable(const engine::Vec3& at, engine::Vec3* onMesh) const;
};

}  // namespace scenes
