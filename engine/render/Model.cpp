/*
 * Turns glTF data into a model of nodes, parts and materials, and builds scene objects from it.
 * Loading from a file or from memory parses the data with tinygltf and passes it to a reader,
 * which takes materials first, then nodes with their meshes, and last checks the hierarchy and
 * collects the roots. Ordinary material colours are baked into vertex colours, so primitives with
 * the same look merge into one mesh, while slot materials keep parts of their own. The first error
 * stops the reading and no model is returned. Instances share the model's meshes and, unless the
 * options say otherwise, its materials.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr int kModeTriangles = 4;

// The look a baked part is drawn with: lit or glowing, blend, sides.
struct Look {
  bool unlit = false;
  bool doubleSided = false;
  BlendMode blend = BlendMode::Opaque;
  // Looks serve as map keys, and primitives with equal keys are merged. A field added to the look
  // must be added here too, or parts that differ in it would end up in one mesh.
  auto key() const { return std::tuple(unlit, doubleSided, static_cast<int>(blend)); }
  bool operator<(const Look& o) const { return key() < o.key(); }
};

// A glowing material is drawn unlit even without the extension.
Look LookOf(const ModelMaterial& m, bool unlitExtension) {
  return {m.glows() || unlitExtension, m.doubleSided, m.blend};
}

std::string LookName(const Look& l) {
  std::string s = l.unlit ? "Glow" : "Lit";
  if (l.blend == BlendMode::Transparent) s += "Blend";
  if (l.doubleSided) s += "TwoSided";
  return s;
}

// The mirror between glTF's right-handed axes and the engine's left-handed ones.
Vec3 Mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps the x part of a rotation and reverses the other two. A quarter turn about Y
// that took +Z to +X then takes +Z to -X, matching the mirrored positions.
Quat Mirror(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }

}  // namespace

// Reads one parsed file into one model; it holds references to both, so they must outlive it. The
// unlit flags, the slot materials and the model's own materials are lists in the same order,
// indexed by glTF material.
struct ModelReader {
  const tinygltf::Model& g;
  Model& out;
  std::string error;
  // Per glTF material: its look and whether the unlit extension asks for no light.
  std::vector<bool> unlitExtension;
  // One white material for each look, shared by the baked parts of the whole model.
  std::map<Look, std::shared_ptr<Material>> lookMaterials;
  // Null for materials that are not slots, since their colour goes into the vertices.
  std::vector<std::shared_ptr<Material>> slotMaterials;
  std::map<int, std::vector<ModelPart>> meshParts;  // glTF mesh -> parts, shared by the nodes using it

  // Keeps the first message, which is nearest the cause. Returning false lets callers fail and
  // leave in one statement.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Reads `components` floats per element of an accessor, converting
  // (normalised) integers; false when it reaches past its buffer.
  bool ReadFloats(int index, int components, std::vector<float>& values) {
    if (index < 0 || index >= static_cast<int>(g.accessors.size())) return Fail("an accessor index is out of range");
    const tinygltf::Accessor& a = g.accessors[index];
    if (a.sparse.isSparse) return Fail("sparse accessors are not read");
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // More components than asked for are accepted: a four-component accessor read as three drops
    // the fourth, and the stride still steps over it.
    if (have < components || size <= 0) return Fail("an accessor has the wrong type");
    values.assign(a.count * static_cast<std::size_t>(components), 0.0f);
    if (a.bufferView < 0) return true;  // all zeros, as the format says
    if (a.bufferView >= static_cast<int>(g.bufferViews.size())) return Fail("a buffer view index is out of range");
    const tinygltf::BufferView& v = g.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(g.buffers.size())) return Fail("a buffer index is out of range");
    const std::vector<unsigned char>& data = g.buffers[v.buffer].data;
    const std::size_t element = static_cast<std::size_t>(have) * size;
    // A stride of zero means tightly packed elements.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    const std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0) {
      // The last element needs its own bytes but not a full stride. Three positions of 12 bytes,
      // 24 bytes apart, end at 2 * 24 + 12 = 60 bytes after the start. The count is tested first
      // because count - 1 would wrap around at zero.
      const std::size_t last = start + (a.count - 1) * stride + element;
      if (last > data.size() || last > v.byteOffset + v.byteLength) return Fail("an accessor reaches past its buffer");
    }
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* e = data.data() + start + i * stride;
      for (int c = 0; c < components; ++c) {
        const unsigned char* p = e + static_cast<std::size_t>(c) * size;
        float f = 0;
        switch (a.componentType) {
          // Copied bytewise, since the data need not be aligned for a float; the wider integers
          // below do the same.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *p / 255.0f : *p; break;
          case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto s = static_cast<std::int8_t>(*p);
            // Signed bytes reach one step further down than up: -128 / 127 is below -1 and is held
            // at -1.
            f = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t s;
            std::memcpy(&s, p, 2);
            f = a.normalized ? s / 65535.0f : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t s;
            std::memcpy(&s, p, 2);
            f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t s;
            std::memcpy(&s, p, 4);
            f = static_cast<float>(s);
            break;
          }
          default: return Fail("an accessor has an unknown component type");
        }
        values[i * components + c] = f;
      }
    }
    return true;
  }

  bool ReadIndices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
    const tinygltf::Accessor& a = g.accessors[index];
    // ReadFloats would convert signed or float data without complaint, so the type is checked here
    // first.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      return Fail("indices are not unsigned integers");
    }
    // Indices pass through floats, which hold whole numbers exactly up to 16,777,216.
    std::vector<float> raw;
    if (!ReadFloats(index, 1, raw)) return false;
    out.clear();
    out.reserve(raw.size());
    for (float f : raw) {
      // MarkChanged would quietly drop such a triangle; in a file it means broken data, and the
      // load is refused.
      if (f < 0 || f >= static_cast<float>(vertexCount)) return Fail("an index names a vertex that is not there");
      out.push_back(static_cast<std::uint32_t>(f));
    }
    return true;
  }

  void ReadMaterials() {
    for (const tinygltf::Material& m : g.materials) {
      ModelMaterial mm;
      mm.name = m.name;
      const auto& f = m.pbrMetallicRoughness.baseColorFactor;
      // A factor that is absent or of another length leaves the default in place.
      if (f.size() == 4) mm.color = Vec4(f[0], f[1], f[2], f[3]);
      if (m.emissiveFactor.size() == 3) mm.emission = Vec3(m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]);
      mm.doubleSided = m.doubleSided;
      // Only BLEND gives transparency. The format's third mode, MASK, is drawn as opaque.
      mm.blend = m.alphaMode == "BLEND" ? BlendMode::Transparent : BlendMode::Opaque;
      // A material becomes a slot through its extras: a number other than zero or a true boolean,
      // so 1 and true both count, and text does not.
      if (m.extras.IsObject() && m.extras.Has("slot")) {
        const tinygltf::Value& s = m.extras.Get("slot");
        mm.slot = s.IsNumber() ? s.GetNumberAsDouble() != 0 : (s.IsBool() && s.Get<bool>());
      }
      unlitExtension.push_back(m.extensions.count("KHR_materials_unlit") > 0);
      out._materials.push_back(mm);
      // A glowing material shows its emission as its colour and takes only the opacity from the
      // base colour.
      auto mat = Material::Create(mm.glows() ? Vec4(mm.emission, mm.color.w) : mm.color, out._name + "/" + mm.name);
      mat->unlit = LookOf(mm, unlitExtension.back()).unlit;
      mat->doubleSided = mm.doubleSided;
      mat->blend = mm.blend;
      slotMaterials.push_back(mm.slot ? mat : nullptr);
    }
  }

  // The map creates an empty entry on first use, which is then filled. White leaves the baked
  // vertex colours as they are.
  std::shared_ptr<Material> LookMaterial(const Look& look) {
    auto& m = lookMaterials[look];
    if (!m) {
      m = Material::Create({1, 1, 1, 1}, out._name + "/" + LookName(look));
      m->unlit = look.unlit;
      m->doubleSided = look.doubleSided;
      m->blend = look.blend;
    }
    return m;
  }

  // A glTF mesh as parts: one per slot material, one per look of the rest.
  bool ReadMesh(int index, const std::string& nodeName, std::vector<ModelPart>& parts) {
    // Nodes that use the same glTF mesh share its parts, and the parts keep the name of the first
    // node that asked for them.
    if (auto it = meshParts.find(index); it != meshParts.end()) {
      parts = it->second;
      return true;
    }
    const tinygltf::Mesh& gm = g.meshes[index];
    // Ordered maps, so the parts come out in the same order on each load: looks first, then slots
    // by material index.
    std::map<Look, std::shared_ptr<Mesh>> baked;
    std::map<int, std::shared_ptr<Mesh>> slots;
    for (const tinygltf::Primitive& p : gm.primitives) {
      // A mode of -1 means the file gave none, which the format takes as triangles. Other kinds
      // are left out with a warning, and the rest of the mesh still loads.
      if (p.mode != -1 && p.mode != kModeTriangles) {
        Log::Warning("model ", out._name, ": mesh ", gm.name, " has a primitive that is not triangles; skipped");
        continue;
      }
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) continue;
      std::vector<float> positions, normals, colors;
      if (!ReadFloats(pos->second, 3, positions)) return false;
      const std::size_t n = positions.size() / 3;
      if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
        if (!ReadFloats(it->second, 3, normals)) return false;
        if (normals.size() != positions.size()) return Fail("normals and positions differ in count");
      }
      int colorComponents = 0;
      if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
        // The accessor's type is needed before ReadFloats gets to check the index, so the check is
        // made here as well.
        if (it->second < 0 || it->second >= static_cast<int>(g.accessors.size())) return Fail("an accessor index is out of range");
        colorComponents = g.accessors[it->second].type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
        if (!ReadFloats(it->second, colorComponents, colors)) return false;
        if (colors.size() != n * colorComponents) return Fail("colours and positions differ in count");
      }
      std::vector<std::uint32_t> indices;
      if (p.indices >= 0) {
        if (!ReadIndices(p.indices, n, indices)) return false;
      } else {
        // Without indices the vertices themselves form the triangles, three at a time.
        for (std::uint32_t i = 0; i < n; ++i) indices.push_back(i);
      }
      if (p.material >= static_cast<int>(out._materials.size())) return Fail("a material index is out of range");
      // Stands in for primitives that name no material, which the lookups below must not index
      // with -1.
      const ModelMaterial fallback;
      const ModelMaterial& mat = p.material >= 0 ? out._materials[p.material] : fallback;
      const bool slot = p.material >= 0 && mat.slot;
      // A reference to the map entry, so primitives with the same look or slot append to one mesh.
      std::shared_ptr<Mesh>& into = slot ? slots[p.material] : baked[LookOf(mat, p.material >= 0 && unlitExtension[p.material])];
      if (!into) {
        into = std::make_shared<Mesh>();
        into->name = slot ? nodeName + "/" + mat.name : nodeName;
      }
      // A slot part stays white here because its material carries the colour; a material put in
      // its place then shows its own colour and not a mixture.
      const Vec4 tint = slot ? Vec4(1) : (mat.glows() ? Vec4(mat.emission, mat.color.w) : mat.color);
      // Indices in the file count from the primitive's first vertex, so they are moved past what
      // earlier primitives added.
      const auto base = static_cast<std::uint32_t>(into->positions.size());
      for (std::size_t i = 0; i < n; ++i) {
        into->positions.push_back(Mirror(Vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2])));
        if (!normals.empty()) into->normals.push_back(Mirror(Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2])));
        Vec4 c(1);
        if (colorComponents) {
          c = Vec4(colors[i * colorComponents], colors[i * colorComponents + 1], colors[i * colorComponents + 2],
                   colorComponents == 4 ? colors[i * 4 + 3] : 1.0f);
        }
        // Pushed for every vertex, coloured or not, so colours keep the same count as positions
        // after merging.
        into->colors.push_back(c * tint);
      }
      // Mirrored, a triangle keeps its front only with its winding turned.
      for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // With base 4, the triangle (0,1,2) is stored as (4,6,5).
        into->indices.insert(into->indices.end(), {base + indices[t], base + indices[t + 2], base + indices[t + 1]});
      }
      if (normals.empty()) into->normals.clear();  // one primitive without: all worked out from the faces
    }
    parts.clear();
    // A slot of -1 marks a baked part. The rest carry their glTF material index, by which
    // MaterialOf later looks up the model's material.
    for (auto& [look, mesh] : baked) parts.push_back({mesh, -1, LookMaterial(look)});
    for (auto& [slot, mesh] : slots) parts.push_back({mesh, slot, slotMaterials[slot]});
    for (ModelPart& part : parts) {
      // Fewer normals than positions means that a merged primitive came without them. Partial
      // normals would sit on the wrong vertices, so they are rebuilt for the whole mesh.
      if (part.mesh->normals.size() != part.mesh->positions.size()) {
        part.mesh->normals.clear();
        part.mesh->RecalculateNormals();
      }
      part.mesh->MarkChanged();
    }
    // Stored once the meshes are finished, so later nodes get them ready for use.
    meshParts[index] = parts;
    return true;
  }

  bool Read(std::string name) {
    out._name = std::move(name);
    // Must come before the nodes: ReadMesh looks materials up by index.
    ReadMaterials();
    // Sized before the loop because a node writes its number into children that may come later in
    // the list, and so that the reference n stays valid.
    out._nodes.resize(g.nodes.size());
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
      const tinygltf::Node& gn = g.nodes[i];
      ModelNode& n = out._nodes[i];
      n.name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
      if (gn.matrix.size() == 16) {
        Mat4 m;
        for (int c = 0; c < 4; ++c) {
          // The file stores the matrix column by column, as glm does.
          for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(gn.matrix[c * 4 + r]);
        }
        Vec3 skew;
        Vec4 perspective;
        // Position, rotation and scale are kept; skew and perspective are dropped, as a node has
        // no place for them.
        glm::decompose(m, n.scale, n.rotation, n.position, skew, perspective);
      } else {
        if (gn.translation.size() == 3) n.position = Vec3(gn.translation[0], gn.translation[1], gn.translation[2]);
        if (gn.rotation.size() == 4) {
          // glTF stores x, y, z, w while the quaternion's constructor takes w first, hence index 3
          // in front.
          n.rotation = glm::normalize(Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                           static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
        }
        if (gn.scale.size() == 3) n.scale = Vec3(gn.scale[0], gn.scale[1], gn.scale[2]);
      }
      // Scale is left out of the mirroring: factors along the axes are the same on both sides of
      // it.
      n.position = Mirror(n.position);
      n.rotation = Mirror(n.rotation);
      for (int c : gn.children) {
        if (c < 0 || c >= static_cast<int>(g.nodes.size()) || c == static_cast<int>(i)) {
          return Fail("node " + n.name + " names a child that is not there");
        }
        // Nodes must form a tree. With two parents, a node would be built twice.
        if (out._nodes[c].parent >= 0) return Fail("a node has two parents");
        out._nodes[c].parent = static_cast<int>(i);
        n.children.push_back(c);
      }
      if (gn.mesh >= static_cast<int>(g.meshes.size())) return Fail("node " + n.name + " names a mesh that is not there");
      if (gn.mesh >= 0 && !ReadMesh(gn.mesh, n.name, n.parts)) return false;
    }
    // A parent chain that comes back to itself has no root: refused.
    for (std::size_t i = 0; i < out._nodes.size(); ++i) {
      // Climbs from each node to its root. A chain cannot have more steps than there are nodes, so
      // a longer one is a loop. Such nodes have no root, but they could still be picked by name,
      // and building one would recurse without end.
      int p = static_cast<int>(i);
      for (std::size_t steps = 0; p >= 0; ++steps) {
        if (steps > out._nodes.size()) return Fail("the nodes' parents go round in a circle");
        p = out._nodes[p].parent;
      }
    }
    // The file's default scene, else the first scene, else the nodes without a parent.
    const int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : (g.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0 && sceneIndex < static_cast<int>(g.scenes.size())) {
      for (int r : g.scenes[sceneIndex].nodes) {
        // A listed node that has a parent is skipped, since its parent already builds it. Nodes
        // outside the scene stay in the model and can still be found by name.
        if (r >= 0 && r < static_cast<int>(out._nodes.size()) && out._nodes[r].parent < 0) out._roots.push_back(r);
      }
    } else {
      for (std::size_t i = 0; i < out._nodes.size(); ++i) {
        if (out._nodes[i].parent < 0) out._roots.push_back(static_cast<int>(i));
      }
    }
    return true;
  }
};

namespace {

bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // flat colours only: pictures in a file are left unread
}

std::shared_ptr<const Model> Finish(const tinygltf::Model& g, bool ok, const std::string& err, std::string name,
                                    std::string* error) {
  // The parser may fail without a message, so a general one is put in. The error pointer may be
  // null here and in the reader's case below.
  if (!ok) {
    if (error) *error = name + ": " + (err.empty() ? std::string("not a glTF 2.0 file") : err);
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  // The empty braces fill the reader's remaining fields in the order they are declared.
  ModelReader reader{g, *model, {}, {}, {}, {}, {}};
  if (!reader.Read(std::move(name))) {
    // The name was moved into the reader, which stores it in the model before anything can fail,
    // so the message takes it from there.
    if (error) *error = model->name() + ": " + reader.error;
    return nullptr;
  }
  return model;
}

bool IsBinary(const unsigned char* data, std::size_t size) { return size >= 4 && std::memcmp(data, "glTF", 4) == 0; }

}  // namespace

// Picks the parser by extension: exactly ".glb" is read as binary and other names as text. The
// model is named after the file without its extension, so "chair.glb" gives "chair".
std::shared_ptr<const Model> Model::Load(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = file.string() + ": no such file";
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&g, &err, &warn, file.string());
  return Finish(g, ok, err, file.stem().string(), error);
}

std::shared_ptr<const Model> Model::FromMemory(const std::vector<unsigned char>& bytes, std::string name,
                                               std::string* error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  // The parser takes a 32-bit length, so the size is capped and not wrapped.
  const auto size = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 0xffffffffu));
  // There is no extension to go by, so the first four bytes decide the format.
  const bool ok = IsBinary(bytes.data(), bytes.size())
                      ? loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), size, "")
                      : loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(bytes.data()), size, "");
  return Finish(g, ok, err, std::move(name), error);
}

std::shared_ptr<const Model> Model::Cached(const std::filesystem::path& file, std::string* error) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const Model>> cache;
  std::error_code ec;
  // Different spellings of one path lead to the same entry. If the path cannot be resolved, it is
  // used as given.
  std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
  if (ec) key = file;
  // Held during the load too, so two threads asking for the same file do not read it twice; the
  // price is that loads of different files wait for each other. Entries stay until the program
  // ends, so a file changed on disk is not read again.
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto model = Load(file, error);
  if (model) cache.emplace(key, model);  // a failure is tried again next time
  return model;
}

int Model::FindNode(std::string_view name) const {
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    // Names may repeat; the first node in file order wins.
    if (_nodes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::size_t Model::triangleCount() const {
  std::set<const Mesh*> seen;
  std::size_t n = 0;
  for (const ModelNode& node : _nodes) {
    for (const ModelPart& p : node.parts) {
      // A mesh shared by several nodes counts once: four wheels using one mesh of 200 triangles
      // add 200, not 800.
      if (seen.insert(p.mesh.get()).second) n += p.mesh->triangleCount();
    }
  }
  return n;
}

namespace {

// Lives for one InstantiateModel call. The copies are kept by original material, so parts that
// shared a material still share its copy within the instance.
struct Instancer {
  Scene& scene;
  const Model& model;
  const ModelInstanceOptions& options;
  std::map<const Material*, std::shared_ptr<Material>> copies;

  std::shared_ptr<Material> MaterialOf(const ModelPart& part) {
    std::shared_ptr<Material> m = part.material;
    if (part.slot >= 0 && options.slotMaterial) {
      // The caller's choice comes first and is used as it is, without a copy. A null answer falls
      // back to the model's material.
      if (auto chosen = options.slotMaterial(model.materials()[part.slot])) return chosen;
    }
    if (!options.ownMaterials) return m;
    auto& copy = copies[m.get()];
    if (!copy) copy = std::make_shared<Material>(*m);
    return copy;
  }

  GameObject* Make(int index, Transform* parent) {
    const ModelNode& n = model.nodes()[index];
    GameObject* go = scene.CreateObject(n.name, parent);
    go->SetLayer(options.layer);
    go->transform().SetLocalPosition(n.position);
    go->transform().SetLocalRotation(n.rotation);
    go->transform().SetLocalScale(n.scale);
    // Each part becomes a renderer of its own on the same object, so a node with several looks
    // carries several.
    for (const ModelPart& part : n.parts) go->AddComponent<MeshRenderer>(part.mesh, MaterialOf(part));
    for (int c : n.children) Make(c, &go->transform());
    return go;
  }
};

}  // namespace

// Without a node name, builds the whole model under a new object named after it. With one, builds
// that node and its descendants straight under the parent, keeping its local transform but not
// those of the nodes above it. An unknown name returns null and creates nothing.
GameObject* InstantiateModel(Scene& scene, const Model& model, Transform* parent, const ModelInstanceOptions& options,
                             std::string_view node) {
  Instancer inst{scene, model, options, {}};
  if (!node.empty()) {
    const int index = model.FindNode(node);
    return index < 0 ? nullptr : inst.Make(index, parent);
  }
  GameObject* root = scene.CreateObject(model.name(), parent);
  root->SetLayer(options.layer);
  for (int r : model.roots()) inst.Make(r, &root->transform());
  return root;
}

// Looks at the object itself, then goes depth first through its children, so the first match in
// that order is returned when names repeat.
GameObject* FindInModel(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (Transform* c : root->transform().children()) {
    if (GameObject* found = FindInModel(&c->gameObject(), name)) return found;
  }
  return nullptr;
}

std::vector<MeshRenderer*> ModelRenderers(GameObject* root) {
  std::vector<MeshRenderer*> out;
  if (!root) return out;
  // Takes all renderers of an object, as a node with several parts has more than one. An object's
  // own come before those of its children.
  for (MeshRenderer* r : root->GetComponents<MeshRenderer>()) out.push_back(r);
  for (Transform* c : root->transform().children()) {
    auto more = ModelRenderers(&c->gameObject());
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace engine
