// The steam train: body colliders, the locomotive on its first route, the
// points and detectors riding with it, cab controls and camera shots.
#include "scenes/snow/SnowAssembly.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Camera.h"

namespace scenes {

void SnowAssembly::BuildTrain() {
  const TrainStart* fresh = _map.StartForCheckpoint(1);
  const Route* route = _map.FindRoute(fresh ? fresh->route : _map.rails.routes.front().name);
  float dist = fresh ? fresh->distance : 0;
  Vec3 at = route->PointAt(dist), dir = route->TangentAt(dist);
  _train = Make(_scene, names::kSteamTrain, nullptr, at, std::atan2(dir.x, dir.z) * engine::kRad2Deg,
               layers::kSteamTrain);
  _train->SetTag(tags::kSteamTrain);
  AddKinematicBody(_train);
  // Chassis, boiler and cab, tender-wagon with the gun platform.
  AddBoxCollider(_train, {2.8f, 1.2f, 24.0f}, {0, 1.0f, -1.5f});
  AddBoxCollider(_train, {2.2f, 2.2f, 8.0f}, {0, 2.7f, 6.0f});
  AddBoxCollider(_train, {2.9f, 0.2f, 3.8f}, {0, 1.95f, 0.0f});  // cab floor
  auto* loco = _train->AddComponent<engine::Locomotive>();
  loco->routes.emplace_back(_splines[route->name]);
  loco->SetCustomStart(0, dist);
  auto body = std::make_shared<Mesh>(), trim = std::make_shared<Mesh>();
  Quat alongZ = engine::QuatFromEuler({90, 0, 0});
  body->Append(*Mesh::Box({2.4f, 0.9f, 24.0f}), Pose({0, 0.95f, -1.5f}));
  body->Append(*Mesh::Cylinder(1.1f, 8.4f, 12), Pose({0, 2.7f, 6.0f}, alongZ));
  body->Append(*Mesh::Cylinder(0.35f, 1.6f, 8), Pose({0, 4.3f, 8.8f}));  // chimney
  body->Append(*Mesh::Box({3.0f, 0.25f, 3.8f}), Pose({0, 4.6f, 0}));      // cab roof
  for (float x : {-1.4f, 1.4f}) {
    body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, 1.8f}));
    body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, -1.8f}));
  }
  body->Append(*Mesh::Box({2.8f, 1.3f, 0.15f}), Pose({0, 2.6f, 1.85f}));   // cab front
  body->Append(*Mesh::Box({2.8f, 0.5f, 9.5f}), Pose({0, 2.1f, -7.5f}));    // wagon bed
  body->Append(*Mesh::Cylinder(0.9f, 1.0f, 10), Pose({0, 2.85f, -7.5f}));  // gun ring
  for (float z : {-11.5f, -8.0f, -4.0f, 2.5f, 5.5f, 8.5f}) {
    for (float x : {-1.1f, 1.1f}) trim->Append(*Mesh::Cylinder(0.55f, 0.2f, 10), Pose({x, 0.55f, z}, engine::QuatFromEuler({0, 0, 90})));
  }
  trim->Append(*Mesh::Box({2.5f, 0.3f, 0.3f}), Pose({0, 1.3f, 10.4f}));  // buffer beam
  AddRenderer(_train, body, _palette.loco);
  GameObject* wheels = MakeLocal(_scene, "Wheels", &_train->transform(), Vec3(0), layers::kSteamTrain);
  AddRenderer(wheels, trim, _palette.locoTrim);
  // Points the train's and the story's components use, riding with the train.
  for (const auto& [name, local] : _map.train.points) {
    MakeLocal(_scene, name, &_train->transform(), local, layers::kSteamTrain);
  }
  for (const LocalPoints::Box& b : _map.train.boxes) {
    GameObject* d = MakeLocal(_scene, b.name, &_train->transform(), b.center, layers::kIgnoreRaycast);
    AddBoxCollider(d, b.size, Vec3(0), true);
  }
  // Cab controls and spots are interactable: the ray finds them on their layer.
  for (const char* n : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase", "WeaponRack",
                        "GunPlatformSpot", "GetInSpotLeft", "GetInSpotRight"}) {
    Transform* t = _train->transform().Find(n);
    if (!t) continue;
    t->gameObject().SetLayer(layers::kInteractable);
    t->gameObject().SetTag(tags::kInteractable);
    AddBoxCollider(&t->gameObject(), {0.5f, 0.6f, 0.5f}, Vec3(0));
    GameObject* model = MakeLocal(_scene, "Model", t, Vec3(0), layers::kInteractable);
    AddRenderer(model, Mesh::Box({0.25f, 0.45f, 0.25f}), _palette.Own({0.75f, 0.6f, 0.2f, 1}, std::string(n) + "Mat"));
  }
  for (const char* cam : {"GunPlatformCam", "TutoStepNineCam", "WendelEndingCam"}) {
    if (Transform* t = _train->transform().Find(cam)) {
      t->gameObject().AddComponent<engine::CameraShot>();
      t->gameObject().SetActive(false);
    }
  }
}

}  // namespace scenes
