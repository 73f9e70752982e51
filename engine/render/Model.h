#pragma once
// Models made in a modelling tool, read from glTF 2.0 files (.glb or .gltf):
// a tree of named nodes, each with its triangles. Instantiating a model makes
// an object per node, so the parts a game moves (levers, wheels, legs) are
// objects it finds by name and turns like any other.
//
// Colours are flat: each material's base colour (times the vertex colours, if
// any) is baked into the vertex colours, and a node's triangles of one look
// (lit or glowing, opaque or blended, one- or two-sided) become one mesh drawn
// with one white material, so a node costs one draw. A material whose extras
// say "slot": 1 keeps a mesh of its own and its colour on the material, so a
// scene can swap it (a body colour the game changes). A material with an
// emissive colour glows: drawn unlit in that colour.
//
// Axes: glTF is right-handed (+Y up, +Z the model's front, +X its left); the
// engine's world is left-handed (+X right). X is mirrored on load and the
// winding turned with it, so the front stays the front and the left the left.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class MeshRenderer;
class Scene;
class Transform;

struct ModelMaterial {
  std::string name;
  Vec4 color{1, 1, 1, 1};
  Vec3 emission{0, 0, 0};
  bool slot = false;
  bool doubleSided = false;
  BlendMode blend = BlendMode::Opaque;
  bool glows() const { return emission.x > 0 || emission.y > 0 || emission.z > 0; }
};

// One mesh of a node with the material it is drawn with: a slot's own, or the
// white material of its look.
struct ModelPart {
  std::shared_ptr<Mesh> mesh;
  int slot = -1;  // index into materials() for a slot; -1: baked colours
  std::shared_ptr<Material> material;  // the model's own; shared by its instances
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 position{0, 0, 0};
  Quat rotation = kQuatIdentity;
  Vec3 scale{1, 1, 1};
  std::vector<ModelPart> parts;
};

class Model {
 public:
  // Null with `error` set when the file is missing, not glTF, or asks for
  // data beyond its buffers.
  static std::shared_ptr<const Model> Load(const std::filesystem::path& file, std::string* error = nullptr);
  // `bytes` hold a .glb or the text of a .gltf (its buffers as data URIs).
  static std::shared_ptr<const Model> FromMemory(const std::vector<unsigned char>& bytes, std::string name,
                                                 std::string* error = nullptr);
  // Load, once per process and file: every scene built after the first
  // shares the meshes (and the renderer's uploads of them).
  static std::shared_ptr<const Model> Cached(const std::filesystem::path& file, std::string* error = nullptr);

  const std::string& name() const { return _name; }
  const std::vector<ModelNode>& nodes() const { return _nodes; }
  const std::vector<int>& roots() const { return _roots; }
  const std::vector<ModelMaterial>& materials() const { return _materials; }
  // -1 when absent.
  int FindNode(std::string_view name) const;
  std::size_t triangleCount() const;

 private:
  friend struct ModelReader;
  std::string _name;
  std::vector<ModelNode> _nodes;
  std::vector<int> _roots;
  std::vector<ModelMaterial> _materials;
};

struct ModelInstanceOptions {
  int layer = 0;
  // The material a slot is drawn with; null (or no function): the model's own.
  std::function<std::shared_ptr<Material>(const ModelMaterial&)> slotMaterial;
  // Copies of the model's materials for this instance alone, so switching one
  // (an item's highlight) lights this instance only.
  bool ownMaterials = false;
};

// Makes the objects of `node` and its subtree under `parent` (the node's own
// transform kept as its local one), or of every root when `node` is empty,
// under one object named after the model. Null when the node is absent.
GameObject* InstantiateModel(Scene& scene, const Model& model, Transform* parent,
                             const ModelInstanceOptions& options = {}, std::string_view node = {});

// The first object of that name at any depth below `root` (root included).
GameObject* FindInModel(GameObject* root, std::string_view name);
// Every mesh renderer of `root` and below, in creation order.
std::vector<MeshRenderer*> ModelRenderers(GameObject* root);

}  // namespace engine
