/*
 * Each frame this turns the player's position into the box's own axes and raises one event the
 * first time they stand inside it and near a wall.
 */
#include "game/tutorial/TutorialVolumes.h"

#include <algorithm>
#include <cmath>


namespace frostrail {

void FirstAreaBoundaryWatch::Update() {
  auto* player = _player.get();
  if (_fired || !player) return;
  // The player's place in the area's own axes.
  const engine::Vec3 local =
      glm::inverse(transform().rotation()) * (player->transform().position() - transform().position());
  const float hx = _size.x * 0.5f, hz = _size.z * 0.5f;
  if (std::abs(local.x) > hx || std::abs(local.z) > hz) return;
  // With half sizes 10 and 6, local (9, 2) gives min(1, 4) = 1 metre, inside the default reach of
  // 1.5.
  const float toWall = std::min(hx - std::abs(local.x), hz - std::abs(local.z));
  if (toWall > _reach) return;
  _fired = true;
  _onBoundaryReached.Invoke();
}

void FirstAreaBoundaryWatch::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _player);
}

}  // namespace frostrail
