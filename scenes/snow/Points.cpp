// Named points the story, the guide and the monster go to, grouped by kind,
// with camera shots and objective markers.
#include "scenes/snow/SnowAssembly.h"

#include <cmath>
#include <map>

#include "engine/render/Camera.h"
#include "engine/ui/WorldText.h"

namespace scenes {

void SnowAssembly::BuildPoints() {
  GameObject* root = _scene.CreateObject("Points");
  std::map<std::string, GameObject*> groups;
  auto group = [&](const std::string& kind) {
    static const std::map<std::string, std::string> folder = {
        {"story", "Story"}, {"guide", "Guide"},   {"npc", "Characters"}, {"lookAt", "LookAt"},
        {"item", "Items"},  {"monster", "Monster"}, {"patrol", "Patrol"}, {"hide", "Hide"},
        {"camera", "Cameras"}, {"marker", "Markers"}, {"tutorial", "Tutorial"}};
    auto it = folder.find(kind);
    std::string n = it == folder.end() ? "Other" : it->second;
    if (!groups[n]) groups[n] = MakeLocal(_scene, n, &root->transform(), Vec3(0), layers::kDefault);
    return &groups[n]->transform();
  };
  for (const Place& p : _map.places) {
    GameObject* go = Make(_scene, p.name, group(p.kind), p.position, p.yaw);
    if (p.kind == "camera") {
      go->transform().SetRotation(engine::QuatFromEuler({p.pitch, p.yaw, 0}));
      go->AddComponent<engine::CameraShot>();
      go->SetActive(false);
    }
    if (p.kind == "marker") {
      // The objective marker's canvas stands here; the story shows it.
      GameObject* canvas = MakeLocal(_scene, "DistanceCanvas", &go->transform(), Vec3(0), layers::kDefault);
      AddRenderer(canvas, Cone(0.6f, -1.2f, 4), _palette.marker);
      // The player's distance, over the cone ("27 m").
      GameObject* distance = MakeLocal(_scene, "DistanceText", &canvas->transform(), Vec3(0, 1.9f, 0), layers::kDefault);
      auto* text = distance->AddComponent<engine::WorldText>();
      text->color = _palette.marker->color;
      canvas->SetActive(false);
    }
  }
  // The bridge cut-scene: the monster is put at the far end and driven across.
  const BridgeDesc& b = _map.bridge;
  Vec3 dir = glm::normalize(b.b - b.a);
  Vec3 near = b.a - dir * 14.0f, far = b.b + dir * 14.0f;
  near.y = _map.terrain.GridHeight(near.x, near.z);
  far.y = _map.terrain.GridHeight(far.x, far.z);
  Make(_scene, "BridgeTeleportPoint", group("monster"), near, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
  Make(_scene, "BridgeTargetPoint", group("monster"), far, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
}

}  // namespace scenes
