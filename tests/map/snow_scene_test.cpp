// "Snow_Scene" assembled in a real engine: the objects the story finds by
// name, a train that drives through every junction, players that stand on the
// ground, and a navigation mesh that joins the monster's points.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "MapTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#include "game/content/SoundBank.h"
#include "scenes/SnowScene.h"
#include "tests/support/SnowScene.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class SnowSceneTest : public ::testing::Test {
 protected:
  testsupport::TestEngine eng;
  engine::Scene* scene = nullptr;

  // Without trees and the navigation mesh unless asked.
  void Load(const testsupport::SnowSetup& setup = {}) {
    scene = testsupport::LoadSnowScene(eng, setup);
    ASSERT_NE(scene, nullptr);
  }
  GameObject* Find(const std::string& path) const {
    GameObject* go = scene->Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
};

TEST_F(SnowSceneTest, CreatesTheDirectorFirstAndTheNamedObjectsTheStoryUses) {
  Load();
  ASSERT_FALSE(scene->objects().empty());
  EXPECT_EQ(scene->objects().front()->name(), "GameplayManager");

  auto m = maptest::Map();
  int tiles = 0;
  for (engine::Transform* t : scene->Find("Terrain")->transform().children()) {
    GameObject& tile = t->gameObject();
    ++tiles;
    EXPECT_EQ(tile.layer(), 3) << tile.name();
    auto* hf = tile.GetComponent<engine::HeightfieldCollider>();
    ASSERT_NE(hf, nullptr) << tile.name();
    // The collider answers the same ground as the map data.
    Vec3 c = tile.transform().position() + Vec3(125, 0, 125);
    float y = 0;
    ASSERT_TRUE(hf->SampleHeight(c.x, c.z, &y));
    EXPECT_NEAR(y, m->terrain.GridHeight(c.x, c.z), 0.05f);
  }
  EXPECT_EQ(tiles, 24);

  for (const auto& r : m->rails.routes) {
    GameObject* go = Find("Rails/" + r.name);
    auto* spline = go ? go->GetComponent<engine::RouteSpline>() : nullptr;
    ASSERT_NE(spline, nullptr) << r.name;
    EXPECT_NEAR(spline->length(), r.length, r.length * 0.01f) << r.name;
  }
  for (const char* lever : {"Rails/Levers/Lever_A4", "Rails/Levers/Lever_B4", "Rails/Levers/Lever_B5"}) {
    GameObject* go = Find(lever);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->layer(), 6);
    EXPECT_EQ(go->tag(), "Interactable");
    EXPECT_NE(go->transform().Find("Handle"), nullptr);
  }
  for (const char* ev : {"A1 to A2", "B6-INV to B1-INV"}) {
    GameObject* go = Find(std::string("Rails/Sensors/") + ev);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<engine::SwitchSensor>()->eventName, ev);
  }

  GameObject* train = Find("SteamTrain");
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(train->tag(), "steamTrain");
  EXPECT_NE(train->GetComponent<engine::Locomotive>(), nullptr);
  GameObject* cab = Find("SteamTrain/CabSpot");
  ASSERT_NE(cab, nullptr);
  EXPECT_NEAR(glm::length(cab->transform().localPosition() - Vec3(0.77f, 3.002f, 0.038f)), 0, 1e-4);
  EXPECT_EQ(Find("Player")->tag(), "Player");
  EXPECT_NE(Find("MonsterTrain")->transform().Find("SpiderTrainRed"), nullptr);
  EXPECT_TRUE(Find("MonsterTrain/SpiderTrainStandard")->activeSelf());
  EXPECT_FALSE(Find("MonsterTrain/SpiderTrainRed")->activeSelf());
  // Hidden until the story shows them.
  EXPECT_FALSE(Find("Items/HouseKey")->activeSelf());
  EXPECT_FALSE(Find("Items/ExploDevices")->activeSelf());
  EXPECT_FALSE(Find("Buildings/TobiahHiddenHouse")->activeSelf());
  EXPECT_EQ(Find("Items/ExploDevices")->transform().childCount(), 4u);
  EXPECT_EQ(Find("Buildings/StorageHouse/StorageHouseDoor")->layer(), 12);
  EXPECT_EQ(Find("FinalBridge")->transform().childCount(), 1u + 4u + 4u + 2u);  // deck, pillars, their blasts, zone, footsteps
}

// Two loads, each an engine of its own: without an audio device, then with one.
TEST(SnowSceneSounds, TheMusicIsMadeAtLoadOnlyWhereADeviceWillPlayIt) {
  const char* const longOnes[] = {"ChaseMusic", "MenuMusic", "WindLoop", "Ambience2"};
  {
    testsupport::TestEngine silent;
    ASSERT_NE(testsupport::LoadSnowScene(silent), nullptr);
    for (const char* name : longOnes) EXPECT_FALSE(frostrail::SoundBank::Get(name)->made()) << name;
  }
  {
    testsupport::TestEngine loud;
    testsupport::RegisterSnowScene(loud);
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::Loopback, {}, 44100});
    ASSERT_TRUE(loud.scenes().LoadNow(scenes::kSnowSceneName));
    ASSERT_TRUE(engine::AudioSystem::Get()->hasDevice());
    for (const char* name : longOnes) EXPECT_TRUE(frostrail::SoundBank::Get(name)->made()) << name;
  }
  engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
}

TEST_F(SnowSceneTest, BadMapDataKeepsTheSceneFromStarting) {
  maptest::MapCopy copy;
  auto j = copy.Read("objects.json");
  j["houses"][0].erase("size");
  copy.Write("objects.json", j);
  EXPECT_EQ(testsupport::LoadSnowScene(eng, {.mapDir = copy.dir}), nullptr);
  EXPECT_EQ(eng.scenes().activeScene(), nullptr);
}

// Drives the scene's train at a steady speed and records its path.
struct Drive {
  engine::Locomotive* loco;
  std::vector<Vec3> path;
  std::vector<std::string> routes;
  void Go(engine::Engine& eng, double seconds) {
    loco->enginesOn = true;
    loco->accelerationInput = 1;
    loco->maxSpeed = 90;
    loco->accelerationRate = 400;
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      eng.RunFrames(1);
      path.push_back(loco->transform().position());
      std::string r = loco->currentRoute() ? loco->currentRoute()->gameObject().name() : "";
      if (routes.empty() || routes.back() != r) routes.push_back(r);
    }
  }
  // Largest step between frames: a jump at a junction would show here.
  float LargestStep() const {
    float best = 0;
    for (std::size_t i = 1; i < path.size(); ++i) best = std::max(best, glm::length(path[i] - path[i - 1]));
    return best;
  }
};

TEST_F(SnowSceneTest, TrainDrivesThroughEveryWayOfEveryJunction) {
  Load();
  auto m = maptest::Map();
  auto* loco = Find("SteamTrain")->GetComponent<engine::Locomotive>();
  ASSERT_NE(loco, nullptr);
  eng.RunFrames(1);
  for (const scenes::Link& l : m->links) {
    SCOPED_TRACE(l.event);
    // Set the junction the way a lever would, then run over it.
    auto* sensorObj = scene->Find("Rails/Sensors/" + (l.lever.empty() ? l.event : l.lever + " switch"));
    auto* switchObj = scene->Find("Rails/Switches/" + l.event);
    ASSERT_TRUE(sensorObj && switchObj);
    auto* sensor = sensorObj->GetComponent<engine::SwitchSensor>();
    sensor->ClearSwitches();
    sensor->AddSwitch(switchObj->GetComponent<engine::RailSwitch>());
    std::vector<std::string> raised;
    auto listener = sensor->onTrainPassed.AddListener([&](const std::string& e) { raised.push_back(e); });
    auto* from = Find("Rails/" + l.from)->GetComponent<engine::RouteSpline>();
    loco->routes = {engine::Ref<engine::RouteSpline>(from)};
    loco->PlaceAt(0, from->length() - 60);
    Drive d{loco, {}, {}};
    d.Go(eng, 4.5);  // 25 m/s: the junction is passed after 2.4 s
    ASSERT_FALSE(d.routes.empty());
    EXPECT_EQ(d.routes.back(), l.to);
    EXPECT_LT(d.LargestStep(), 25.0f / 60.0f * 1.5f);
    sensor->onTrainPassed.RemoveListener(listener);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], sensor->eventName);
  }
}

TEST_F(SnowSceneTest, FreshTrainLeavesTheTrainHouseAndReachesTheTurningLoopOnTheDefaultLevers) {
  Load();
  auto* loco = Find("SteamTrain")->GetComponent<engine::Locomotive>();
  eng.RunFrames(1);  // the cab controls set their inputs on their first frame
  std::vector<std::string> events;
  for (const char* ev : {"A1 to A2"}) {
    Find(std::string("Rails/Sensors/") + ev)
        ->GetComponent<engine::SwitchSensor>()
        ->onTrainPassed.AddPersistentListener([&](const std::string& e) { events.push_back(e); });
  }
  Drive d{loco, {}, {}};
  d.Go(eng, 110);
  std::vector<std::string> expected = {"A1", "A2", "A3", "A4", "C1"};
  ASSERT_GE(d.routes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(d.routes.begin(), d.routes.begin() + 5), expected);
  EXPECT_EQ(events, std::vector<std::string>{"A1 to A2"});
  EXPECT_LT(d.LargestStep(), 25.0f / 60.0f * 1.5f);
  // The rails ride on their bed: the train never sinks into or floats above the ground beside them.
  auto m = maptest::Map();
  for (std::size_t i = 0; i < d.path.size(); i += 30) {
    const Vec3& p = d.path[i];
    float ground = m->terrain.GridHeight(p.x, p.z);
    EXPECT_NEAR(p.y - ground, m->rails.railHeight, 0.35f) << "at " << p.x << ", " << p.z;
  }
}

TEST_F(SnowSceneTest, APlayerDroppedAtEachStoryPlaceStandsOnTheGround) {
  Load();
  auto m = maptest::Map();
  std::map<std::string, GameObject*> bodies;
  for (const scenes::Place& p : m->places) {
    if (p.kind != "story" && p.kind != "guide" && p.kind != "npc") continue;
    if (p.name == "PlayerSpawn") {
      bodies[p.name] = scene->Find(scenes::names::kPlayer);  // the real player stands there
      continue;
    }
    GameObject* go = scene->CreateObject("Dropped_" + p.name);
    go->SetLayer(scenes::layers::kPlayer);
    go->transform().SetPosition(p.position + Vec3(0, 1.0f, 0));
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetFreezeRotation(true);
    go->AddComponent<engine::CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    bodies[p.name] = go;
  }
  ASSERT_GE(bodies.size(), 10u);
  // The people who stand on their places are solid: step them aside for the drop.
  for (const char* person : {"Wendel", "Orrin", "Tobiah"}) {
    auto* capsule = Find(person)->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr) << person;
    capsule->SetEnabled(false);
  }
  eng.RunSeconds(3.0);
  for (auto& [name, go] : bodies) {
    const scenes::Place* p = m->FindPlace(name);
    Vec3 at = go->transform().position();
    float expected = p->authoredY ? p->authored : p->position.y;
    EXPECT_NEAR(at.y, expected, 0.5f) << name;
    // The real player's capsule has no friction (its controller sets the speed), so it may
    // creep down the gentle slope of the yard; the test bodies must not move.
    const float slide = name == "PlayerSpawn" ? 1.5f : 0.3f;
    EXPECT_NEAR(glm::length(Vec3(at.x - p->position.x, 0, at.z - p->position.z)), 0, slide) << name << " slid away";
    EXPECT_LT(glm::length(go->GetComponent<engine::Rigidbody>()->velocity()), 0.2f) << name;
  }
}

TEST_F(SnowSceneTest, NavigationMeshJoinsThePatrolHidingAndStoryPoints) {
  Load({.trees = true, .navMesh = true});
  auto* nav = eng.GetSystem<engine::NavMeshSystem>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->built());
  auto m = maptest::Map();
  auto on = [&](const Vec3& p) {
    Vec3 snapped;
    EXPECT_TRUE(nav->SamplePosition(p, 3.0f, &snapped)) << p.x << ", " << p.z;
    return snapped;
  };
  auto patrol = m->PlacesOfKind("patrol");
  ASSERT_GE(patrol.size(), 2u);
  Vec3 start = on(patrol[0]->position);
  std::vector<const scenes::Place*> targets = patrol;
  for (const char* kind : {"hide", "story", "guide"}) {
    for (const auto* p : m->PlacesOfKind(kind)) targets.push_back(p);
  }
  for (const scenes::Place* p : targets) {
    if (p == patrol[0]) continue;
    engine::NavPath path;
    ASSERT_TRUE(nav->FindPath(start, on(p->position), &path)) << p->name;
    EXPECT_FALSE(path.partial) << p->name << " is cut off from the monster's patrol";
  }
  // The monster's last run goes over the bridge, not around the ravine.
  Vec3 a = on(Find("Points/Monster/BridgeTeleportPoint")->transform().position());
  Vec3 b = on(Find("Points/Monster/BridgeTargetPoint")->transform().position());
  engine::NavPath over;
  ASSERT_TRUE(nav->FindPath(a, b, &over));
  EXPECT_FALSE(over.partial);
  EXPECT_LT(over.length(), glm::length(b - a) * 1.3f);
}

}  // namespace
