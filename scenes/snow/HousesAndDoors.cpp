// Houses: walls closed up to the roof, a floor on the ground inside, framed
// windows, the roof under snow, and the door of each house (single, double,
// sliding, the big hinged train-house door, the shootable one) in a colour
// of its own inside a white frame.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>

#include "engine/destruction/Destructible.h"
#include "game/world/DoorManaging.h"

namespace scenes {

namespace {

// A gable end: the wall's width at the bottom, straight up at the eaves to
// meet the roof's underside, then up to the ridge; `depth` thick along z.
std::shared_ptr<Mesh> Gable(float width, float eaves, float ridge, float depth) {
  const float w = width * 0.5f;
  return Mesh::Extrude({{-w, 0}, {w, 0}, {w, eaves}, {0, ridge}, {-w, eaves}},
                       {Vec3(0, 0, -depth * 0.5f), Vec3(0, 0, depth * 0.5f)});
}

}  // namespace

void SnowAssembly::BuildHouses() {
  GameObject* root = _scene.CreateObject("Buildings");
  for (const House& house : _map.houses) {
    GameObject* go = Make(_scene, house.name, &root->transform(), house.position, house.yaw, layers::kDefault);
    // Only the walls are cut out of the navigation mesh: the guide walks in, and doors open.
    GameObject* shell = MakeLocal(_scene, "Walls", &go->transform(), Vec3(0), layers::kDefault);
    MarkObstacle(shell);
    const Vec3& size = house.size;
    const float wall = 0.3f;  // thickness
    // Walls reach down into the slope, so no gap shows under them.
    const float sink = 3.0f, wallH = size.y + sink, wallY = (size.y - sink) * 0.5f;
    const float doorZ = (house.door.side == "south" ? -1.0f : 1.0f) * (size.z * 0.5f - wall * 0.5f);
    // The door stands on the ground in front of it.
    const Vec3 doorWorld = go->transform().TransformPoint({0, 0, doorZ});
    const float doorBase = std::max(0.0f, _map.terrain.GridHeight(doorWorld.x, doorWorld.z) - house.position.y);
    const float doorTop = doorBase + house.door.height;
    const float sideW = (size.x - house.door.width) * 0.5f;
    struct Piece {
      Vec3 size, center;
    };
    std::vector<Piece> walls = {
        {{wall, wallH, size.z}, {-size.x * 0.5f + wall * 0.5f, wallY, 0}},
        {{wall, wallH, size.z}, {size.x * 0.5f - wall * 0.5f, wallY, 0}},
        {{size.x, wallH, wall}, {0, wallY, -doorZ}},
        {{sideW, wallH, wall}, {-size.x * 0.5f + sideW * 0.5f, wallY, doorZ}},
        {{sideW, wallH, wall}, {size.x * 0.5f - sideW * 0.5f, wallY, doorZ}},
        {{house.door.width, size.y - doorTop, wall}, {0, doorTop + (size.y - doorTop) * 0.5f, doorZ}},
        {{house.door.width, doorBase + sink, wall}, {0, (doorBase - sink) * 0.5f, doorZ}},
    };
    const Piece ceiling{{size.x + 0.8f, 0.3f, size.z + 0.8f}, {0, size.y + 0.15f, 0}};
    for (const Piece& p : walls) {
      if (p.size.y > 0.01f) AddBoxCollider(shell, p.size, p.center);
    }
    AddBoxCollider(shell, ceiling.size, ceiling.center);
    auto wallMesh = std::make_shared<Mesh>();
    for (const Piece& p : walls) {
      if (p.size.y > 0.01f) wallMesh->Append(*Mesh::Box(p.size), Pose(p.center));
    }
    // Both gable ends closed up to the roof.
    const float pitch = 28.0f, tanPitch = std::tan(pitch * engine::kDeg2Rad);
    const float run = size.x * 0.5f + 0.5f, slope = run / std::cos(pitch * engine::kDeg2Rad);
    const float underside = -0.04f;  // the roof's underside above the wall top at the eaves' line, less the pitch
    for (float z : {-1.0f, 1.0f}) {
      wallMesh->Append(*Gable(size.x, tanPitch * 0.5f + underside, tanPitch * run + underside, wall),
                       Pose({0, size.y, z * (size.z * 0.5f - wall * 0.5f)}));
    }
    // The floor lies on the ground inside the walls, however it slopes, so
    // the snow outside never shows through it.
    auto floorMesh = std::make_shared<Mesh>();
    {
      const float ix = size.x * 0.5f - wall, iz = size.z * 0.5f - wall;
      const int nx = std::max(1, static_cast<int>(std::ceil(ix * 2))), nz = std::max(1, static_cast<int>(std::ceil(iz * 2)));
      for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
          const float lx = -ix + 2 * ix * i / nx, lz = -iz + 2 * iz * j / nz;
          const Vec3 w = go->transform().TransformPoint({lx, 0, lz});
          // Over the highest ground of the cell around it: the ground is
          // drawn coarser than it is stood on, and neither may show through.
          float ground = -sink;
          for (float dx : {-0.5f, 0.0f, 0.5f}) {
            for (float dz : {-0.5f, 0.0f, 0.5f}) {
              ground = std::max(ground, _map.terrain.GridHeight(w.x + dx, w.z + dz) - house.position.y);
            }
          }
          floorMesh->positions.push_back({lx, ground + kFloorAboveGround, lz});
        }
      }
      for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
          const auto a = static_cast<std::uint32_t>(j * (nx + 1) + i), b = a + 1, c = a + nx + 1, d = c + 1;
          floorMesh->indices.insert(floorMesh->indices.end(), {a, c, b, b, c, d});
        }
      }
      floorMesh->RecalculateNormals();
    }
    GameObject* floor = MakeLocal(_scene, "Floor", &go->transform(), Vec3(0), layers::kDefault);
    AddRenderer(floor, floorMesh, house.floor == "metal" ? _palette.floorConcrete : _palette.floorPlanks);
    // Windows along the long walls, framed in white; the homes' are lit.
    auto trim = std::make_shared<Mesh>(), glass = std::make_shared<Mesh>();
    const float winH = std::min(1.1f, size.y * 0.28f), winY = std::max(doorBase + 1.0f, size.y * 0.45f);
    const int count = std::max(1, static_cast<int>(size.z / 4.5f));
    for (float sx : {-1.0f, 1.0f}) {
      for (int k = 0; k < count; ++k) {
        const float z = -size.z * 0.5f + size.z * (k + 0.5f) / count;
        const Vec3 at(sx * (size.x * 0.5f - wall * 0.5f), winY, z);
        trim->Append(*Mesh::Box({wall + 0.16f, winH + 0.2f, winH * 0.9f + 0.2f}), Pose(at));
        glass->Append(*Mesh::Box({wall + 0.2f, winH, winH * 0.9f}), Pose(at));
      }
    }
    // The door's frame stands out of the wall on both faces.
    const float fw = 0.18f, w2 = house.door.width * 0.5f;
    for (float sx : {-1.0f, 1.0f}) {
      trim->Append(*Mesh::Box({fw, doorTop - doorBase + fw, wall + 0.16f}),
                   Pose({sx * (w2 + fw * 0.5f), (doorBase + doorTop + fw) * 0.5f, doorZ}));
    }
    trim->Append(*Mesh::Box({house.door.width + 2 * fw, fw, wall + 0.16f}), Pose({0, doorTop + fw * 0.5f, doorZ}));
    const bool lit = house.safeZone && house.name != "BigTrainHouse";  // someone lives there
    // The roof, snow on it, a ridge cap and, on the homes, a chimney.
    auto roofMesh = std::make_shared<Mesh>(), snowMesh = std::make_shared<Mesh>();
    for (float sgn : {-1.0f, 1.0f}) {
      Quat q = engine::QuatFromEuler({0, 0, -sgn * pitch});
      Vec3 c(sgn * run * 0.5f, size.y + tanPitch * run * 0.5f + 0.1f, 0);
      roofMesh->Append(*Mesh::Box({slope, 0.25f, size.z + 1.0f}), Pose(c, q));
      snowMesh->Append(*Mesh::Box({slope - 0.25f, 0.12f, size.z + 0.8f}), Pose(c + q * Vec3(0.05f * sgn, 0.17f, 0), q));
    }
    roofMesh->Append(*Mesh::Box({0.4f, 0.3f, size.z + 1.05f}), Pose({0, size.y + tanPitch * run + 0.1f, 0}));
    if (size.x < 14) {
      const Vec3 chimney(size.x * 0.22f, size.y + tanPitch * (run - size.x * 0.22f) + 0.6f, size.z * 0.2f);
      roofMesh->Append(*Mesh::Box({0.6f, 1.6f, 0.6f}), Pose(chimney));
      snowMesh->Append(*Mesh::Box({0.7f, 0.1f, 0.7f}), Pose(chimney + Vec3(0, 0.85f, 0)));
    }
    // The house is one mesh, each part in its colour: one draw, and one
    // more for its floor, its door and the lit windows of a home.
    auto look = std::make_shared<Mesh>();
    auto paint = [&](const Mesh& part, const std::shared_ptr<Material>& colour) {
      look->Append(part, engine::Mat4(1.0f), &colour->color);
    };
    paint(*wallMesh, _palette.wood);
    paint(*trim, _palette.trim);
    if (!lit) paint(*glass, _palette.glass);
    paint(*roofMesh, _palette.roof);
    paint(*snowMesh, _palette.roofSnow);
    AddRenderer(shell, look, _palette.painted);
    if (lit) AddRenderer(MakeLocal(_scene, "Windows", &go->transform(), Vec3(0), layers::kDefault), glass, _palette.windowLit);
    BuildDoor(go, house, doorZ, doorBase, wall);
    if (house.hiddenAtStart) go->SetActive(false);
  }
}

void SnowAssembly::BuildDoor(GameObject* houseObject, const House& house, float doorZ, float doorBase, float wallThickness) {
  const DoorDesc& desc = house.door;
  float outward = house.door.side == "south" ? -1.0f : 1.0f;
  Vec3 opening(0, doorBase, doorZ + outward * 0.2f);
  Vec3 leafSize(desc.width, desc.height, 0.12f);
  // The collider sits on the door object (the pivot): the interaction ray's hit
  // then carries the door's tag and components.
  auto leaf = [&](GameObject* pivot, const Vec3& local, float width, int layer) {
    GameObject* l = MakeLocal(_scene, "Leaf", &pivot->transform(), local, layer);
    AddBoxCollider(pivot, {width, desc.height, 0.12f}, local + Vec3(0, desc.height * 0.5f, 0));
    AddRenderer(l, BoxAt({width, desc.height, 0.12f}, {0, desc.height * 0.5f, 0}), _palette.door);
    return l;
  };
  if (desc.kind == "shootable") {
    // A heavy door: its pieces, cut from a leaf as thin as the others, fall
    // through the ground's triangles when they land edge first.
    leafSize.z = 0.3f;
    // Clear of the wall's face: its pieces fly out from its middle, the edge
    // ones along the wall, and one started inside the wall would be pushed
    // out through the ground.
    opening.z = doorZ + outward * (wallThickness * 0.5f + leafSize.z * 0.5f + 0.05f);
    GameObject* door = MakeLocal(_scene, desc.name, &houseObject->transform(), opening, layers::kDestructibleByWeapon);
    AddBoxCollider(door, leafSize, {0, desc.height * 0.5f, 0});
    auto* dd = door->AddComponent<engine::Destructible>();
    dd->size = leafSize;
    dd->center = {0, desc.height * 0.5f, 0};
    dd->fragmentCount = 16;
    AddRenderer(door, BoxAt(leafSize, {0, desc.height * 0.5f, 0}), _palette.steel);
    ShowFragments(door, _palette.steel);
    return;
  }
  int layer = layers::kInteractable;
  // Leaves turn inward, away from the player who opens them from outside
  // (the ray reaches 1.5 m, well within an outward leaf's sweep). A positive
  // turn about up swings +x toward -z.
  const float swing = outward * 95.0f;
  if (desc.kind == "double" || desc.kind == "slide") {
    // The ray finds the door by a trigger over the opening; the moving parts
    // are solid but off the ray's layer, so the pair or the panel is always
    // used through the door's own object.
    GameObject* door = MakeLocal(_scene, desc.name, &houseObject->transform(), opening, layer);
    door->SetTag(tags::kInteractable);
    AddBoxCollider(door, leafSize + Vec3(0, 0, 0.3f), {0, desc.height * 0.5f, 0}, true);
    auto* state = door->AddComponent<frostrail::DoorManaging>();
    if (desc.kind == "double") {
      state->isDoubleDoor = true;
      for (float sgn : {-1.0f, 1.0f}) {
        GameObject* pivot = MakeLocal(_scene, sgn < 0 ? "LeftDoor" : "RightDoor", &door->transform(),
                                      {sgn * desc.width * 0.5f, 0, 0}, layers::kDefault);
        leaf(pivot, {-sgn * desc.width * 0.25f, 0, 0}, desc.width * 0.5f, layers::kDefault);
        pivot->AddComponent<frostrail::DoorManaging>();
        (sgn < 0 ? state->leftDoorTR : state->rightDoorTR) = pivot;
      }
      state->leftOpenedRotation = {0, swing, 0};
      state->rightOpenedRotation = {0, -swing, 0};
      state->leftOpenDuration = state->rightOpenDuration = 0.7f;
    } else {
      GameObject* panel = MakeLocal(_scene, "Panel", &door->transform(), Vec3(0, 0, -outward * 0.05f),
                                    layers::kDefault);
      AddBoxCollider(panel, leafSize, {0, desc.height * 0.5f, 0});
      AddRenderer(panel, BoxAt(leafSize, {0, desc.height * 0.5f, 0}), _palette.door);
      state->isTranslationDoor = true;
      state->_translationDoorTargetTR = panel;
      state->translationVector = {desc.width, 0, 0};  // behind the wall beside the opening
    }
    return;
  }
  if (desc.kind == "bigHinged") {
    // The guide opens it by turning it to (0, 20, 0): closed it stands at -70,
    // its leaf across the opening. Hinged at the right edge, it swings in,
    // along the house's side, and leaves the yard before it free on both
    // sides (the tutorial sets the player down west of the opening).
    GameObject* pivot = MakeLocal(_scene, desc.name, &houseObject->transform(), opening + Vec3(desc.width * 0.5f, 0, 0),
                                  layers::kDefault);
    pivot->transform().SetLocalEulerAngles({0, -70, 0});
    GameObject* arm = MakeLocal(_scene, "Arm", &pivot->transform(), Vec3(0), layers::kDefault);
    arm->transform().SetLocalEulerAngles({0, 250, 0});
    leaf(arm, {desc.width * 0.5f, 0, 0}, desc.width, layers::kDefault);
    return;
  }
  // Hinged at the left edge of the opening.
  GameObject* pivot = MakeLocal(_scene, desc.name, &houseObject->transform(), opening + Vec3(-desc.width * 0.5f, 0, 0), layer);
  pivot->SetTag(tags::kInteractable);
  leaf(pivot, {desc.width * 0.5f, 0, 0}, desc.width, layer);
  auto* state = pivot->AddComponent<frostrail::DoorManaging>();
  state->_simpleDoorTargetTR = pivot;
  state->openedRotation = {0, swing, 0};
}


}  // namespace scenes
