// The people: Wendel the guide (a path-finding agent), Orrin and Tobiah.
#include "scenes/snow/SnowAssembly.h"

#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"

namespace scenes {

GameObject* SnowAssembly::Figure(const std::string& name, const Vec3& at, float yaw, bool agent) {
  GameObject* go = Make(_scene, name, nullptr, at, yaw, layers::kDefault);
  auto body = std::make_shared<Mesh>();
  body->Append(*Mesh::Capsule(0.32f, 1.3f, 8), Pose({0, 0.75f, 0}));
  AddRenderer(go, body, _palette.cloth);
  GameObject* head = MakeLocal(_scene, "Head", &go->transform(), {0, 1.62f, 0}, layers::kDefault);
  AddRenderer(head, Mesh::Sphere(0.2f, 6, 8), _palette.skin);
  // Solid: the player bumps into people. Kinematic, so the collider follows a walking agent.
  AddKinematicBody(go);
  go->AddComponent<engine::CapsuleCollider>(0.35f, 1.8f, Vec3(0, 0.9f, 0));
  if (agent) {
    auto* a = go->AddComponent<engine::NavAgent>();
    // Without the scene's mesh an agent would build a default one on first use.
    a->SetEnabled(_options.buildNavMesh);
    a->SetMaxSpeed(5);
    GameObject* dest = Make(_scene, name + "AIDestination", nullptr, at);
    a->SetTarget(engine::Ref<GameObject>(dest));
  }
  MakeLocal(_scene, "LookAtTarget", &go->transform(), {0, 1.6f, 0}, layers::kDefault);
  GameObject* down = MakeLocal(_scene, "DownIndicator", &go->transform(), {0, 2.6f, 0}, layers::kDefault);
  AddRenderer(down, Cone(0.3f, -0.6f, 4), _palette.marker);
  down->SetActive(false);
  return go;
}

void SnowAssembly::BuildCharacters() {
  // The map check makes sure these places exist.
  const Place* wendel = _map.FindPlace("WendelStart");
  const Place* orrin = _map.FindPlace("OrrinStand");
  const Place* tobiah = _map.FindPlace("TobiahStand");
  Figure(names::kWendel, wendel->position, wendel->yaw, true);
  Figure("Orrin", orrin->position, orrin->yaw, false);
  Figure("Tobiah", tobiah->position, tobiah->yaw, false);
}

}  // namespace scenes
