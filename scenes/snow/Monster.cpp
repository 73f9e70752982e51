// The monster train: its agent, the two body variants, its points and its
// contact volume.
#include "scenes/snow/SnowAssembly.h"

#include <string>

#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace scenes {

void SnowAssembly::BuildMonster() {
  const Place* home = _map.FindPlace("MonsterHome");
  GameObject* go = Make(_scene, names::kMonsterTrain, nullptr, home->position, 200, layers::kMonsterTrain);
  go->SetTag(tags::kMonster);
  AddKinematicBody(go);
  auto* agent = go->AddComponent<engine::NavAgent>();
  agent->SetEnabled(_options.buildNavMesh);
  agent->SetMaxSpeed(15);
  agent->SetRotationSpeed(270);
  agent->SetSlowdownTime(0.25f);
  GameObject* dest = Make(_scene, names::kMonsterDestination, nullptr, home->position);
  agent->SetTarget(engine::Ref<GameObject>(dest));
  for (const char* variant : {"SpiderTrainStandard", "SpiderTrainRed"}) {
    bool red = std::string(variant) == "SpiderTrainRed";
    GameObject* v = MakeLocal(_scene, variant, &go->transform(), Vec3(0), layers::kMonsterTrain);
    AddBoxCollider(v, {3.0f, 3.0f, 14.0f}, {0, 4.0f, 0});
    // Body parts 0..2 carry the body colour the remote options change.
    const char* parts[] = {"Boiler", "Cab", "Tender"};
    Vec3 sizes[] = {{2.6f, 2.6f, 7.0f}, {3.0f, 3.2f, 3.0f}, {2.8f, 2.2f, 4.0f}};
    Vec3 centers[] = {{0, 4.0f, 3.0f}, {0, 4.4f, -2.0f}, {0, 3.8f, -5.5f}};
    for (int i = 0; i < 3; ++i) {
      GameObject* p = MakeLocal(_scene, parts[i], &v->transform(), centers[i], layers::kMonsterTrain);
      AddRenderer(p, Mesh::Box(sizes[i]), red ? _palette.monsterRed : _palette.monsterBlue);
    }
    auto legs = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) {
      float side = i % 2 ? 1.0f : -1.0f, z = -5.0f + (i / 2) * 3.2f;
      legs->Append(*Mesh::Box({0.35f, 3.4f, 0.35f}), Pose({side * 2.6f, 3.6f, z}, engine::QuatFromEuler({0, 0, side * 40})));
      legs->Append(*Mesh::Box({0.3f, 3.0f, 0.3f}), Pose({side * 4.2f, 1.4f, z}, engine::QuatFromEuler({0, 0, -side * 15})));
    }
    GameObject* l = MakeLocal(_scene, "Legs", &v->transform(), Vec3(0), layers::kMonsterTrain);
    AddRenderer(l, legs, _palette.monsterDark);
    for (int k = 0; k < 2; ++k) MakeLocal(_scene, "SteamOutlet" + std::to_string(k), &v->transform(), {k ? 0.8f : -0.8f, 6.2f, 4.5f}, layers::kMonsterTrain);
    v->SetActive(!red);
  }
  for (const auto& [name, local] : _map.monster.points) MakeLocal(_scene, name, &go->transform(), local, layers::kMonsterTrain);
  for (const LocalPoints::Box& b : _map.monster.boxes) {
    GameObject* d = MakeLocal(_scene, b.name, &go->transform(), b.center, layers::kMonsterTrain);
    AddBoxCollider(d, b.size, Vec3(0), true);
  }
  if (Transform* cam = go->transform().Find("FrontViewCam")) {
    cam->gameObject().AddComponent<engine::CameraShot>();
    cam->gameObject().SetActive(false);
  }
}

}  // namespace scenes
