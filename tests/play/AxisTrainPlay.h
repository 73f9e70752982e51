#pragma once
// The real "Snow_Scene" around the train, played only through the input: the
// scripted player of AxisPlayer.h boards on the side he comes from, works the
// cab controls, mans the gun platform and steps or jumps off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/play/AxisPlayer.h"
#include "tests/play/TrainPlay.h"

namespace playtest {

class AxisTrainPlay : public TrainPlay {
 protected:
  // After TrainPlay::Load.
  void MakePlayer() { me = std::make_unique<AxisPlayer>(eng, player); }

  // Up to the cab on the side the player comes from, and in by its get-in spot.
  void Board() {
    const float right = glm::dot(player->transform().position() - trainObj->transform().position(),
                                 trainObj->transform().right());
    const std::string side = right >= 0 ? "Right" : "Left";
    auto beside = [this, side] {
      return PartAt("BeforeJump" + side + "Side") + trainObj->transform().right() * (side == "Right" ? -0.8f : 0.8f);
    };
    ASSERT_TRUE(me->WalkTo(beside, 0.4f, 240, true)) << "beside the cab";
    ASSERT_TRUE(me->LookAndUse(PartAt("GetInSpot" + side), "Get Inside The Train"));
    ASSERT_TRUE(RunUntil([&] { return train->PlayerIsInsideTrain(); }, 3));
    eng.RunSeconds(0.5);
  }
  // Steps up to a cab control from behind and uses it.
  void UseCab(const std::string& name, const std::string& prompt) {
    auto at = [this, name] { return PartAt(name) - trainObj->transform().forward() * 0.8f; };
    ASSERT_TRUE(me->WalkTo(at, 0.2f, 10)) << name;
    ASSERT_TRUE(me->LookAndUse(PartAt(name), prompt)) << name;
  }
  // Brakes off, engines on, the lever pushed (each only when needed).
  void DriveOff() {
    if (brakes->EmergencyBrakesAreON()) {
      UseCab("EmergencyBrakesLever", "Switch Lever");
      eng.RunSeconds(1.2);
    }
    if (!loco->enginesOn) UseCab("EnginesSwitch", "Turn Engines ON");
    if (!accel->AccelerationLeverIsOnOne()) {
      UseCab("AccelerationLever", "Switch Lever");
      eng.RunSeconds(0.8);
    }
    ASSERT_TRUE(accel->AccelerationLeverIsOnOne());
    ASSERT_TRUE(RunUntil([&] { return loco->speed() > 5; }, 5));
  }
  void BrakeToAStop() {
    UseCab("EmergencyBrakesLever", "Switch Lever");
    ASSERT_TRUE(RunUntil([&] { return loco->speed() == 0; }, 15));
  }
  // Into the cab's doorway on the right, then off the train's right side
  // with the strafe axis, facing forward, with a jump when it rolls.
  void StepOff() {
    ASSERT_TRUE(me->WalkTo([this] { return PartAt("JumpTargetRightSide"); }, 0.3f, 10)) << "to the cab's doorway";
    ASSERT_TRUE(me->LookAt(trainObj->transform().position() + trainObj->transform().forward() * 30.0f + Vec3(0, 3, 0)));
    input->SetAxisOverride(frostrail::input_names::kHorizontal, 1);
    eng.RunSeconds(0.3);
    if (loco->speed() > 0) act->TapHud(Hud()->JumpButton());
    RunUntil([&] { return !train->PlayerIsInsideTrain(); }, 3);
    eng.RunSeconds(1.0);
    input->SetAxisOverride(frostrail::input_names::kHorizontal, 0);
    ASSERT_FALSE(train->PlayerIsInsideTrain());
  }
  // From the cab onto the wagon's gun platform, and off it by the HUD's button.
  void ManTheGun() {
    auto spot = [&] { return PartAt("GunPlatformSpot") + trainObj->transform().forward() * 0.9f; };
    ASSERT_TRUE(me->WalkTo(spot, 0.2f, 10));
    ASSERT_TRUE(me->LookAndUse(PartAt("GunPlatformSpot"), "Get Into MachineGun Platform!"));
    eng.RunSeconds(0.7);
    ASSERT_TRUE(frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform());
  }

  std::unique_ptr<AxisPlayer> me;
};

}  // namespace playtest
