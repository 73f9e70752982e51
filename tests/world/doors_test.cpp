// House doors: one leaf, a pair, a sliding panel; their callbacks, sounds,
// colliders and the rules on closing.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "game/world/DoorManaging.h"
#include "../player/PlayerTestWorld.h"
#include "tests/support/TestEngine.h"

namespace {

using frostrail::DoorManaging;

// A scene holding one door of the chosen kind, with a counter for its open callback. The scene
// builder and the listener both capture `this`, so a DoorWorld has to stay where it was
// constructed and must not be copied or moved.
struct DoorWorld {
  enum Kind { Single, Pair, Slide };
  explicit DoorWorld(Kind kind, bool onlyOnce = true) {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    eng.scenes().Register("Doors", [this, kind, onlyOnce](engine::Scene& s) {
      auto* root = s.CreateObject("Door");
      root->transform().SetPosition({2, 0, 3});
      root->AddComponent<engine::BoxCollider>(engine::Vec3(1.6f, 2.4f, 0.1f));
      door = root->AddComponent<DoorManaging>();
      door->_openCallbackOnlyOnce = onlyOnce;
      door->_doorOpenCallback.AddPersistentListener([this] { ++callbacks; });
      if (kind == Single) {
        leaf = s.CreateObject("Leaf", &root->transform());
        door->_simpleDoorTargetTR = leaf;
        door->openedRotation = {0, 90, 0};
        door->_cancelColliderOnOpen = true;
      } else if (kind == Pair) {
        // Each leaf gets its own DoorManaging, which the main door marks as open or closed. The
        // callback is added to the main door alone.
        for (int i = 0; i < 2; ++i) {
          auto* l = s.CreateObject(i ? "Right" : "Left", &root->transform());
          l->AddComponent<DoorManaging>();
          (i ? door->rightDoorTR : door->leftDoorTR) = l;
        }
        door->isDoubleDoor = true;
        door->leftOpenedRotation = {0, -100, 0};
        door->rightOpenedRotation = {0, 100, 0};
        // Slower than the left leaf, so the two finish at different times and a test can look
        // between them.
        door->rightOpenDuration = 0.8f;
      } else {
        leaf = s.CreateObject("Panel", &root->transform());
        // Starting away from zero tells an offset from an absolute target: the slide must end at
        // 0.5 + 1.8 = 2.3, not at 1.8.
        leaf->transform().SetLocalPosition({0.5f, 0, 0});
        door->_translationDoorTargetTR = leaf;
        door->isTranslationDoor = true;
        door->translationVector = {1.8f, 0, 0};
      }
      return true;
    });
    // EXPECT rather than ASSERT, because the ASSERT macros cannot be used in a constructor.
    // LoadNow runs the builder above, which fills in `door`.
    EXPECT_TRUE(eng.scenes().LoadNow("Doors"));
    eng.RunFrames(1);
  }
  engine::Collider* collider() { return door->GetComponent<engine::Collider>(); }
  engine::GameObject* leftLeaf() { return door->leftDoorTR.get(); }
  engine::GameObject* rightLeaf() { return door->rightDoorTR.get(); }

  testsupport::TestEngine eng;
  DoorManaging* door = nullptr;
  // Stays null for a Pair, whose halves are reached through leftLeaf and rightLeaf.
  engine::GameObject* leaf = nullptr;
  int callbacks = 0;
};

TEST(Doors, ASingleLeafTurnsWithItsColliderOffOnlyWhileTurning) {
  DoorWorld w(DoorWorld::Single);
  w.door->OpenTheDoor();
  // The open state changes with the call itself, before any frame has run; the turn, the collider
  // and the callback follow over time.
  EXPECT_TRUE(w.door->IsDoorOpened());
  w.eng.RunFrames(1);
  EXPECT_FALSE(w.collider()->enabled());
  w.eng.RunSeconds(0.4);
  EXPECT_FALSE(w.collider()->enabled());
  EXPECT_EQ(w.callbacks, 0);
  // About 0.55 seconds after opening the turn is over: the collider is back on and the callback
  // has run, neither of which had happened at 0.4.
  w.eng.RunSeconds(0.15);
  EXPECT_TRUE(w.collider()->enabled());
  EXPECT_EQ(w.callbacks, 1);
  EXPECT_NEAR(w.leaf->transform().localEulerAngles().y, 90, 0.1);
  w.door->OpenTheDoor();  // open already: nothing
  w.door->CloseThedoor();
  EXPECT_FALSE(w.door->IsDoorOpened());
  w.eng.RunSeconds(0.6);
  EXPECT_NEAR(w.leaf->transform().localEulerAngles().y, 0, 0.1);
  EXPECT_TRUE(w.collider()->enabled()) << "closing leaves the collider alone";
}

TEST(Doors, OpenCallbacksOncePerLifeOrPerOpening) {
  struct Case {
    DoorWorld::Kind kind;
    bool onlyOnce;
    // With onlyOnce off, a pair calls once for each leaf that finishes, so three openings give 2 *
    // 3 = 6. With it on, the first leaf of the first opening uses up the only call.
    int afterThreeOpenings;
  } cases[] = {
      {DoorWorld::Single, true, 1}, {DoorWorld::Single, false, 3},
      {DoorWorld::Pair, true, 1},   {DoorWorld::Pair, false, 6},
  };
  for (const auto& c : cases) {
    // A new world for each case, since both the counter and the door's memory of having called
    // last as long as the door.
    DoorWorld w(c.kind, c.onlyOnce);
    for (int i = 0; i < 3; ++i) {
      w.door->OpenTheDoor();
      // Longer than the 0.8 seconds of the slower leaf, so each turn ends before the next one
      // starts.
      w.eng.RunSeconds(1.0);
      w.door->CloseThedoor();
      w.eng.RunSeconds(1.0);
    }
    EXPECT_EQ(w.callbacks, c.afterThreeOpenings) << "kind " << c.kind << " once " << c.onlyOnce;
  }
}

TEST(Doors, APairTurnsBothLeavesAndMarksThem) {
  DoorWorld w(DoorWorld::Pair);
  w.door->OpenTheDoor();
  EXPECT_TRUE(w.leftLeaf()->GetComponent<DoorManaging>()->IsDoorOpened());
  EXPECT_TRUE(w.rightLeaf()->GetComponent<DoorManaging>()->IsDoorOpened());
  w.eng.RunSeconds(0.6);
  // Angles read back in the range 0 to 360, so the left leaf's -100 appears as 260.
  EXPECT_NEAR(w.leftLeaf()->transform().localEulerAngles().y, 260, 0.1);
  EXPECT_EQ(w.callbacks, 1) << "the first leaf to finish calls";
  // 0.9 seconds in all, past the right leaf's 0.8.
  w.eng.RunSeconds(0.3);
  EXPECT_NEAR(w.rightLeaf()->transform().localEulerAngles().y, 100, 0.1);
  w.door->CloseThedoor();
  EXPECT_FALSE(w.leftLeaf()->GetComponent<DoorManaging>()->IsDoorOpened());
}

TEST(Doors, ASlidingPanelMovesFromItsOwnSpotOnceAndLocks) {
  DoorWorld w(DoorWorld::Slide);
  // Closing a door that was never opened must not move the panel or stop the opening that follows.
  w.door->CloseThedoor();
  w.door->OpenTheDoor();
  w.eng.RunSeconds(1.0);
  EXPECT_FALSE(w.door->IsDoorLocked()) << "locks when the slide ends";
  w.eng.RunSeconds(0.6);
  EXPECT_TRUE(w.door->IsDoorLocked());
  EXPECT_NEAR(w.leaf->transform().localPosition().x, 2.3f, 1e-3) << "its start plus the offset";
  EXPECT_EQ(w.callbacks, 1);
  // The slide has locked the door, so both calls are ignored. A second slide would have carried
  // the panel on to 2.3 + 1.8 = 4.1, and the two seconds below leave time for it to show.
  w.door->CloseThedoor();
  w.door->OpenTheDoor();
  w.eng.RunSeconds(2.0);
  EXPECT_TRUE(w.door->IsDoorOpened());
  EXPECT_NEAR(w.leaf->transform().localPosition().x, 2.3f, 1e-3);
}

TEST(Doors, LockedAndNotCloseableDoors) {
  {
    DoorWorld w(DoorWorld::Single);
    w.door->isLocked = true;
    // A locked door refuses to open, so its state and its callback count stay untouched even after
    // a full second.
    w.door->OpenTheDoor();
    w.eng.RunSeconds(1.0);
    EXPECT_FALSE(w.door->IsDoorOpened());
    EXPECT_EQ(w.callbacks, 0);
  }
  for (auto kind : {DoorWorld::Single, DoorWorld::Pair}) {
    DoorWorld w(kind);
    // Put on the interactable layer first, so the check for layer 0 shows that opening took the
    // door off it.
    w.door->gameObject().SetLayer(frostrail::SimpleInteractable::kInteractableLayer);
    w.door->isCloseable = false;
    w.door->OpenTheDoor();
    EXPECT_EQ(w.door->gameObject().layer(), 0) << "out of the ray's reach";
    if (kind == DoorWorld::Pair) {
      EXPECT_EQ(w.leftLeaf()->layer(), 0);
    }
    w.eng.RunSeconds(1.0);
    // Called after the turn has ended, so the refusal comes from isCloseable and not from a door
    // still in motion.
    w.door->CloseThedoor();
    EXPECT_TRUE(w.door->IsDoorOpened()) << "a door that cannot close stays open";
  }
}

}  // namespace
