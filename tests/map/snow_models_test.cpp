// The look of "Snow_Scene" built headless: the model files the scene reads
// (present, within the repository's budget, with the parts the scene turns),
// houses whose floors lie over the ground as it is drawn and as it is stood
// on, with the gables closed up to the roof, what breaks (the storage door,
// the bridge's pillars and deck) falling in drawn pieces where it stood, and
// the monster solid where it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "scenes/SnowScene.h"
#include "scenes/snow/MonsterTrainRig.h"
#include "tests/support/SnowScene.h"

using engine::GameObject;
using engine::Vec3;

namespace {

namespace fs = std::filesystem;

// The height of a mesh's triangles over (x, z) in its own frame, if any lies there.
std::optional<float> HeightOver(const engine::Mesh& m, float x, float z) {
  const auto& p = m.positions;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 &a = p[m.indices[i]], &b = p[m.indices[i + 1]], &c = p[m.indices[i + 2]];
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-9f) continue;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1 - u - v;
    if (u < -1e-4f || v < -1e-4f || w < -1e-4f) continue;
    return u * a.y + v * b.y + w * c.y;
  }
  return std::nullopt;
}

TEST(SnowModels, EveryModelFileLoadsWithinTheRepositorysBudget) {
  const fs::path dir = scenes::DefaultAssetsDir() / "models";
  std::uintmax_t bytes = 0;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".glb") continue;
    ++files;
    bytes += e.file_size();
    std::string error;
    auto model = engine::Model::Load(e.path(), &error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_FALSE(model->roots().empty()) << e.path();
    EXPECT_LT(model->triangleCount(), 20000u) << e.path() << ": too many triangles for the frame budget";
  }
  EXPECT_GE(files, 7);
  EXPECT_LE(bytes, 20u * 1024 * 1024);
}

class SnowModelsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    scene = eng.scenes().activeScene();
  }
  testsupport::TestEngine eng;
  engine::Scene* scene = nullptr;
};

TEST_F(SnowModelsScene, ThePartsTheSceneMovesComeFromTheModels) {
  // Each is drawn by the model, not a stand-in with nothing to show.
  const char* parts[] = {
      "SteamTrain/Locomotive/DriverAxle0", "SteamTrain/Locomotive/CouplingRodL",
      "SteamTrain/AccelerationLever/Handle/AccelerationHandle", "SteamTrain/EmergencyBrakesLever/Handle/BrakesHandle",
      "SteamTrain/EnginesSwitch/EnginesOnLight/EnginesOnLight",
      "SteamTrain/GunPlatform/WeaponPivot/SuperMachineGun/SuperMachineGun/RotationSection",
      "Wendel/Figure/LegL", "Orrin/Figure/ArmR", "Tobiah/Figure/Body",
      "MonsterTrain/SpiderTrainStandard/StandardBody/Leg0/Leg0Knee", "MonsterTrain/SpiderTrainRed/RedBody/Leg7",
  };
  for (const char* path : parts) {
    GameObject* go = scene->Find(path);
    ASSERT_NE(go, nullptr) << path;
    EXPECT_FALSE(engine::ModelRenderers(go).empty()) << path;
  }
}

TEST_F(SnowModelsScene, HouseFloorsLieOverTheGroundAndTheGablesAreClosed) {
  auto map = maptest::Map();
  // The drawn ground: each tile's triangles, by where they lie.
  struct Tile {
    Vec3 corner;
    const engine::Mesh* mesh;
  };
  std::vector<Tile> tiles;
  for (engine::Transform* t : scene->Find("Terrain")->transform().children()) {
    if (auto* r = t->gameObject().GetComponent<engine::MeshRenderer>()) tiles.push_back({t->position(), r->mesh.get()});
  }
  ASSERT_FALSE(tiles.empty());
  auto drawn = [&](float x, float z) -> std::optional<float> {
    for (const Tile& t : tiles) {
      const auto& b = t.mesh->bounds();
      const float lx = x - t.corner.x, lz = z - t.corner.z;
      if (lx < b.min.x || lx > b.max.x || lz < b.min.z || lz > b.max.z) continue;
      if (auto h = HeightOver(*t.mesh, lx, lz)) return *h + t.corner.y;
    }
    return std::nullopt;
  };
  for (const scenes::House& house : map->houses) {
    SCOPED_TRACE(house.name);
    GameObject* go = scene->Find("Buildings/" + house.name);
    ASSERT_NE(go, nullptr);
    GameObject* floor = go->transform().Find("Floor") ? &go->transform().Find("Floor")->gameObject() : nullptr;
    ASSERT_NE(floor, nullptr);
    const engine::Mesh& mesh = *floor->GetComponent<engine::MeshRenderer>()->mesh;
    const float ix = house.size.x * 0.5f - 0.35f, iz = house.size.z * 0.5f - 0.35f;
    int checked = 0;
    for (float lx = -ix; lx <= ix; lx += 0.7f) {
      for (float lz = -iz; lz <= iz; lz += 0.7f) {
        auto f = HeightOver(mesh, lx, lz);
        ASSERT_TRUE(f.has_value()) << lx << " " << lz << ": the floor covers the whole inside";
        const Vec3 w = go->transform().TransformPoint({lx, *f, lz});
        auto g = drawn(w.x, w.z);
        ASSERT_TRUE(g.has_value());
        EXPECT_GT(w.y, *g + 0.01f) << "the drawn snow shows through at " << w.x << " " << w.z;
        EXPECT_GT(w.y, map->terrain.GridHeight(w.x, w.z)) << "the ground stood on is over the floor";
        EXPECT_LT(w.y, map->terrain.GridHeight(w.x, w.z) + 0.5f) << "the floor floats";
        ++checked;
      }
    }
    EXPECT_GT(checked, 20);
    // Each end is closed up to the roof: the walls have faces in the gable's
    // triangle, between the wall top and the ridge, at both ends.
    const engine::Mesh& walls = *go->transform().Find("Walls")->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    const float ridge = house.size.y + std::tan(28.0f * engine::kDeg2Rad) * (house.size.x * 0.5f + 0.5f);
    for (float end : {-1.0f, 1.0f}) {
      const float z = end * (house.size.z * 0.5f - 0.15f);
      bool closed = false;
      for (std::size_t i = 0; i + 2 < walls.indices.size() && !closed; i += 3) {
        const Vec3 &a = walls.positions[walls.indices[i]], &b = walls.positions[walls.indices[i + 1]],
                   &c = walls.positions[walls.indices[i + 2]];
        const Vec3 mid = (a + b + c) / 3.0f;
        const bool inPlane = std::max({std::abs(a.z - z), std::abs(b.z - z), std::abs(c.z - z)}) < 0.3f;
        closed = inPlane && std::abs(mid.x) < house.size.x * 0.25f && mid.y > house.size.y + 0.3f && mid.y < ridge - 0.3f;
      }
      EXPECT_TRUE(closed) << "the gable at z " << z << " is open";
    }
  }
}

TEST_F(SnowModelsScene, TheGunStartsAimedAheadOverItsOwnCab) {
  GameObject* train = scene->Find(scenes::names::kSteamTrain);
  GameObject* muzzle = scene->Find("SteamTrain/GunPlatform/WeaponPivot/MachineGunFirePoint");
  GameObject* body = scene->Find("SteamTrain/Locomotive/Body");
  ASSERT_TRUE(train && muzzle && body);
  const Vec3 from = muzzle->transform().position(), dir = muzzle->transform().up();
  EXPECT_GT(glm::dot(dir, train->transform().forward()), 0.99f) << "aimed along the train, ahead";
  // Its line clears everything the engine and its cab draw, and every collider of the train.
  float top = -1e9f;
  for (engine::MeshRenderer* r : body->GetComponents<engine::MeshRenderer>()) top = std::max(top, r->worldBounds().max.y);
  EXPECT_GT(from.y, top + 0.1f);
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast(from, dir, &hit, 40, engine::LayerBit(scenes::layers::kSteamTrain),
                                        engine::QueryTriggers::Ignore))
      << "the first shot hits the train's own " << (hit.collider ? hit.collider->gameObject().name() : "");
}

TEST_F(SnowModelsScene, WhatBreaksFallsInDrawnPiecesWhereItStood) {
  auto map = maptest::Map();
  // The storage door, a pillar and the deck: each breaks into blocks that are drawn.
  const scenes::House* storage = nullptr;
  for (const scenes::House& h : map->houses) {
    if (h.door.kind == "shootable") storage = &h;
  }
  ASSERT_NE(storage, nullptr);
  const std::string bridge = map->bridge.name;
  for (const std::string& path : {"Buildings/" + storage->name + "/" + storage->door.name, bridge + "/Pillar_1", bridge + "/Deck"}) {
    SCOPED_TRACE(path);
    GameObject* go = scene->Find(path);
    ASSERT_NE(go, nullptr);
    auto* d = go->GetComponent<engine::Destructible>();
    ASSERT_NE(d, nullptr);
    const auto look = go->GetComponent<engine::MeshRenderer>()->material;
    d->Demolish();
    EXPECT_FALSE(go->activeSelf());
    const auto pieces = d->fragments();
    ASSERT_GE(pieces.size(), 8u);
    for (GameObject* piece : pieces) {
      EXPECT_TRUE(piece->activeSelf());
      auto* r = piece->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr) << "a piece that is not drawn";
      EXPECT_EQ(r->material, look);
    }
  }
  // The deck's pieces lie along the span, from one bank to the other.
  const Vec3 a = map->bridge.a, b = map->bridge.b, along = glm::normalize(b - a);
  const float length = glm::length(b - a);
  float first = 1e9f, last = -1e9f;
  for (GameObject* piece : scene->Find(bridge + "/Deck")->GetComponent<engine::Destructible>()->fragments()) {
    const Vec3 p = piece->transform().position() - a;
    const float s = glm::dot(p, along);
    const Vec3 off = p - along * s;
    EXPECT_LT(std::sqrt(off.x * off.x + off.z * off.z), map->bridge.deckWidth) << "off the deck's line";
    first = std::min(first, s);
    last = std::max(last, s);
  }
  EXPECT_LT(first, length * 0.2f);
  EXPECT_GT(last, length * 0.8f);
}

// The monster's solid parts where its model draws them: a shot at the
// boiler, the cab or the tender the player sees meets a collider there, and
// none stands out into the air around the body.
TEST_F(SnowModelsScene, EachSolidPartOfTheMonsterHoldsThePartItsModelDraws) {
  const struct {
    const char* variant;
    const char* model;
    bool red;
  } variants[] = {{"SpiderTrainStandard", "StandardBody", false}, {"SpiderTrainRed", "RedBody", true}};
  // Square to the world, so that the world's boxes round the parts are theirs.
  GameObject* monster = scene->Find(scenes::names::kMonsterTrain);
  ASSERT_NE(monster, nullptr);
  monster->transform().SetEulerAngles({0, 0, 0});
  eng.RunFrames(1);
  for (const auto& v : variants) {
    GameObject* root = scene->Find(std::string(scenes::names::kMonsterTrain) + "/" + v.variant);
    ASSERT_NE(root, nullptr) << v.variant;
    EXPECT_EQ(root->GetComponent<engine::Collider>(), nullptr) << "no one box round the whole monster";
    for (const scenes::MonsterSolidPart& part : scenes::MonsterSolidParts(v.red)) {
      SCOPED_TRACE(std::string(v.variant) + "/" + part.name);
      engine::Transform* solid = root->transform().Find(part.name);
      ASSERT_NE(solid, nullptr);
      auto* box = solid->gameObject().GetComponent<engine::Collider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(solid->gameObject().CompareTag("monsterTrain")) << "a hit on it is a hit on the monster";
      const std::string name = part.name;
      if (name != "Boiler" && name != "Cab" && name != "Tender") continue;
      // The drawn part: its hide, and the boiler's domes with it.
      GameObject* drawn = engine::FindInModel(&root->transform().Find(v.model)->gameObject(), part.name);
      ASSERT_NE(drawn, nullptr);
      Vec3 lo(1e9f), hi(-1e9f);
      for (engine::MeshRenderer* r : engine::ModelRenderers(drawn)) {
        lo = glm::min(lo, r->worldBounds().min);
        hi = glm::max(hi, r->worldBounds().max);
      }
      const Vec3 lo2 = box->bounds().min(), hi2 = box->bounds().max();
      // Across and up, it keeps within what is drawn (the domes rise above it).
      for (int axis : {0, 1}) {
        EXPECT_GE(lo2[axis], lo[axis] - 0.3f) << "axis " << axis;
        EXPECT_LE(hi2[axis], hi[axis] + 0.3f) << "axis " << axis;
        EXPECT_LE(lo2[axis], lo[axis] + 0.3f) << "axis " << axis;
      }
      EXPECT_GE(hi2.x, hi.x - 0.3f);
      // Along the body it covers the part (the boiler's reaches on over the face).
      EXPECT_LE(lo2.z, lo.z + 0.3f);
      EXPECT_GE(hi2.z, hi.z - 0.3f);
    }
  }
}

}  // namespace
