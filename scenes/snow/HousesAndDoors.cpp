// Houses: walls, foundation, roof, and the door of each house (single,
// double, sliding, the big hinged train-house door, the shootable one).
#include "scenes/snow/SnowAssembly.h"

#include <cmath>

#include "engine/destruction/Destructible.h"
#include "game/world/DoorManaging.h"

namespace scenes {

void SnowAssembly::BuildHouses() {
  GameObject* root = _scene.CreateObject("Buildings");
  for (const House& house : _map.houses) {
    GameObject* go = Make(_scene, house.name, &root->transform(), house.position, house.yaw, layers::kDefault);
    // Only the walls are cut out of the navigation mesh: the guide walks in, and doors open.
    GameObject* shell = MakeLocal(_scene, "Walls", &go->transform(), Vec3(0), layers::kDefault);
    MarkObstacle(shell);
    const Vec3& size = house.size;
    float wall = 0.3f;  // thickness
    float doorZ = (house.door.side == "south" ? -1.0f : 1.0f) * (size.z * 0.5f - wall * 0.5f);
    float sideW = (size.x - house.door.width) * 0.5f;
    struct Piece {
      Vec3 size, center;
    };
    std::vector<Piece> walls = {
        {{wall, size.y, size.z}, {-size.x * 0.5f + wall * 0.5f, size.y * 0.5f, 0}},
        {{wall, size.y, size.z}, {size.x * 0.5f - wall * 0.5f, size.y * 0.5f, 0}},
        {{size.x, size.y, wall}, {0, size.y * 0.5f, -doorZ}},
        {{sideW, size.y, wall}, {-size.x * 0.5f + sideW * 0.5f, size.y * 0.5f, doorZ}},
        {{sideW, size.y, wall}, {size.x * 0.5f - sideW * 0.5f, size.y * 0.5f, doorZ}},
        {{house.door.width, size.y - house.door.height, wall}, {0, house.door.height + (size.y - house.door.height) * 0.5f, doorZ}},
    };
    // Foundation down into the slope, floor, roof.
    std::vector<Piece> solid = {{{size.x, 2.0f, size.z}, {0, -1.0f, 0}}, {{size.x + 0.8f, 0.3f, size.z + 0.8f}, {0, size.y + 0.15f, 0}}};
    for (const Piece& p : walls) AddBoxCollider(shell, p.size, p.center);
    AddBoxCollider(shell, solid[1].size, solid[1].center);
    AddBoxCollider(go, solid[0].size, solid[0].center);
    auto wallMesh = std::make_shared<Mesh>();
    for (const Piece& p : walls) wallMesh->Append(*Mesh::Box(p.size), Pose(p.center));
    wallMesh->Append(*Mesh::Box(solid[0].size), Pose(solid[0].center));
    AddRenderer(shell, wallMesh, _palette.wood);
    auto roofMesh = std::make_shared<Mesh>();
    float pitch = 28.0f, run = size.x * 0.5f + 0.5f, slope = run / std::cos(pitch * engine::kDeg2Rad);
    for (float sgn : {-1.0f, 1.0f}) {
      Quat q = engine::QuatFromEuler({0, 0, -sgn * pitch});
      Vec3 c(sgn * run * 0.5f, size.y + std::tan(pitch * engine::kDeg2Rad) * run * 0.5f + 0.1f, 0);
      roofMesh->Append(*Mesh::Box({slope, 0.25f, size.z + 1.0f}), Pose(c, q));
    }
    GameObject* roof = MakeLocal(_scene, "Roof", &go->transform(), Vec3(0), layers::kDefault);
    AddRenderer(roof, roofMesh, house.name == "BigTrainHouse" ? _palette.roofSnow : _palette.roof);
    BuildDoor(go, house, doorZ);
    if (house.hiddenAtStart) go->SetActive(false);
  }
}

void SnowAssembly::BuildDoor(GameObject* houseObject, const House& house, float doorZ) {
  const DoorDesc& desc = house.door;
  float outward = house.door.side == "south" ? -1.0f : 1.0f;
  Vec3 opening(0, 0, doorZ + outward * 0.2f);
  Vec3 leafSize(desc.width, desc.height, 0.12f);
  // The collider sits on the door object (the pivot): the interaction ray's hit
  // then carries the door's tag and components.
  auto leaf = [&](GameObject* pivot, const Vec3& local, float width, int layer) {
    GameObject* l = MakeLocal(_scene, "Leaf", &pivot->transform(), local, layer);
    AddBoxCollider(pivot, {width, desc.height, 0.12f}, local + Vec3(0, desc.height * 0.5f, 0));
    AddRenderer(l, BoxAt({width, desc.height, 0.12f}, {0, desc.height * 0.5f, 0}), _palette.woodDark);
    return l;
  };
  if (desc.kind == "shootable") {
    GameObject* door = MakeLocal(_scene, desc.name, &houseObject->transform(), opening, layers::kDestructibleByWeapon);
    AddBoxCollider(door, leafSize, {0, desc.height * 0.5f, 0});
    auto* dd = door->AddComponent<engine::Destructible>();
    dd->size = leafSize;
    dd->center = {0, desc.height * 0.5f, 0};
    dd->fragmentCount = 16;
    AddRenderer(door, BoxAt(leafSize, {0, desc.height * 0.5f, 0}), _palette.steel);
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
      AddRenderer(panel, BoxAt(leafSize, {0, desc.height * 0.5f, 0}), _palette.woodDark);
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
