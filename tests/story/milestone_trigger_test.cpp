// The milestone volume: who sets it off (the player by tag, the locomotive by
// its component), how often (once, every entry, or once and then its
// collider off), and that an entry with nothing wired uses nothing up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "game/story/ProgressMilestoneTrigger.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;
using frostrail::ProgressMilestoneTrigger;

struct Flags {
  bool train, once, deactivate;
};

class MilestoneTriggerTest : public ::testing::Test {
 protected:
  void Build(Flags f, bool wired = true) {
    eng.scenes().Register("Volumes", [this, f, wired](Scene& s) {
      GameObject* v = s.CreateObject("Volume");
      v->SetLayer(2);
      v->AddComponent<BoxCollider>(Vec3(4, 4, 4))->SetTrigger(true);
      trigger = v->AddComponent<ProgressMilestoneTrigger>();
      trigger->_isATrainTrigger = f.train;
      trigger->_triggerOnlyOnce = f.once;
      trigger->_deactivateAfterTrigger = f.deactivate;
      if (wired) trigger->_callbackFunction.AddPersistentListener([this] { ++calls; });
      player = Body(s, "Player", {20, 0, 0}, 1);
      player->SetTag("Player");
      train = Body(s, "SteamTrain", {-20, 0, 0}, 2);
      train->AddComponent<Locomotive>();
      return true;
    });
    ASSERT_TRUE(eng.scenes().LoadNow("Volumes"));
    eng.RunFrames(2, 0.02);
  }
  // A kinematic body with `colliders` boxes, as the player's capsule or the train's hull.
  static GameObject* Body(Scene& s, const char* name, Vec3 at, int colliders) {
    GameObject* go = s.CreateObject(name);
    go->transform().SetPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    for (int i = 0; i < colliders; ++i) go->AddComponent<BoxCollider>(Vec3(1, 1, 1), Vec3(0, 0, i * 0.5f));
    return go;
  }
  // In to the middle, a few steps there, then out again.
  void PassThrough(GameObject* who, Vec3 away) {
    who->transform().SetPosition({0, 0, 0});
    eng.RunFrames(3, 0.02);
    who->transform().SetPosition(away);
    eng.RunFrames(3, 0.02);
  }

  testsupport::TestEngine eng;
  ProgressMilestoneTrigger* trigger = nullptr;
  GameObject* player = nullptr;
  GameObject* train = nullptr;
  int calls = 0;
};

struct EntryCase {
  const char* name;
  Flags flags;
  int playerPasses, trainPasses;
  int calls;
};

TEST_F(MilestoneTriggerTest, FlagsDecideWhoCountsAndHowOften) {
  const EntryCase cases[] = {
      {"defaults: the player's first entry only", {false, true, false}, 3, 1, 1},
      {"every entry of the player", {false, false, false}, 3, 1, 3},
      {"first entry, then the collider is off", {false, false, true}, 3, 0, 1},
      {"a player volume ignores the locomotive", {false, true, false}, 0, 2, 0},
      {"a train volume ignores the player", {true, true, false}, 2, 0, 0},
      // Its two colliders enter in the same step: one firing per entering collider.
      {"a train volume, every entry", {true, false, false}, 1, 2, 4},
      {"a train volume, once", {true, true, false}, 1, 3, 1},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    calls = 0;
    Build(c.flags);
    for (int i = 0; i < c.playerPasses; ++i) PassThrough(player, {20, 0, 0});
    for (int i = 0; i < c.trainPasses; ++i) PassThrough(train, {-20, 0, 0});
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(trigger->firings(), c.calls);
  }
}

TEST_F(MilestoneTriggerTest, StayingOrLeavingFiresNothingAndAnUnwiredEntryUsesNothingUp) {
  Build({false, true, false}, false);
  player->transform().SetPosition({0, 0, 0});
  eng.RunFrames(20, 0.02);
  EXPECT_FALSE(trigger->callbackInvoked());
  player->transform().SetPosition({20, 0, 0});
  eng.RunFrames(3, 0.02);
  // Wired later (the property replaces the event): the next entry fires.
  VoidEvent wired;
  wired.AddPersistentListener([this] { ++calls; });
  trigger->SetCallBackFunction(wired);
  PassThrough(player, {20, 0, 0});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(trigger->callbackInvoked());
}

}  // namespace
