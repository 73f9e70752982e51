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
  // The bridge cut-scene: the monster is put on the deck and driven across.
  // It comes over the middle of the pillars when they are brought down (about
  // 3 s, 22 m at its 7.5 m/s after it sets off) and is still over the ravine
  // when it vanishes 1.5 s later.
  const BridgeDesc& b = _map.bridge;
  Vec3 dir = glm::normalize(b.b - b.a);
  Vec3 middle = (b.a + b.b) * 0.5f;
  if (!b.pillarTops.empty()) middle = (b.pillarTops.front() + b.pillarTops.back()) * 0.5f;
  const Route* route = _map.FindRoute(b.route);
  auto onDeck = [&](const Vec3& p) {
    // The rail's point beside `p`, at the deck's top.
    if (!route) return p;
    return route->PointAt(route->Project({p.x, p.z})) - Vec3(0, _map.rails.railHeight, 0);
  };
  const Vec3 near = onDeck(middle - dir * 22.0f), far = onDeck(middle + dir * 40.0f);
  Make(_scene, "BridgeTeleportPoint", group("monster"), near, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
  Make(_scene, "BridgeTargetPoint", group("monster"), far, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
}

}  // namespace scenes
