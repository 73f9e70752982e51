// The running gear turns with the train: each axle rolls by the distance over
// its radius, the coupling rods ride on the crank pins in step with the
// wheels (the two sides a quarter turn apart), and each main rod keeps its
// length from the pin to a crosshead that keeps to its slide.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "game/train/SteamTrainWheels.h"
#include "TrainTestWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct Gear {
  frostrail::SteamTrainWheels* wheels = nullptr;
  GameObject *driver = nullptr, *bogie = nullptr;
  GameObject *rodL = nullptr, *rodR = nullptr, *mainL = nullptr, *headL = nullptr;
};

// An axle whose wheels stand `radius` metres high either side of its centre.
GameObject* Axle(engine::Scene& s, const char* name, engine::Transform* train, Vec3 at, float radius) {
  GameObject* a = s.CreateObject(name, train);
  a->transform().SetLocalPosition(at);
  auto mesh = engine::Mesh::Box({1.6f, radius * 2, radius * 2});
  mesh->MarkChanged();
  a->AddComponent<engine::MeshRenderer>(mesh, nullptr);
  return a;
}

GameObject* At(engine::Scene& s, const char* name, engine::Transform* train, Vec3 at) {
  GameObject* go = s.CreateObject(name, train);
  go->transform().SetLocalPosition(at);
  return go;
}

TEST(TrainWheels, AxlesRodsAndCrossheadsMoveWithTheDistanceRun) {
  Gear g;
  traintest::TrainWorld w({.player = false, .extra = [&g](engine::Scene& s) {
                             GameObject* train = s.Find("SteamTrain");
                             engine::Transform* t = &train->transform();
                             g.driver = Axle(s, "Driver", t, {0, 0.8f, 4}, 0.8f);
                             g.bogie = Axle(s, "Bogie", t, {0, 0.4f, 8}, 0.4f);
                             // Left pin straight ahead of the axle, right pin a quarter turn on (below it).
                             g.rodL = At(s, "RodL", t, {-0.9f, 0.8f, 4.4f});
                             g.rodR = At(s, "RodR", t, {0.9f, 0.4f, 4});
                             g.mainL = At(s, "MainL", t, {-1.0f, 0.8f, 4.4f});
                             g.headL = At(s, "HeadL", t, {-1.0f, 0.8f, 6.4f});
                             g.wheels = train->AddComponent<frostrail::SteamTrainWheels>();
                             g.wheels->_locomotive = train->GetComponent<engine::Locomotive>();
                             g.wheels->_axles = {g.driver, g.bogie};
                             g.wheels->_couplingRods = {g.rodL, g.rodR};
                             g.wheels->_mainRods = {g.mainL};
                             g.wheels->_crossheads = {g.headL};
                           }});
  w.Load();
  w.Run(0.1);
  EXPECT_NEAR(g.wheels->radius(0), 0.8f, 1e-4f);
  EXPECT_NEAR(g.wheels->radius(1), 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(g.wheels->driverAngle(), 0) << "a train at rest turns nothing";

  w.loco->enginesOn = true;
  w.loco->accelerationInput = 1;
  const float start = w.loco->transform().position().z;
  for (int i = 0; i < 40; ++i) {
    w.Run(0.25);
    const float run = w.loco->transform().position().z - start;
    SCOPED_TRACE(run);
    // The driver has turned by the distance over its radius; the bogie twice as fast.
    const float expected = engine::WrapAngle360(run / 0.8f * engine::kRad2Deg);
    float diff = std::fmod(std::abs(g.wheels->driverAngle() - expected), 360.0f);
    EXPECT_LT(std::min(diff, 360 - diff), 3.0f);
    const Vec3 bogieUp = g.bogie->transform().localRotation() * Vec3(0, 1, 0);
    const float bogieTurn = std::atan2(bogieUp.z, bogieUp.y) * engine::kRad2Deg;
    const float bogieExpected = engine::WrapAngle360(run / 0.4f * engine::kRad2Deg);
    diff = std::fmod(std::abs(engine::WrapAngle360(bogieTurn) - bogieExpected), 360.0f);
    EXPECT_LT(std::min(diff, 360 - diff), 4.0f);
    // The left rod is where the driver has carried the point 0.4 m ahead of its axle.
    const Vec3 ahead = g.driver->transform().localPosition() + g.driver->transform().localRotation() * Vec3(0, 0, 0.4f);
    const Vec3 rodL = g.rodL->transform().localPosition();
    EXPECT_NEAR(rodL.y, ahead.y, 0.01f);
    EXPECT_NEAR(rodL.z, ahead.z, 0.01f);
    // The right one a quarter turn later: where the point under the axle went.
    const Vec3 under = g.driver->transform().localPosition() + g.driver->transform().localRotation() * Vec3(0, -0.4f, 0);
    EXPECT_NEAR(g.rodR->transform().localPosition().y, under.y, 0.01f);
    EXPECT_NEAR(g.rodR->transform().localPosition().z, under.z, 0.01f);
    // The main rod: 2 m from the pin to the crosshead, which keeps its height.
    const Vec3 big = g.mainL->transform().localPosition(), head = g.headL->transform().localPosition();
    EXPECT_NEAR(big.z, rodL.z, 0.01f);
    EXPECT_NEAR(head.y, 0.8f, 1e-4f);
    EXPECT_NEAR(glm::length(head - big), 2.0f, 0.01f);
    const Vec3 along = g.mainL->transform().localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(along, glm::normalize(head - big)), 1.0f, 1e-3f) << "the rod points at its crosshead";
  }
  EXPECT_GT(w.loco->transform().position().z - start, 12.0f);
}

}  // namespace
