// Physics and navigation costs: one fixed step of a gameplay-sized world,
// and the navigation mesh build for a 1 km x 1 km terrain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace engine;

EngineOptions Options() {
  EngineOptions o;
  o.dataDir = testsupport::KeptScratchDir("physics-bench");
  o.persistPrefs = false;
  return o;
}

// 1 km x 1 km of rolling snow, 2 m cells, centred on the origin.
GameObject* Terrain(Scene& s) {
  const int n = 501;
  std::vector<float> h(static_cast<std::size_t>(n) * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      h[static_cast<std::size_t>(z) * n + x] = 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 2.0f * std::sin(x * 0.11f + z * 0.07f);
  GameObject* t = s.CreateObject("Terrain");
  t->transform().SetPosition({-500, 0, -500});
  t->AddComponent<HeightfieldCollider>(n, n, 2.0f, h);
  return t;
}

float GroundAt(HeightfieldCollider* hf, float x, float z) {
  float y = 0;
  hf->SampleHeight(x, z, &y);
  return y;
}

// Turns the scenery into rocks and sheds: 300 static boxes, 20 of them obstacle-marked.
void Scenery(Scene& s, HeightfieldCollider* hf, int statics, int triggers) {
  Rng rng(7);
  for (int i = 0; i < statics; ++i) {
    const float x = rng.Range(-450.0f, 450.0f), z = rng.Range(-450.0f, 450.0f);
    GameObject* rock = s.CreateObject("Rock");
    rock->transform().SetPosition({x, GroundAt(hf, x, z) + 1, z});
    rock->AddComponent<BoxCollider>(Vec3(3, 2, 3));
    if (i % 15 == 0) rock->AddComponent<NavMeshObstacle>();
  }
  for (int i = 0; i < triggers; ++i) {
    const float x = -40.0f + 4.0f * i, z = 5;
    GameObject* zone = s.CreateObject("Zone");
    zone->transform().SetPosition({x, GroundAt(hf, x, z) + 1, z});
    zone->AddComponent<BoxCollider>(Vec3(6, 3, 6))->SetTrigger(true);
  }
}

void BM_FixedStep(benchmark::State& state) {
  Engine eng(Options());
  GameObject* train = nullptr;
  GameObject* marker = nullptr;
  GameObject* monster = nullptr;
  HeightfieldCollider* hf = nullptr;
  eng.scenes().Register("Bench", [&](Scene& s) {
    hf = Terrain(s)->GetComponent<HeightfieldCollider>();
    Scenery(s, hf, 300, 20);
    // The steam train: a kinematic body of three boxes, an inside detector, the player aboard.
    train = s.CreateObject("Train");
    train->transform().SetPosition({0, GroundAt(hf, 0, 0) + 1, 0});
    train->AddComponent<Rigidbody>()->SetKinematic(true);
    for (int i = 0; i < 3; ++i) {
      GameObject* car = s.CreateObject("Car", &train->transform());
      car->transform().SetLocalPosition({0, 0, -12.0f * i});
      car->AddComponent<BoxCollider>(Vec3(3, 0.5f, 11));
    }
    GameObject* inside = s.CreateObject("Inside", &train->transform());
    inside->transform().SetLocalPosition({0, 1.2f, 0});
    inside->AddComponent<BoxCollider>(Vec3(3, 2, 11))->SetTrigger(true);
    GameObject* player = s.CreateObject("Player", &train->transform());
    player->transform().SetLocalPosition({0, 0.3f, 0});
    player->SetTag("Player");
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    player->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    // The monster: an agent chasing a marker near the train, with a kinematic body and a trigger.
    marker = s.CreateObject("Marker");
    monster = s.CreateObject("Monster");
    monster->transform().SetPosition({-60, GroundAt(hf, -60, -30), -30});
    monster->AddComponent<Rigidbody>()->SetKinematic(true);
    monster->AddComponent<BoxCollider>(Vec3(4, 4, 14), Vec3(0, 2, 0));
    auto* agent = monster->AddComponent<NavAgent>();
    agent->SetMaxSpeed(15);
    agent->SetTarget(marker);
    return true;
  });
  eng.scenes().LoadNow("Bench");
  NavMeshSettings nav;
  nav.boundsMin = {-150, -50, -150};
  nav.boundsMax = {150, 50, 150};
  eng.GetOrAddSystem<NavMeshSystem>().Build(nav);
  eng.RunFrames(30, 0.02);
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    const float x = 80 * std::sin(t * 0.1f), z = 80 * std::cos(t * 0.1f) - 80;
    train->transform().SetPosition({x, GroundAt(hf, x, z) + 1, z});
    marker->transform().SetPosition({x + 10, 0, z});
    eng.RunFrames(1, 0.02);  // exactly one fixed step
  }
  // Sanity of the scene measured: the monster ran, the player is still aboard.
  state.counters["monsterToMarker"] = Distance(monster->transform().position(), marker->transform().position());
  state.counters["playerLocalY"] = train->transform().Find("Player")->localPosition().y;
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuild1km(benchmark::State& state) {
  Engine eng(Options());
  eng.scenes().Register("Bench", [&](Scene& s) {
    HeightfieldCollider* hf = Terrain(s)->GetComponent<HeightfieldCollider>();
    Scenery(s, hf, 300, 0);
    return true;
  });
  eng.scenes().LoadNow("Bench");
  NavMeshSystem& nav = eng.GetOrAddSystem<NavMeshSystem>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(nav.Build());
  }
  state.counters["tiles"] = nav.tileCount();
  state.counters["polys"] = nav.polyCount();
}
BENCHMARK(BM_NavMeshBuild1km)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
