#pragma once
// A prepared object that breaks into rigid-body fragments. Prepare builds the
// fragments ahead of time (hidden), so the moment of the break costs little;
// Demolish hides the object, shows the fragments where it stood and throws
// them outward. Fragments fall and settle under physics, then remove
// themselves after `fragmentLifetime` seconds of game time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Destructible : public Component {
 public:
  // The box that breaks, in the object's local frame (before its scale).
  Vec3 size{1.0f, 1.0f, 1.0f};
  Vec3 center{0.0f, 0.0f, 0.0f};
  // Pieces wanted; the box is cut into a grid of at least this many cells.
  int fragmentCount = 8;
  float totalMass = 50.0f;  // kg, shared by the pieces
  // Outward speed given to each piece by Demolish(), metres per second.
  float force = 4.0f;
  float spin = 3.0f;  // largest random spin, radians per second
  float fragmentLifetime = 8.0f;
  int fragmentLayer = -1;  // -1: the object's own layer

  // Raised once, when the object breaks.
  Event<> onDemolished;

  // Builds the (hidden) fragments now. Done by Demolish if not done before.
  void Prepare();
  // Breaks outward from the box's centre with `force`.
  void Demolish();
  // Breaks outward from a world point with the given outward speed.
  void Demolish(const Vec3& worldCenter, float outwardSpeed);

  bool prepared() const { return _prepared; }
  bool demolished() const { return _demolished; }
  // The pieces still in the scene.
  std::vector<GameObject*> fragments() const;
  // Grid cut of `count` pieces for a box, the longest cells halved first.
  static glm::ivec3 GridFor(const Vec3& size, int count);

  // Pieces never shown go with the object.
  void OnDestroy() override;
  void DumpState(nlohmann::json& out) const override;

 private:
  struct Piece {
    Ref<GameObject> object;
    Vec3 localCenter{0.0f};  // in the object's frame
  };
  std::vector<Piece> _pieces;
  bool _prepared = false;
  bool _demolished = false;
};

// Marks a piece: what it broke off (for its look) and its box size.
class DestructionFragment : public Component {
 public:
  Ref<GameObject> source;
  Vec3 size{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
