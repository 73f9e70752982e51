#pragma once
// Draws a mesh with a material at its object's transform, on its object's
// layer (cameras skip layers outside their culling mask).
#include <limits>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
 public:
  MeshRenderer() { MarkWithoutFrameHandlers(); }
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), material(std::move(material)) {
    MarkWithoutFrameHandlers();
  }
  RenderKind renderKind() const override { return RenderKind::MeshRenderer; }

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;  // shared; none draws in plain grey
  // Drawn with a rim and a tint, so the player sees what they can use.
  bool highlighted = false;
  // Whether it darkens what lies behind it from the sun (the ground itself does not).
  bool castShadows = true;
  // Past this distance from the eye, metres, it is not drawn (nor the parts of
  // a big mesh that lie past it): small detail that far would be a pixel or
  // less. The fog's end culls everything anyway.
  float drawDistance = std::numeric_limits<float>::infinity();

  // The emission keyword of this renderer's (shared) material.
  void SetEmission(bool on);
  bool emissionEnabled() const { return material && material->emissionEnabled(); }
  // Gives this renderer a material of its own (a copy), like touching a
  // per-renderer material instead of the shared one.
  Material& OwnMaterial();

  // World-space bounding box of the mesh (empty mesh: the object's position).
  MeshBounds worldBounds() const;
  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
