/*
 * Builds the objects, meshes, renderers, colliders and sounds that the scene's builders ask for.
 * Object helpers create a node under its parent, then place it; the others add a component to a
 * node the caller already has. Nothing is kept here: what a call makes lives on in the scene or in
 * the pointer it returns.
 */
#include "scenes/snow/Shapes.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/destruction/Destructible.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/SoundBank.h"

namespace scenes {

// Degrees about the vertical axis; callers derive headings as atan2(x, z), so 0 faces +Z and a
// direction of (1, 0, 0) gives 90.
Quat Yaw(float degrees) { return engine::QuatFromEuler({0, degrees, 0}); }


GameObject* Make(Scene& scene, const std::string& name, Transform* parent, const Vec3& worldPos, float yaw,
                 int layer) {
  GameObject* go = scene.CreateObject(name, parent);
  // Set in world space after parenting, so a moved or turned parent does not shift the result.
  go->transform().SetPosition(worldPos);
  go->transform().SetRotation(Yaw(yaw));
  go->SetLayer(layer);
  return go;
}

GameObject* MakeLocal(Scene& scene, const std::string& name, Transform* parent, const Vec3& localPos, int layer) {
  GameObject* go = scene.CreateObject(name, parent);
  go->transform().SetLocalPosition(localPos);
  go->SetLayer(layer);
  return go;
}

engine::Mat4 Pose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Applied right to left: scale, then rotate, then move, so the offset is neither scaled nor
  // turned.
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(engine::Mat4(1.0f), scale);
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  Vec3 apex(0, height, 0), c(0, 0, 0);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * engine::kPi * i / segments, a1 = 2 * engine::kPi * (i + 1) / segments;
    Vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    // One side triangle and one base triangle, sharing no vertices, so the recalculated normals
    // stay flat per face. Eight segments give 48 vertices and 48 indices.
    for (const Vec3& v : {p0, apex, p1, c, p0, p1}) {
      m->indices.push_back(static_cast<std::uint32_t>(m->positions.size()));
      m->positions.push_back(v);
    }
  }
  m->RecalculateNormals();
  m->MarkChanged();
  return m;
}

engine::MeshRenderer* AddRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  // Must come before the move below, which empties `mesh`; the mesh may not be null.
  mesh->MarkChanged();
  return go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

std::shared_ptr<Mesh> BoxAt(const Vec3& size, const Vec3& center) {
  auto m = std::make_shared<Mesh>();
  m->Append(*Mesh::Box(size), Pose(center));
  return m;
}

// ---- colliders ------------------------------------------------------------------

engine::BoxCollider* AddBoxCollider(GameObject* go, const Vec3& size, const Vec3& center, bool trigger) {
  auto* collider = go->AddComponent<engine::BoxCollider>(size, center);
  collider->SetTrigger(trigger);
  return collider;
}

void ShowFragments(GameObject* go, std::shared_ptr<Material> material) {
  auto* d = go->GetComponent<engine::Destructible>();
  if (!d) return;
  // The pieces must exist before the loop can dress them.
  d->Prepare();
  for (GameObject* piece : d->fragments()) {
    auto* mark = piece->GetComponent<engine::DestructionFragment>();
    if (!mark) continue;
    AddRenderer(piece, Mesh::Box(mark->size), material);
  }
}

void MarkObstacle(GameObject* go) {
  go->AddComponent<engine::NavMeshObstacle>();
}

void AddKinematicBody(GameObject* go) {
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
}

engine::AudioSource* AddSound(GameObject* go, const char* clip, bool loop, float minDistance) {
  auto* src = go->AddComponent<engine::AudioSource>();
  src->clip = frostrail::SoundBank::Get(clip);
  src->loop = loop;
  src->spatialBlend = 1.0f;
  src->minDistance = minDistance;
  return src;
}

}  // namespace scenes
