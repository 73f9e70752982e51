#pragma once
// The player's marker on the map view: placed every frame over the map
// picture where the player stands.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class UIRect;
}

namespace frostrail {

class MapViewPlayerMarker : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _player;
  engine::Ref<engine::UIRect> _pictureRect;
  engine::Ref<engine::UIRect> _markerRect;
  // Picture fraction (0..1 from the left and from the top) of a world point:
  // u = x * _uPerMetre + _uOffset, v = z * _vPerMetre + _vOffset.
  float _uPerMetre = 0, _uOffset = 0.5f, _vPerMetre = 0, _vOffset = 0.5f;

  void LateUpdate() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  // Where the marker stands on the picture, as fractions.
  engine::Vec2 PlayerOnPicture() const;
  // Where a world point is drawn, in the picture's parent's units: the
  // objective markers' twins stand there.
  engine::Vec2 CanvasPointOf(engine::Vec3 world) const;
};

}  // namespace frostrail
