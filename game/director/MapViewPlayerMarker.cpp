/*
 * Turns world x and z into a fraction of the map picture and then into a canvas position, where
 * the marker is put every frame. Other markers get their place by the same mapping.
 */
#include "game/director/MapViewPlayerMarker.h"

#include "engine/ui/UIRect.h"

namespace frostrail {

namespace {
// Picture rows and canvas y both run down from the top.
engine::Vec2 OnCanvas(const engine::UIRect& picture, engine::Vec2 uv) {
  // Fractions count from the picture's centre: on a picture 400 wide, u = 0.75 lies 100 right of
  // it.
  const engine::Vec2 size = picture.sizeDelta;
  return picture.anchoredPosition + engine::Vec2((uv.x - 0.5f) * size.x, (uv.y - 0.5f) * size.y);
}
}  // namespace

engine::Vec2 MapViewPlayerMarker::PlayerOnPicture() const {
  auto* player = _player.get();
  // Without a player the marker rests at the picture's centre.
  if (!player) return {0.5f, 0.5f};
  const engine::Vec3 p = player->transform().position();
  return {p.x * _uPerMetre + _uOffset, p.z * _vPerMetre + _vOffset};
}

engine::Vec2 MapViewPlayerMarker::CanvasPointOf(engine::Vec3 p) const {
  auto* picture = _pictureRect.get();
  return picture ? OnCanvas(*picture, {p.x * _uPerMetre + _uOffset, p.z * _vPerMetre + _vOffset}) : engine::Vec2(0, 0);
}

void MapViewPlayerMarker::LateUpdate() {
  auto* picture = _pictureRect.get();
  auto* marker = _markerRect.get();
  if (!picture || !marker) return;
  marker->anchoredPosition = OnCanvas(*picture, PlayerOnPicture());
}

void MapViewPlayerMarker::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _player);
  SCENE_NEED(r, _pictureRect);
  SCENE_NEED(r, _markerRect);
}

}  // namespace frostrail
