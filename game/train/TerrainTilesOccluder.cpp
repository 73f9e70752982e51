/*
 * Casts rays down under the player and ahead of the view, then moves the listed terrain tiles to
 * the drawn or the skipped layer. Update first finds the tile underfoot, CollectRaySeenTiles
 * gathers the tiles under the fan, and ApplyTilesVisibility combines both with a distance limit.
 * The result is kept until the player or the view moves, so a changed tile list or distance shows
 * at the next such move.
 */
#include "game/train/TerrainTilesOccluder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace frostrail {

namespace {

// The tile queries always see triggers off: the tiles are solid.
bool DownRay(const engine::Vec3& from, float length, engine::LayerMask mask, engine::RaycastHit* hit) {
  return engine::Physics::Raycast(from, {0, -1, 0}, hit, length, mask, engine::QueryTriggers::Ignore);
}

engine::Vec3 Turn(const engine::Vec3& v, const engine::Vec3& axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * v;
}

}  // namespace

void TerrainTilesOccluder::Start() {
  for (const auto& t : _terrainTiles) {
    // Tiles start hidden and stay so until Update finds one underfoot.
    if (t) t->SetLayer(_fpvCameraIgnore);
  }
}

// Climbs from the hit object through its parents, since the collider may sit on a child of the
// tile. Gives null for a null hit or an object outside the list.
engine::GameObject* TerrainTilesOccluder::TileOf(engine::GameObject* hit) const {
  for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (const auto& tile : _terrainTiles) {
      if (tile.get() == &t->gameObject()) return tile.get();
    }
  }
  return nullptr;
}

void TerrainTilesOccluder::Update() {
  Pose pose;
  pose.me = transform().position();
  if (auto* origin = _terrainRaycastingOriginTR.get()) {
    pose.origin = origin;
    pose.from = origin->transform().position();
    pose.turn = origin->transform().rotation();
  }
  // An unchanged pose is not enough to skip the work: with no current tile the down ray is retried
  // every frame until it finds one.
  if (_lastPoseValid && pose == _lastPose && _currentTile) return;
  _lastPose = pose;
  _lastPoseValid = true;
  engine::RaycastHit hit;
  if (DownRay(transform().position(), 10, _terrainsLayer, &hit) && hit.collider) {
    // A miss or a hit outside the list keeps the previous tile.
    if (auto* tile = TileOf(&hit.collider->gameObject())) _currentTile = tile;
  }
  if (!_currentTile) return;  // nothing known under us yet: leave the tiles hidden
  ApplyTilesVisibility(CollectRaySeenTiles());
}

std::vector<engine::GameObject*> TerrainTilesOccluder::CollectRaySeenTiles() {
  std::vector<engine::GameObject*> seen;
  auto* origin = _terrainRaycastingOriginTR.get();
  if (!origin) return seen;
  const auto& o = origin->transform();
  _rayOrigin = o.position();
  const engine::Vec3 f = o.forward(), u = o.up(), r = o.right();
  // Left and right in the horizontal fan, then the same three tilted up.
  // Turning about up by a positive angle moves forward toward right here.
  engine::Vec3 left = Turn(f, u, -50), right = Turn(f, u, 50);
  if (glm::dot(right, r) < 0) std::swap(left, right);
  float tilt = 30;
  if (glm::dot(Turn(f, r, tilt), u) < 0) tilt = -tilt;
  const engine::Vec3 dirs[6] = {f, left, right, Turn(f, r, tilt), Turn(left, r, tilt), Turn(right, r, tilt)};
  // With the default distance, 250 / 30 truncates to 8 steps, so the farthest rays start 240 out
  // and six directions make 48 rays.
  const int steps = static_cast<int>(_maxRayingLineDistance / kFanStep);
  engine::RaycastHit hit;
  for (int i = 1; i <= steps; ++i) {
    for (const auto& d : dirs) {
      if (!DownRay(_rayOrigin + d * (kFanStep * static_cast<float>(i)), _terrainRayingDistance, _terrainsLayer, &hit) ||
          !hit.collider) {
        continue;
      }
      auto* tile = TileOf(&hit.collider->gameObject());
      if (tile && std::find(seen.begin(), seen.end(), tile) == seen.end()) seen.push_back(tile);
    }
  }
  return seen;
}

void TerrainTilesOccluder::ApplyTilesVisibility(const std::vector<engine::GameObject*>& seen) {
  const engine::Vec3 me = transform().position();
  const float half = _terrainTileSize / 2;
  if (auto* current = _currentTile.get()) current->SetLayer(_terrainLayer);
  for (const auto& ref : _terrainTiles) {
    auto* tile = ref.get();
    if (!tile) continue;
    const engine::Vec3 p = tile->transform().position();
    // A tile's position is taken as its low x and z corner: at x 500 with size 250 the centre is
    // at 625.
    const engine::Vec3 c{p.x + half, me.y + p.y, p.z + half};
    // This test comes first, so it can hide even the current tile, which was put on the drawn
    // layer above. Within the limit that tile stays drawn without being hit by the fan.
    if (glm::distance(me, c) > _maxDistanceToTileCenter) {
      tile->SetLayer(_fpvCameraIgnore);
    } else if (tile != _currentTile.get()) {
      const bool inSight = std::find(seen.begin(), seen.end(), tile) != seen.end();
      tile->SetLayer(inSight ? _terrainLayer : _fpvCameraIgnore);
    }
  }
}

void TerrainTilesOccluder::DumpState(nlohmann::json& out) const {
  int drawn = 0;
  for (const auto& t : _terrainTiles) drawn += t && t->layer() == _terrainLayer;
  out["drawnTiles"] = drawn;
}

void TerrainTilesOccluder::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _terrainTiles);
  SCENE_NEED(r, _terrainRaycastingOriginTR);
}

}  // namespace frostrail
