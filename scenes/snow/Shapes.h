#pragma once
// What the snow scene's parts share: the colours of the world, simple meshes,
// and one-line helpers to make an object, a collider, a body or a sound.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "scenes/SnowScene.h"

namespace engine {
class AudioSource;
class BoxCollider;
class MeshRenderer;
}

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quat;
using engine::Scene;
using engine::Transform;
using engine::Vec4;

// A house's floor lies this far over the ground under it.
inline constexpr float kFloorAboveGround = 0.06f;

// The glow of an item the player hovers.
inline const engine::Vec3 kItemGlow{0.6f, 0.5f, 0.2f};

struct Palette {
  std::shared_ptr<Material> snow = Material::Create({0.93f, 0.95f, 1.0f, 1}, "Snow");
  std::shared_ptr<Material> wood = Material::Create({0.55f, 0.36f, 0.2f, 1}, "Wood");
  std::shared_ptr<Material> woodDark = Material::Create({0.36f, 0.22f, 0.12f, 1}, "WoodDark");
  std::shared_ptr<Material> roof = Material::Create({0.45f, 0.12f, 0.1f, 1}, "Roof");
  std::shared_ptr<Material> roofSnow = Material::Create({0.97f, 0.98f, 1.0f, 1}, "RoofSnow");
  std::shared_ptr<Material> steel = Material::Create({0.42f, 0.43f, 0.46f, 1}, "Steel");
  std::shared_ptr<Material> sleeper = Material::Create({0.3f, 0.2f, 0.13f, 1}, "Sleeper");
  std::shared_ptr<Material> pine = Material::Create({0.09f, 0.22f, 0.14f, 1}, "Pine");
  std::shared_ptr<Material> stone = Material::Create({0.5f, 0.5f, 0.52f, 1}, "Stone");
  std::shared_ptr<Material> stoneDark = Material::Create({0.36f, 0.36f, 0.39f, 1}, "StoneDark");
  std::shared_ptr<Material> loco = Material::Create({0.12f, 0.12f, 0.14f, 1}, "Locomotive");
  std::shared_ptr<Material> locoTrim = Material::Create({0.62f, 0.1f, 0.08f, 1}, "LocomotiveTrim");
  std::shared_ptr<Material> monsterBlue = Material::Create({0.18f, 0.25f, 0.55f, 1}, "MonsterV4Blue");
  std::shared_ptr<Material> monsterRed = Material::Create({0.6f, 0.08f, 0.08f, 1}, "MonsterV4Red");
  std::shared_ptr<Material> monsterDark = Material::Create({0.1f, 0.08f, 0.1f, 1}, "MonsterLegs");
  std::shared_ptr<Material> cloth = Material::Create({0.3f, 0.38f, 0.5f, 1}, "Cloth");
  std::shared_ptr<Material> skin = Material::Create({0.9f, 0.72f, 0.6f, 1}, "Skin");
  std::shared_ptr<Material> marker = Material::Create({1.0f, 0.75f, 0.1f, 1}, "Marker");
  std::shared_ptr<Material> fire = Material::Create({1.0f, 0.45f, 0.05f, 1}, "Fire");
  // Colours carried by the mesh itself (whole houses).
  std::shared_ptr<Material> painted = Material::Create({1, 1, 1, 1}, "VertexColours");
  // Houses: painted doors and white trim stand out from the wooden walls.
  std::shared_ptr<Material> door = Material::Create({0.58f, 0.13f, 0.1f, 1}, "DoorPaint");
  std::shared_ptr<Material> trim = Material::Create({0.9f, 0.87f, 0.78f, 1}, "Trim");
  std::shared_ptr<Material> glass = Material::Create({0.2f, 0.26f, 0.33f, 1}, "WindowGlass");
  std::shared_ptr<Material> windowLit = Material::Create({1.0f, 0.8f, 0.45f, 1}, "WindowLit");
  std::shared_ptr<Material> floorPlanks = Material::Create({0.42f, 0.28f, 0.17f, 1}, "FloorPlanks");
  std::shared_ptr<Material> floorConcrete = Material::Create({0.46f, 0.46f, 0.47f, 1}, "FloorConcrete");
  Palette() {
    marker->unlit = true;
    marker->overlay = true;  // seen over walls and roofs, from wherever the player stands
    fire->unlit = true;
    windowLit->unlit = true;
    fire->emissionColor = {1, 0.4f, 0.05f};
  }
  // Items get their own material: the hover highlight lights one item only.
  std::shared_ptr<Material> Own(const Vec4& color, const std::string& name) {
    auto m = Material::Create(color, name);
    m->emissionColor = kItemGlow;
    return m;
  }
};

Quat Yaw(float degrees);
// An object at a world position and heading.
GameObject* Make(Scene& scene, const std::string& name, Transform* parent, const Vec3& worldPos, float yaw = 0,
                 int layer = layers::kDefault);
GameObject* MakeLocal(Scene& scene, const std::string& name, Transform* parent, const Vec3& localPos, int layer);

engine::Mat4 Pose(const Vec3& position, const Quat& rotation = engine::kQuatIdentity, const Vec3& scale = Vec3(1));
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 8);
std::shared_ptr<Mesh> BoxAt(const Vec3& size, const Vec3& center);
engine::MeshRenderer* AddRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

engine::BoxCollider* AddBoxCollider(GameObject* go, const Vec3& size, const Vec3& center, bool trigger = false);
// Makes a destructible object's pieces now (hidden until it breaks), each
// drawn as a block of its size in `material`, so what falls is seen.
void ShowFragments(GameObject* go, std::shared_ptr<Material> material);

// Cut out of the navigation mesh.
void MarkObstacle(GameObject* go);
void AddKinematicBody(GameObject* go);
// A 3D sound source at the object playing a clip of the game's sound bank.
engine::AudioSource* AddSound(GameObject* go, const char* clip, bool loop = false, float minDistance = 3.0f);

}  // namespace scenes
