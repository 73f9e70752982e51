// Volumes: safe zones, footstep zones and milestone triggers, the first
// area's boundary walls and the walls along the map's edge.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>



namespace scenes {

void SnowAssembly::BuildVolumes() {
  GameObject* root = _scene.CreateObject("Volumes");
  for (const VolumeDesc& v : _map.volumes) {
    GameObject* go = Make(_scene, v.name, &root->transform(), v.center, v.yaw, layers::kIgnoreRaycast);
    if (v.kind == "boundary") {
      // Four walls around the first area: solid for the player, not a trigger.
      go->SetLayer(layers::kDefault);
      float t = 1.0f;
      const Vec3& z = v.size;
      AddBoxCollider(go, {z.x, z.y, t}, {0, 0, z.z * 0.5f});
      AddBoxCollider(go, {z.x, z.y, t}, {0, 0, -z.z * 0.5f});
      AddBoxCollider(go, {t, z.y, z.z}, {z.x * 0.5f, 0, 0});
      AddBoxCollider(go, {t, z.y, z.z}, {-z.x * 0.5f, 0, 0});
      continue;
    }
    AddBoxCollider(go, v.size, Vec3(0), true);
  }
}

}  // namespace scenes
