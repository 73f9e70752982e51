// The tutorial's end at checkpoint 2, unfinished: the second stop seats the
// player and points at the gun platform; from it the player shoots the
// storage door down (line 23 at the clean-up, 3.5 s after the collapse),
// walks in and takes the metal-plates box (line 24); ten seconds later the
// tutorial counts as finished.
#include <gtest/gtest.h>

#include "engine/destruction/Destructible.h"
#include "engine/ui/UIText.h"
#include "game/world/DoorDestroyingByMG.h"
#include "game/tutorial/ForcedTutorial.h"
#include "tests/play/TrainPlay.h"

using namespace engine;

namespace {

class TutorialLatePlay : public playtest::TrainPlay {
 protected:
  void SetUp() override {
    tutorialFinished = false;
    Load(2, 1, 1, 1);
    tuto = director()._forcedTutorial.get();
    ASSERT_NE(tuto, nullptr);
  }
  int LineOnPanel() const { return tuto->_fakeVignetteUICanvas->activeInHierarchy() ? tuto->lastLineShown() : -1; }

  frostrail::ForcedTutorial* tuto = nullptr;
};

TEST_F(TutorialLatePlay, TheDoorAndTheBoxEndTheTutorial) {
  ASSERT_TRUE(tuto->WaitingStep(8));
  GameObject* doorObj = scene->Find("Buildings/StorageHouse/StorageHouseDoor");
  ASSERT_NE(doorObj, nullptr);
  auto* door = director().TargetDoorToDestroy();
  auto* body = doorObj->GetComponent<Destructible>();
  const Vec3 aim = doorObj->transform().position() + Vec3(0, 3, 0);

  // Driving on: the second stop stops the train and gives line 20, then the gun platform line 21.
  Board();
  Drive();
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() == 20; }, 120));
  ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(9); }, 10));
  // The second stop is on the loop round the storage house, its door within the gun's reach.
  ASSERT_TRUE(RunUntil([&] { return loco->speed() == 0; }, 40));
  EXPECT_LT(glm::distance(trainObj->transform().position(), aim), 50);
  ManTheGun();
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() == 21; }, 3));
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() == -1; }, 10));

  // What Orrin's first speech leaves: milestone 8. The door gives way.
  director().SetCurrentGameplayMilestone(8);
  const std::string fire = FireButtonName();
  RunUntil([] { return false; }, 1.0, [&] { AimAt(aim); });
  HoldHudButton(fire, true);
  ASSERT_TRUE(RunUntil([&] { return body->demolished(); }, 12, [&] { AimAt(aim); }))
      << "hits " << door->bulletTakenCounter();
  HoldHudButton(fire, false);
  const double collapsed = eng.time().time;
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() == 23; }, 5));
  EXPECT_NEAR(eng.time().time - collapsed, 3.5, 0.3);
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() != 23; }, 9));
  LeaveTheGun();

  // Off the train, into the storage house, the box taken.
  GameObject* box = scene->Find("Items/MetalPlatesBoxOne");
  ASSERT_NE(box, nullptr);
  const Vec3 boxAt = box->transform().position();
  ASSERT_TRUE(WalkToPoint(doorObj->transform().position() + Vec3(0, 0, -3), 1.0f));
  ASSERT_TRUE(WalkToPoint(boxAt + Vec3(0, 0, -1.2f), 0.4f));
  act->LookAt(boxAt);
  Use();
  ASSERT_TRUE(RunUntil([&] { return LineOnPanel() == 24; }, 2));
  EXPECT_FALSE(Prefs::HasKey(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished));
  eng.RunSeconds(9.5);
  EXPECT_FALSE(Prefs::HasKey(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished));
  eng.RunSeconds(1.0);
  EXPECT_EQ(Prefs::GetInt(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished), 1);
}

}  // namespace
