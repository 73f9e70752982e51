#include "game/director/MapViewPlayerMarker.h"

#include "engine/ui/UIRect.h"

namespace frostrail {

engine::Vec2 MapViewPlayerMarker::PlayerOnPicture() const {
  auto* player = _player.get();
  if (!player) return {0.5f, 0.5f};
  const engine::Vec3 p = player->transform().position();
  return {p.x * _uPerMetre + _uOffset, p.z * _vPerMetre + _vOffset};
}

void MapViewPlayerMarker::LateUpdate() {
  auto* picture = _pictureRect.get();
  auto* marker = _markerRect.get();
  if (!picture || !marker) return;
  const engine::Vec2 uv = PlayerOnPicture();
  const engine::Vec2 size = picture->sizeDelta;
  // Picture rows and canvas y both run down from the top.
  marker->anchoredPosition = picture->anchoredPosition + engine::Vec2((uv.x - 0.5f) * size.x, (uv.y - 0.5f) * size.y);
}

}  // namespace frostrail
