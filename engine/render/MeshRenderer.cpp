/*
 * Switches emission on a renderer's material, can give it a private copy, and turns the mesh's
 * local bounds into a world box.
 */
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void MeshRenderer::SetEmission(bool on) {
  if (!material) {
    Log::Warning("MeshRenderer on ", gameObject().name(), ": no material to switch emission on");
    return;
  }
  material->SetEmission(on);
}

Material& MeshRenderer::OwnMaterial() {
  // Other renderers keep the old material. Calling this again makes another copy.
  material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
  return *material;
}

MeshBounds MeshRenderer::worldBounds() const {
  Mat4 m = transform().localToWorldMatrix();
  // A released mesh has no positions left but kept its bounds, so it goes on to the box below.
  if (!mesh || (mesh->positions.empty() && !mesh->released())) {
    Vec3 p(m[3]);
    return {p, p};
  }
  const MeshBounds& b = mesh->bounds();
  Vec3 c = Vec3(m * Vec4(b.center(), 1));
  Vec3 e = b.extents();
  // Extents of a box under a linear map: sum of absolute columns.
  Vec3 we = glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z;
  return {c - we, c + we};
}

void MeshRenderer::DumpState(nlohmann::json& out) const {
  out["mesh"] = mesh ? mesh->name : "";
  out["highlighted"] = highlighted;
  out["emission"] = emissionEnabled();
}

}  // namespace engine
