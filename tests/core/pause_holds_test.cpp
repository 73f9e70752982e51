// The one owner of the pause: game time stands still while any hold is left,
// each pauser gives back only its own, and a component's hold ends with it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/core/TestScene.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Time;

struct PopUp : engine::Component {
  void OnEnable() override { Time::HoldPause("pop-up", this); }
  void OnDisable() override { Time::ReleasePause("pop-up", this); }
};

// Waits for an answer that never comes: nothing of its own gives the hold back.
struct Claim : engine::Component {
  void Start() override { Time::HoldPause("claim", this); }
};

double GameSecondsIn(testsupport::TestEngine& eng, double seconds) {
  const double before = Time::time();
  eng.RunSeconds(seconds);
  return Time::time() - before;
}

}  // namespace

TEST(PauseHolds, TheGameRunsOnlyWhenNoHoldIsLeft) {
  testsupport::TestEngine eng;
  coretest::LoadScene(eng, [](engine::Scene&) {});
  Time::SetTimeScale(0.5);
  Time::HoldPause("ad");
  Time::HoldPause("ad");  // taken once
  Time::HoldPause("menu");
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(GameSecondsIn(eng, 1), 0);
  Time::ReleasePause("ad");
  EXPECT_TRUE(Time::paused()) << "the menu still holds";
  EXPECT_FALSE(Time::PauseHeld("ad"));
  EXPECT_EQ(GameSecondsIn(eng, 1), 0);
  Time::ReleasePause("nobody");  // a hold never taken changes nothing
  EXPECT_TRUE(Time::PauseHeld("menu"));
  const nlohmann::json dump = eng.Dump();
  EXPECT_EQ(dump["pauseHolds"], nlohmann::json::array({"menu"}));
  EXPECT_EQ(dump["timeScale"], 0);
  Time::ReleasePause("menu");
  EXPECT_EQ(Time::timeScale(), 0.5) << "the scale set comes back";
  EXPECT_NEAR(GameSecondsIn(eng, 1), 0.5, 0.02);
  Time::SetTimeScale(1);
}

TEST(PauseHolds, TwoOwnersOfOneNameHoldApartAndADestroyedOwnersHoldEnds) {
  testsupport::TestEngine eng;
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  engine::GameObject* c = nullptr;
  coretest::LoadScene(eng, [&](engine::Scene& s) {
    a = s.CreateObject("A");
    a->AddComponent<PopUp>();
    b = s.CreateObject("B");
    b->AddComponent<PopUp>();
    c = s.CreateObject("C");
    c->AddComponent<Claim>();
  });
  eng.RunFrames(1);
  ASSERT_EQ(Time::pauseHolds(), (std::vector<std::string>{"pop-up", "pop-up", "claim"}));
  a->SetActive(false);
  b->SetActive(false);
  EXPECT_EQ(Time::pauseHolds(), std::vector<std::string>{"claim"});
  b->SetActive(true);
  engine::Destroy(c);
  eng.RunFrames(1);
  EXPECT_EQ(Time::pauseHolds(), std::vector<std::string>{"pop-up"}) << "the claim went with its object";
  engine::Destroy(b);
  eng.RunFrames(1);
  EXPECT_FALSE(Time::paused());
  EXPECT_GT(GameSecondsIn(eng, 0.5), 0.4);
}
