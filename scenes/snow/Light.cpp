// The scene's light: a low winter sun with its shadows, lamps where the sun
// does not reach (the cab, inside the houses, the story's start light, the
// burning house) and snow falling all around the player's view.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Lighting.h"
#include "engine/render/Particles.h"

namespace scenes {

namespace {

engine::PointLight* Lamp(GameObject* go, const Vec3& color, float intensity, float range) {
  auto* lamp = go->AddComponent<engine::PointLight>();
  lamp->color = color;
  lamp->intensity = intensity;
  lamp->range = range;
  return lamp;
}

constexpr Vec3 kLampWarm{1.0f, 0.88f, 0.7f};

}  // namespace

void SnowAssembly::BuildLight() {
  GameObject* sun = _scene.CreateObject("Sun");
  // From the south-west, 37 degrees up: long shadows that still show what casts them.
  sun->transform().SetRotation(engine::LookRotation(glm::normalize(Vec3(-0.45f, -0.6f, 0.65f))));
  sun->AddComponent<engine::SunLight>();

  // A lit bulb under each lamp, so the light has a source the player sees.
  auto bulbMat = Material::Create({1.0f, 0.96f, 0.86f, 1}, "LampBulb");
  bulbMat->unlit = true;
  auto lampAt = [&](Transform* parent, const std::string& name, const Vec3& local, float range, float intensity) {
    GameObject* go = MakeLocal(_scene, name, parent, local, layers::kDefault);
    AddRenderer(go, BoxAt({0.22f, 0.12f, 0.22f}, Vec3(0)), bulbMat);
    return Lamp(go, kLampWarm, intensity, range);
  };

  // The cab: its controls lit from under the roof (5.55 m), in front of the
  // driver and above his eyes.
  if (_train) lampAt(&_train->transform(), "CabLamp", {0.1f, 5.45f, 0.6f}, 4.2f, 1.4f);

  // Inside each house, lamps under the roof along its length.
  for (const House& house : _map.houses) {
    GameObject* go = _scene.Find("Buildings/" + house.name);
    if (!go) continue;
    const Vec3& size = house.size;
    const int count = std::max(1, static_cast<int>(std::round(size.z / 16.0f)));
    const float range = std::clamp(std::max(size.x, std::min(size.z, 16.0f)) * 0.85f, 5.0f, 16.0f);
    for (int i = 0; i < count; ++i) {
      const float z = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) * size.z - size.z * 0.5f;
      lampAt(&go->transform(), "Lamp" + std::to_string(i), {0, size.y - 0.6f, z}, range, 0.45f);
    }
  }

  // The story's light at the start, and the fire of Tobiah's house.
  if (GameObject* start = _scene.Find("Props/GameStartTempLight")) Lamp(start, kLampWarm, 1.0f, 9.0f);
  if (GameObject* fire = _scene.Find("Props/TobiahHouseFire")) Lamp(fire, {1.0f, 0.55f, 0.2f}, 1.8f, 18.0f);

  // Falling snow, around wherever the view is, and never under a roof.
  GameObject* snow = _scene.CreateObject("Snowfall");
  auto* flakes = snow->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Snow);
  for (const House& house : _map.houses) {
    GameObject* go = _scene.Find("Buildings/" + house.name);
    if (!go) continue;
    const Vec3& size = house.size;
    const float ridge = size.y + std::tan(28.0f * engine::kDeg2Rad) * (size.x * 0.5f + 0.5f);
    flakes->shelters.push_back({go, {0, ridge * 0.5f, 0}, {size.x + 0.8f, ridge, size.z + 1.0f}});
  }
  if (_train) flakes->shelters.push_back({_train, {0, 3.3f, 0}, {3.0f, 2.7f, 3.9f}});
}

}  // namespace scenes
