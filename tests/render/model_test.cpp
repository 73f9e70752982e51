// glTF models: what a file's nodes, triangles and materials become in the
// engine (axes mirrored, colours baked, slots kept), objects made from them,
// and files that are refused instead of read past their ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "tests/render/RenderTest.h"
#include "tests/support/ScratchDir.h"

using namespace engine;
using nlohmann::json;

namespace {

std::string Base64(const std::vector<unsigned char>& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    unsigned v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
    out += k[v >> 18 & 63];
    out += k[v >> 12 & 63];
    out += i + 1 < in.size() ? k[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? k[v & 63] : '=';
  }
  return out;
}

// A .gltf written by hand: one buffer (a data URI) of float and index arrays.
struct Gltf {
  json doc = {{"asset", {{"version", "2.0"}}}, {"scenes", json::array({{{"nodes", json::array()}}})},
              {"scene", 0}, {"nodes", json::array()}, {"meshes", json::array()}, {"materials", json::array()},
              {"accessors", json::array()}, {"bufferViews", json::array()}};
  std::vector<unsigned char> bin;

  int View(const void* data, std::size_t bytes) {
    while (bin.size() % 4) bin.push_back(0);
    const std::size_t offset = bin.size();
    bin.resize(offset + bytes);
    std::memcpy(bin.data() + offset, data, bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    return static_cast<int>(doc["bufferViews"].size() - 1);
  }
  int Floats(const std::vector<float>& v, const char* type, int perElement) {
    const int view = View(v.data(), v.size() * 4);
    doc["accessors"].push_back({{"bufferView", view}, {"componentType", 5126}, {"count", v.size() / perElement},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }
  int Indices(const std::vector<std::uint16_t>& v) {
    const int view = View(v.data(), v.size() * 2);
    doc["accessors"].push_back({{"bufferView", view}, {"componentType", 5123}, {"count", v.size()}, {"type", "SCALAR"}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }
  int Material(const std::string& name, std::vector<float> color, json extra = json::object()) {
    json m = {{"name", name}, {"pbrMetallicRoughness", {{"baseColorFactor", color}}}};
    m.update(extra);
    doc["materials"].push_back(m);
    return static_cast<int>(doc["materials"].size() - 1);
  }
  // One triangle in the XY plane facing +Z (counter-clockwise seen from +Z),
  // offset by `dx` along X, with the given material.
  json Triangle(float dx, int material) {
    const int pos = Floats({dx, 0, 0, dx + 1, 0, 0, dx, 1, 0}, "VEC3", 3);
    const int nrm = Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    json p = {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"indices", Indices({0, 1, 2})}};
    if (material >= 0) p["material"] = material;
    return p;
  }
  int Mesh(json primitives) {
    doc["meshes"].push_back({{"name", "M"}, {"primitives", primitives}});
    return static_cast<int>(doc["meshes"].size() - 1);
  }
  int Node(json node, bool root) {
    doc["nodes"].push_back(node);
    const int i = static_cast<int>(doc["nodes"].size() - 1);
    if (root) doc["scenes"][0]["nodes"].push_back(i);
    return i;
  }
  std::vector<unsigned char> Bytes() {
    json d = doc;
    d["buffers"] = json::array({{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
    const std::string text = d.dump();
    return {text.begin(), text.end()};
  }
};

// A loco-like file: a body with a wheel child, colours of three kinds.
Gltf Sample() {
  Gltf g;
  const int paint = g.Material("Paint", {0.2f, 0.4f, 0.6f, 1});
  const int trim = g.Material("Trim", {0.8f, 0.1f, 0.1f, 1});
  const int lamp = g.Material("Lamp", {1, 1, 1, 1}, {{"emissiveFactor", {1.0, 0.9, 0.3}}});
  const int body = g.Material("Body", {0.5f, 0.5f, 0.5f, 1}, {{"extras", {{"slot", 1}}}});
  const int bodyMesh = g.Mesh({g.Triangle(0, paint), g.Triangle(2, trim), g.Triangle(4, lamp), g.Triangle(6, body)});
  const int wheelMesh = g.Mesh({g.Triangle(0, trim)});
  const int wheel = g.Node({{"name", "Wheel"}, {"mesh", wheelMesh}, {"translation", {1.0, 0.5, 2.0}},
                            {"rotation", {0.0, 0.38268343, 0.0, 0.92387953}}},
                           false);
  g.Node({{"name", "Body"}, {"mesh", bodyMesh}, {"children", {wheel}}}, true);
  return g;
}

std::shared_ptr<const Model> Read(Gltf& g, std::string* error = nullptr) {
  return Model::FromMemory(g.Bytes(), "Sample", error);
}

TEST(Model, NodesKeepTheirNamesTreeAndPlaceWithTheAxesMirrored) {
  Gltf g = Sample();
  std::string error;
  auto model = Read(g, &error);
  ASSERT_NE(model, nullptr) << error;
  const int body = model->FindNode("Body"), wheel = model->FindNode("Wheel");
  ASSERT_GE(body, 0);
  ASSERT_GE(wheel, 0);
  EXPECT_EQ(model->FindNode("Nothing"), -1);
  ASSERT_EQ(model->roots(), std::vector<int>{body});
  EXPECT_EQ(model->nodes()[wheel].parent, body);
  // glTF +X is the model's left, the engine's +X its right.
  const ModelNode& w = model->nodes()[wheel];
  EXPECT_NEAR(w.position.x, -1.0f, 1e-5f);
  EXPECT_NEAR(w.position.y, 0.5f, 1e-5f);
  EXPECT_NEAR(w.position.z, 2.0f, 1e-5f);
  // A turn of 45 degrees about up, mirrored, turns the other way: the
  // wheel's forward leans to the engine's -X as it leaned to glTF's +X.
  const Vec3 fwd = w.rotation * kVecForward;
  EXPECT_NEAR(fwd.x, -0.7071f, 1e-3f);
  EXPECT_NEAR(fwd.z, 0.7071f, 1e-3f);
}

TEST(Model, TrianglesKeepTheirFrontAfterTheMirror) {
  Gltf g = Sample();
  auto model = Read(g);
  ASSERT_NE(model, nullptr);
  const ModelNode& wheel = model->nodes()[model->FindNode("Wheel")];
  ASSERT_EQ(wheel.parts.size(), 1u);
  const Mesh& m = *wheel.parts[0].mesh;
  ASSERT_EQ(m.triangleCount(), 1u);
  const Vec3 a = m.positions[m.indices[0]], b = m.positions[m.indices[1]], c = m.positions[m.indices[2]];
  // The engine's front is the side of cross(b - a, c - a); the file's normal is +Z.
  EXPECT_GT(glm::dot(glm::cross(b - a, c - a), Vec3(0, 0, 1)), 0.0f);
  EXPECT_NEAR(m.normals[0].z, 1.0f, 1e-5f);
  // The vertex at the file's x = 1 is at the engine's x = -1.
  EXPECT_NEAR(m.bounds().min.x, -1.0f, 1e-5f);
  EXPECT_NEAR(m.bounds().max.x, 0.0f, 1e-5f);
}

TEST(Model, ColoursAreBakedByLookAndSlotsKeepTheirOwnMesh) {
  Gltf g = Sample();
  auto model = Read(g);
  ASSERT_NE(model, nullptr);
  const ModelNode& body = model->nodes()[model->FindNode("Body")];
  // Paint and trim share a look (one mesh), the lamp glows, the body is a slot.
  ASSERT_EQ(body.parts.size(), 3u);
  const ModelPart *lit = nullptr, *glow = nullptr, *slot = nullptr;
  for (const ModelPart& p : body.parts) {
    if (p.slot >= 0) slot = &p;
    else if (p.material->unlit) glow = &p;
    else lit = &p;
  }
  ASSERT_TRUE(lit && glow && slot);
  ASSERT_EQ(lit->mesh->triangleCount(), 2u);
  EXPECT_EQ(lit->material->color, Vec4(1));
  const auto& colors = lit->mesh->colors;
  ASSERT_EQ(colors.size(), 6u);
  EXPECT_NEAR(colors[0].y, 0.4f, 1e-5f);  // paint
  EXPECT_NEAR(colors[3].x, 0.8f, 1e-5f);  // trim
  EXPECT_NEAR(glow->mesh->colors[0].y, 0.9f, 1e-5f);  // drawn in its emissive colour
  EXPECT_EQ(model->materials()[slot->slot].name, "Body");
  EXPECT_NEAR(slot->material->color.x, 0.5f, 1e-5f);
  EXPECT_EQ(slot->mesh->colors[0], Vec4(1));  // the material alone colours it
  // The wheel's trim shares the body's lit material: one per look per model.
  EXPECT_EQ(model->nodes()[model->FindNode("Wheel")].parts[0].material, lit->material);
}

TEST(Model, InstancesAreObjectsPerNodeWithSlotsAndOwnMaterialsAsAsked) {
  testsupport::TestEngine eng;
  Gltf g = Sample();
  auto model = Read(g);
  ASSERT_NE(model, nullptr);
  auto red = Material::Create({1, 0, 0, 1}, "Red");
  GameObject *whole = nullptr, *wheelOnly = nullptr, *own = nullptr;
  rendertest::Load(eng, [&](Scene& s) {
    GameObject* holder = s.CreateObject("Holder");
    ModelInstanceOptions o;
    o.layer = 9;
    o.slotMaterial = [&](const ModelMaterial& m) { return m.name == "Body" ? red : nullptr; };
    whole = InstantiateModel(s, *model, &holder->transform(), o);
    wheelOnly = InstantiateModel(s, *model, &holder->transform(), {}, "Wheel");
    ModelInstanceOptions mine;
    mine.ownMaterials = true;
    own = InstantiateModel(s, *model, nullptr, mine);
    EXPECT_EQ(InstantiateModel(s, *model, nullptr, {}, "Nothing"), nullptr);
  });
  ASSERT_TRUE(whole && wheelOnly && own);
  EXPECT_EQ(whole->name(), "Sample");
  GameObject* body = FindInModel(whole, "Body");
  GameObject* wheel = FindInModel(whole, "Wheel");
  ASSERT_TRUE(body && wheel);
  EXPECT_EQ(&wheel->transform().parent()->gameObject(), body);
  EXPECT_EQ(wheel->layer(), 9);
  EXPECT_NEAR(wheel->transform().localPosition().x, -1.0f, 1e-5f);
  auto renderers = ModelRenderers(whole);
  ASSERT_EQ(renderers.size(), 4u);  // three on the body, one on the wheel
  int reds = 0;
  for (MeshRenderer* r : renderers) reds += r->material == red;
  EXPECT_EQ(reds, 1);
  // The wheel alone: its node's own place under the holder.
  EXPECT_EQ(wheelOnly->name(), "Wheel");
  EXPECT_EQ(wheelOnly->transform().childCount(), 0u);
  // Own materials: lighting one instance's leaves the model's alone.
  auto mineRenderers = ModelRenderers(own);
  ASSERT_EQ(mineRenderers.size(), 4u);
  for (MeshRenderer* r : mineRenderers) {
    for (MeshRenderer* shared : renderers) EXPECT_NE(r->material, shared->material);
  }
  mineRenderers[0]->SetEmission(true);
  EXPECT_FALSE(ModelRenderers(wheelOnly)[0]->emissionEnabled());
}

TEST(Model, BadFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::function<void(Gltf&)> spoil;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"an index past the vertices",
       [](Gltf& g) {
         g.doc["meshes"][1]["primitives"][0]["indices"] = g.Indices({0, 1, 7});
       },
       "vertex that is not there"},
      {"an accessor past its buffer",
       [](Gltf& g) { g.doc["accessors"][0]["count"] = 4000; },
       "past its buffer"},
      {"a child that is not there", [](Gltf& g) { g.doc["nodes"][1]["children"] = {5}; }, "child"},
      {"parents in a circle",
       [](Gltf& g) {
         g.doc["nodes"][0]["children"] = {1};
       },
       "circle"},
      {"a mesh that is not there", [](Gltf& g) { g.doc["nodes"][0]["mesh"] = 9; }, "mesh"},
  };
  for (const Case& c : cases) {
    Gltf g = Sample();
    c.spoil(g);
    std::string error;
    EXPECT_EQ(Read(g, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  const std::string junk = "not a model";
  EXPECT_EQ(Model::FromMemory({junk.begin(), junk.end()}, "Junk", &error), nullptr);
  EXPECT_NE(error.find("Junk"), std::string::npos);
  EXPECT_EQ(Model::Load("/nonexistent/model.glb", &error), nullptr);
  EXPECT_NE(error.find("no such file"), std::string::npos);
}

TEST(Model, AFileIsReadOncePerProcess) {
  const testsupport::ScratchDir scratch("model");
  const auto dir = scratch.path();
  Gltf g = Sample();
  const auto bytes = g.Bytes();
  {
    std::ofstream f(dir / "sample.gltf", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto a = Model::Cached(dir / "sample.gltf");
  auto b = Model::Cached(dir / "." / "sample.gltf");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name(), "sample");
  EXPECT_EQ(a->triangleCount(), 5u);
}

}  // namespace
