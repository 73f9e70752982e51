// Volumes: safe zones, footstep zones and milestone triggers, the first
// area's boundary walls and the walls along the map's edge.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>



namespace scenes {

namespace {

constexpr float kWallThickness = 1.0f;
constexpr float kWallFooting = 2.0f;  // metres into the ground below its lowest point
constexpr float kBoundaryPiece = 4.0f;  // metres of wall per collider
constexpr float kEdgePiece = 16.0f;     // the map's edge is long: fewer, longer pieces

}  // namespace

void SnowAssembly::BuildVolumes() {
  GameObject* root = _scene.CreateObject("Volumes");
  for (const VolumeDesc& v : _map.volumes) {
    GameObject* go = Make(_scene, v.name, &root->transform(), v.center, v.yaw, layers::kIgnoreRaycast);
    if (v.kind == "boundary") {
      // Four walls around the first area: solid for the player, not a trigger.
      go->SetLayer(layers::kDefault);
      const Quat turn = Yaw(v.yaw);
      auto corner = [&](float sx, float sz) {
        Vec3 p = v.center + turn * Vec3(sx * v.size.x * 0.5f, 0, sz * v.size.z * 0.5f);
        return Vec2(p.x, p.z);
      };
      BuildWall(go, "North", corner(-1, 1), corner(1, 1), v.size.y, kBoundaryPiece);
      BuildWall(go, "South", corner(-1, -1), corner(1, -1), v.size.y, kBoundaryPiece);
      BuildWall(go, "East", corner(1, -1), corner(1, 1), v.size.y, kBoundaryPiece);
      BuildWall(go, "West", corner(-1, -1), corner(-1, 1), v.size.y, kBoundaryPiece);
      continue;
    }
    AddBoxCollider(go, v.size, Vec3(0), true);
  }
  BuildMapEdge(root);
}

// The ground ends at the map's bounds: walls along them keep the player on it.
void SnowAssembly::BuildMapEdge(GameObject* root) {
  const Terrain& t = _map.terrain;
  GameObject* edge = MakeLocal(_scene, "MapEdge", &root->transform(), Vec3(0), layers::kDefault);
  const float height = 12.0f;
  BuildWall(edge, "North", {t.minX, t.maxZ}, {t.maxX, t.maxZ}, height, kEdgePiece);
  BuildWall(edge, "South", {t.minX, t.minZ}, {t.maxX, t.minZ}, height, kEdgePiece);
  BuildWall(edge, "East", {t.maxX, t.minZ}, {t.maxX, t.maxZ}, height, kEdgePiece);
  BuildWall(edge, "West", {t.minX, t.minZ}, {t.minX, t.maxZ}, height, kEdgePiece);
}

// A wall from `a` to `b` (x, z) standing `height` above the ground all along:
// each piece reaches from below the lowest ground under it to `height` above
// the highest, so nothing passes beneath it on a slope.
void SnowAssembly::BuildWall(GameObject* parent, const std::string& name, Vec2 a, Vec2 b, float height,
                             float pieceLength) {
  const Terrain& t = _map.terrain;
  Vec2 along = b - a;
  float length = glm::length(along);
  if (length < 1e-3f) return;
  GameObject* wall = Make(_scene, name, &parent->transform(), {a.x, 0, a.y},
                          std::atan2(along.x, along.y) * engine::kRad2Deg, layers::kDefault);
  int pieces = std::max(1, static_cast<int>(std::ceil(length / pieceLength)));
  for (int i = 0; i < pieces; ++i) {
    float s0 = length * i / pieces, s1 = length * (i + 1) / pieces;
    float low = 1e30f, high = -1e30f;
    for (float s = s0; s <= s1 + 1e-3f; s += std::min(1.0f, t.cellSize * 0.5f)) {
      // Both faces of the wall: the ground may fall away across it too.
      for (float side : {-0.5f, 0.5f}) {
        Vec2 p = a + along * (std::min(s, s1) / length) + Vec2(along.y, -along.x) / length * (side * kWallThickness);
        float ground = t.GridHeight(p.x, p.y);
        low = std::min(low, ground);
        high = std::max(high, ground);
      }
    }
    float bottom = low - kWallFooting, top = high + height;
    // Pieces overlap by the thickness, so the joints have no gaps.
    AddBoxCollider(wall, {kWallThickness, top - bottom, s1 - s0 + kWallThickness},
                   {0, (top + bottom) * 0.5f, (s0 + s1) * 0.5f});
  }
}

}  // namespace scenes
