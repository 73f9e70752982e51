// The cab: the engines switch, the acceleration lever and the emergency
// brakes, their prompts and refusals, and how they keep each other consistent.
#include <gtest/gtest.h>

#include "TrainTestWorld.h"

namespace {

using frostrail::TrainAccelerationLever;
using traintest::TrainWorld;

// The refusal texts are compared whole, so they have to change together with the game's wording.
// When both reasons hold, this one is expected.
constexpr const char* kBrakesFirst = "Turn Emergency Brakes OFF Before Accelerating!";
constexpr const char* kEnginesFirst = "Turn Engines ON Before Accelerating!";

// Lever travel 315 -> 285 at 75 degrees a second.
constexpr double kLeverTravel = 30.0 / 75.0;

// Each test gets a world of its own, freshly loaded: engines and brakes off, lever at zero, player
// on the ground beside the train.
class CabControls : public ::testing::Test {
 protected:
  // If the load fails its assertion, the test framework skips the test's body, so no test runs on
  // null handles.
  void SetUp() override { w.Load(); }
  // Using the brakes is a toggle, so this would release them if they were on. The turn takes one
  // second; 1.1 leaves room for the last frames.
  void ApplyBrakes() {
    w.brakes->InteractWithObject();
    w.Run(1.1);
  }
  TrainWorld w;
};

// One walk through the states in order; each block starts from what the one before it left behind,
// so steps cannot be moved or dropped on their own.
TEST_F(CabControls, PromptsAndRefusalsFollowTheEnginesTheBrakesAndThePlayer) {
  // Off the train: the switch says nothing and cannot be used.
  EXPECT_FALSE(w.engines->CanBeInteractedWith());
  EXPECT_EQ(w.engines->GetHelpingDescription(), "");
  EXPECT_FALSE(w.engines->HasSpecialMsgWhenCannotInteract());
  // Engines off: both levers refuse.
  EXPECT_FALSE(w.accel->CanBeInteractedWith());
  EXPECT_TRUE(w.accel->HasSpecialMsgWhenCannotInteract());
  EXPECT_EQ(w.accel->GetSpecialMsgWhenNotInteractable(), kEnginesFirst);
  EXPECT_FALSE(w.brakes->CanBeInteractedWith());
  EXPECT_TRUE(w.brakes->HasSpecialMsgWhenCannotInteract());
  EXPECT_EQ(w.brakes->GetSpecialMsgWhenNotInteractable(), "Engines Are OFF!");
  // The ordinary prompt stays the same while a lever is refused; only the special message gives
  // the reason.
  EXPECT_EQ(w.accel->GetHelpingDescription(), "Switch Lever");
  EXPECT_EQ(w.brakes->GetHelpingDescription(), "Switch Lever");

  w.PutPlayerAboard();
  EXPECT_TRUE(w.engines->CanBeInteractedWith());
  EXPECT_EQ(w.engines->GetHelpingDescription(), "Turn Engines ON");
  w.engines->InteractWithObject();
  EXPECT_EQ(w.engines->GetHelpingDescription(), "Turn Engines OFF");
  EXPECT_TRUE(w.accel->CanBeInteractedWith());
  EXPECT_TRUE(w.brakes->CanBeInteractedWith());

  // Brakes on: the lever asks for them off, with the engines on or off.
  ApplyBrakes();
  EXPECT_FALSE(w.accel->CanBeInteractedWith());
  EXPECT_EQ(w.accel->GetSpecialMsgWhenNotInteractable(), kBrakesFirst);
  // With the engines off and the brakes on, both reasons to refuse apply, and the brakes' message
  // has to win.
  w.engines->InteractWithObject();
  EXPECT_EQ(w.accel->GetSpecialMsgWhenNotInteractable(), kBrakesFirst);
  // Engines back on before the brakes are released: the lever needs both, or the check below would
  // still find it refused.
  w.engines->InteractWithObject();
  w.brakes->InteractWithObject();
  w.Run(1.1);
  EXPECT_TRUE(w.accel->CanBeInteractedWith());

  // While it moves the lever is refused with no message at all.
  w.accel->InteractWithObject();
  // 0.1 of the 0.4 seconds of travel, about 7.5 degrees in, so the lever is surely still moving.
  w.Run(0.1);
  EXPECT_TRUE(w.accel->LeverIsMoving());
  EXPECT_FALSE(w.accel->CanBeInteractedWith());
  EXPECT_FALSE(w.accel->HasSpecialMsgWhenCannotInteract());
}

TEST_F(CabControls, TheEnginesSwitchTogglesTheLocomotiveTheIndicatorsAndTheTrainFlag) {
  EXPECT_FALSE(w.enginesOnObj->activeSelf());
  EXPECT_TRUE(w.enginesOffObj->activeSelf());
  EXPECT_FALSE(w.loco->enginesOn) << "the first frame leaves the locomotive alone";
  w.PutPlayerAboard();
  w.engines->InteractWithObject();
  EXPECT_TRUE(w.engines->_onInteractSFXPlayer->isPlaying());
  // The same state is kept by the locomotive, the switch and the train; one use has to change all
  // three and both lights.
  EXPECT_TRUE(w.loco->enginesOn);
  EXPECT_TRUE(w.engines->EnginesAreOn());
  EXPECT_TRUE(w.train->TrainEnginesAreON());
  EXPECT_TRUE(w.enginesOnObj->activeSelf());
  EXPECT_FALSE(w.enginesOffObj->activeSelf());
  w.engines->InteractWithObject();
  EXPECT_FALSE(w.loco->enginesOn);
  EXPECT_FALSE(w.train->TrainEnginesAreON());
  EXPECT_FALSE(w.enginesOnObj->activeSelf());
  EXPECT_TRUE(w.enginesOffObj->activeSelf());
}

TEST_F(CabControls, TheLeverTurnsAtItsSpeedAndTheTrainPullsOnlyOnceItArrives) {
  w.StartEngines();
  EXPECT_FLOAT_EQ(w.LeverX(), TrainAccelerationLever::kZeroAngleX);
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
  w.accel->InteractWithObject();
  EXPECT_TRUE(w.accel->_onLeverSwitchedSFXPlayer->isPlaying());
  // 0.2 seconds at 75 degrees a second is 15 degrees, so 315 goes to 300. The tolerance of 2
  // degrees allows for about 0.027 seconds of frame rounding.
  w.Run(kLeverTravel / 2);
  EXPECT_TRUE(w.accel->LeverIsMoving());
  EXPECT_NEAR(w.LeverX(), 300, 2.0f) << "half way";
  const engine::Vec3 pose = w.leverModel->transform().localEulerAngles();
  EXPECT_FLOAT_EQ(pose.y, 180);
  EXPECT_FLOAT_EQ(pose.z, 270);
  // The input does not follow the handle: it stays at the old value for the whole travel and
  // changes on arrival.
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
  EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
  // A little more than the rest of the travel. The exact 285 also shows that the handle stops at
  // its target and does not overshoot.
  w.Run(kLeverTravel / 2 + 0.05);
  EXPECT_FLOAT_EQ(w.LeverX(), 285);
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 1);
  EXPECT_TRUE(w.accel->AccelerationLeverIsOnOne());
  EXPECT_FALSE(w.accel->LeverIsMoving());
  w.Run(2);
  EXPECT_GT(w.loco->speed(), 5) << "the train pulls away";

  // Pushed back: input 0 only at zero.
  w.accel->InteractWithObject();
  // Half way back the train must still be pulling, the mirror image of the way up.
  w.Run(kLeverTravel / 2);
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 1);
  w.Run(kLeverTravel / 2 + 0.05);
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
  EXPECT_FLOAT_EQ(w.LeverX(), TrainAccelerationLever::kZeroAngleX);
}

TEST_F(CabControls, EnginesOffAtFullAccelerationSendTheLeverBack) {
  w.StartEngines();
  w.accel->InteractWithObject();
  // The lever must have arrived before the engines go off; one still on its way up behaves
  // differently, as a later test shows.
  w.Run(kLeverTravel + 0.1);
  ASSERT_TRUE(w.accel->AccelerationLeverIsOnOne());
  w.engines->InteractWithObject();
  EXPECT_FALSE(w.loco->enginesOn);
  w.Run(0.1);
  EXPECT_TRUE(w.accel->LeverIsMoving());
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 1) << "still on its way back";
  // Together with the 0.1 above this makes 0.5 seconds, enough for the 0.4 of travel back.
  w.Run(kLeverTravel);
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
  EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
}

TEST_F(CabControls, BrakesAtFullAccelerationTurnForASecondThenTheLeverReturns) {
  w.StartEngines();
  w.accel->InteractWithObject();
  w.Run(kLeverTravel + 0.1);
  // Time to gain speed, so that the stop at the end proves the brakes work and not that the train
  // stood still all along.
  w.Run(3);
  const float before = w.loco->speed();
  ASSERT_GT(before, 5);
  w.brakes->InteractWithObject();
  EXPECT_TRUE(w.brakes->_onLeverSwitchedSFXPlayer->isPlaying()) << "the sound plays at once";
  // Half way through the one-second turn nothing has been applied yet: the brakes are still off
  // and the lever still at full.
  w.Run(0.5);
  EXPECT_TRUE(w.brakes->LeverIsMoving());
  EXPECT_TRUE(w.brakes->CanBeInteractedWith()) << "the brakes stay usable while turning";
  EXPECT_FALSE(w.brakes->EmergencyBrakesAreON());
  EXPECT_FALSE(w.loco->emergencyBrakes);
  EXPECT_TRUE(w.accel->AccelerationLeverIsOnOne());
  w.Run(0.55);
  EXPECT_TRUE(w.brakes->EmergencyBrakesAreON());
  EXPECT_TRUE(w.loco->emergencyBrakes);
  EXPECT_FALSE(w.brakes->LeverIsMoving());
  const engine::Vec3 pose = w.brakesModel->transform().localEulerAngles();
  // Both sides are wrapped because one pose can be written as two angles, such as -45 and 315.
  EXPECT_NEAR(engine::WrapAngle360(pose.x), engine::WrapAngle360(w.brakes->_localRotAtBrakesON.x), 0.01f);
  // The lever starts back only when the brakes take hold, so its travel is waited for separately.
  w.Run(kLeverTravel + 0.1);
  EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
  w.Run(5);
  EXPECT_FLOAT_EQ(w.loco->speed(), 0) << "braked to a stop";

  // Released after another second.
  w.brakes->InteractWithObject();
  // Releasing has the same delay: half way through the turn the brakes still hold.
  w.Run(0.5);
  EXPECT_TRUE(w.brakes->EmergencyBrakesAreON());
  w.Run(0.55);
  EXPECT_FALSE(w.brakes->EmergencyBrakesAreON());
  EXPECT_FALSE(w.loco->emergencyBrakes);
}

// The uses come at 0 and 0.5 seconds, so the turns end at about 1.0 and 1.5, and the checks are at
// 1.05 and 1.55. The second use starts while the brakes still count as off, so it aims for on
// again; had it aimed for off, the last checks would fail.
TEST_F(CabControls, ASecondBrakesUseDuringATurnTurnsTowardTheSamePoseAgain) {
  w.StartEngines();
  w.brakes->InteractWithObject();
  w.Run(0.5);
  w.brakes->InteractWithObject();
  w.Run(0.55);
  EXPECT_TRUE(w.brakes->EmergencyBrakesAreON()) << "the first turn completed";
  EXPECT_FALSE(w.brakes->LeverIsMoving());
  w.Run(0.5);
  EXPECT_TRUE(w.brakes->EmergencyBrakesAreON()) << "the second applies the same state again";
  EXPECT_TRUE(w.loco->emergencyBrakes);
}

// Kept as the game has it: the lever going up is not yet at full
// acceleration, so neither the engines going off nor the brakes stop it.
TEST_F(CabControls, ALeverOnItsWayUpArrivesEvenWhenTheEnginesGoOffOrTheBrakesApply) {
  // A fresh world for each case, as the first would leave the engines off for the second.
  for (bool viaBrakes : {false, true}) {
    TrainWorld t;
    t.Load();
    t.StartEngines();
    if (viaBrakes) {
      t.brakes->InteractWithObject();
      // Timed so that the brakes finish during the lever's travel: the lever starts at 0.7 seconds
      // and would arrive at 1.1, while the brakes take hold at 1.0. The check at 0.9 finds both
      // still moving.
      t.Run(0.7);
    }
    t.accel->InteractWithObject();
    t.Run(kLeverTravel / 2);
    ASSERT_TRUE(t.accel->LeverIsMoving());
    if (!viaBrakes) t.engines->InteractWithObject();
    if (viaBrakes) t.Run(0.3);  // the brakes complete during the travel
    t.Run(kLeverTravel);
    EXPECT_TRUE(t.accel->AccelerationLeverIsOnOne()) << viaBrakes;
    EXPECT_FLOAT_EQ(t.loco->accelerationInput, 1) << viaBrakes;
    if (viaBrakes) {
      EXPECT_TRUE(t.brakes->EmergencyBrakesAreON());
    }
  }
}

TEST_F(CabControls, ThePostInteractionEventFiresOnlyWhileItsFlagIsSet) {
  int accelEvents = 0, engineEvents = 0;
  w.accel->_postInteractCallback.AddPersistentListener([&] { ++accelEvents; });
  w.engines->_postInteractCallback.AddPersistentListener([&] { ++engineEvents; });
  w.StartEngines();
  w.accel->InteractWithObject();
  w.Run(kLeverTravel + 0.1);
  // Both controls have been used once by now, the switch through StartEngines(), so zero means the
  // unset flag held the events back.
  EXPECT_EQ(engineEvents, 0);
  EXPECT_EQ(accelEvents, 0);

  w.accel->SetTriggerPostInteractCallback(true);
  w.engines->SetTriggerPostInteractCallback(true);
  w.accel->InteractWithObject();
  w.Run(kLeverTravel / 2);
  EXPECT_EQ(accelEvents, 0) << "only at the end of the motion";
  w.Run(kLeverTravel / 2 + 0.05);
  EXPECT_EQ(accelEvents, 1) << "back at zero";
  w.accel->InteractWithObject();
  w.Run(kLeverTravel + 0.1);
  EXPECT_EQ(accelEvents, 2) << "at full acceleration";
  // The switch reports at once, so its count is checked with no time passing, while the lever
  // reports only on arrival. A return caused by the switch counts like one made by hand.
  w.engines->InteractWithObject();  // off: the lever returns too
  EXPECT_EQ(engineEvents, 1);
  w.Run(kLeverTravel + 0.1);
  EXPECT_EQ(accelEvents, 3);
  w.engines->InteractWithObject();
  EXPECT_EQ(engineEvents, 2);

  w.accel->SetTriggerPostInteractCallback(false);
  w.engines->SetTriggerPostInteractCallback(false);
  w.engines->InteractWithObject();
  w.Run(0.1);
  EXPECT_EQ(engineEvents, 2);
  EXPECT_EQ(accelEvents, 3);

  // No listeners wired: the flag alone does nothing harmful.
  TrainWorld bare;
  // A second world, because the events of `w` already have listeners.
  bare.Load();
  bare.engines->SetTriggerPostInteractCallback(true);
  bare.PutPlayerAboard();
  bare.engines->InteractWithObject();
  EXPECT_TRUE(bare.engines->EnginesAreOn());
}

}  // namespace
