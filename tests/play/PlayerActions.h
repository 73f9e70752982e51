#pragma once
// What a scripted player does in the real "Snow_Scene": look at a point, walk
// toward a (possibly moving) goal with the move axis, read the HUD's prompt
// and tap HUD buttons by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "sdk/ads/LevelPlay.h"

namespace playtest {

// A fresh game's opening hides the HUD while Wendel talks, and its keys with
// it; scenes about other things show it again at once.
inline void ShowHudNow() {
  if (auto* hud = frostrail::MobileRigBtnsRefs::instance.get()) hud->ReactivateMobileRigUIImmediately();
}

class PlayerActions {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kFinger = 3;  // the finger that holds HUD buttons

  PlayerActions(engine::Engine& eng, engine::GameObject* player) : _eng(eng), _player(player) {}

  frostrail::MobileRigBtnsRefs* Hud() const { return frostrail::MobileRigBtnsRefs::instance.get(); }
  std::string Prompt() const { return Hud()->HelpingDescription()->text; }
  bool PromptButton() const { return Hud()->InteractButton()->activeInHierarchy(); }

  // Turns the body and the head so the centre of the view is on `point`.
  void LookAt(const engine::Vec3& point) {
    engine::Transform* cam = frostrail::PlayerMoveController::instance->FppCameraTR();
    const engine::Vec3 d = point - cam->position();
    _player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * engine::kRad2Deg, 0});
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::kRad2Deg;
    cam->SetLocalEulerAngles({engine::WrapAngle360(pitch), 0, 0});
    _eng.RunFrames(3);
  }

  // Walks, turning toward the goal every frame, until within `within` metres
  // of it on the ground plane; a failure says where the player got stuck.
  bool WalkTo(const std::function<engine::Vec3()>& goal, float within, double limit = 60) {
    engine::InputState& input = _eng.GetOrAddSystem<engine::InputState>();
    bool reached = false;
    for (double t = 0; t < limit; t += kFrame) {
      engine::Vec3 d = goal() - _player->transform().position();
      d.y = 0;
      if (glm::length(d) < within) {
        reached = true;
        break;
      }
      _player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * engine::kRad2Deg, 0});
      input.SetAxisOverride(frostrail::input_names::kVertical, 1);
      _eng.RunFrames(1, kFrame);
    }
    input.SetAxisOverride(frostrail::input_names::kVertical, 0);
    _eng.RunSeconds(0.3);
    if (!reached) {
      const engine::Vec3 p = _player->transform().position();
      ADD_FAILURE() << "stuck at " << p.x << " " << p.y << " " << p.z;
    }
    return reached;
  }

  // A press on a shown HUD button, by its name, as a finger or a click would.
  void TapHud(engine::GameObject* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy()) << button->name() << " is not shown";
    ASSERT_TRUE(_eng.GetOrAddSystem<engine::UISystem>().Press(button->name()));
    _eng.RunFrames(3);
  }
  void Use() { TapHud(Hud()->InteractButton()); }
  // Past the ads' cool-down an interact first brings the test ad: the player
  // waits out its countdown and closes it, and the interaction goes on.
  void UseAndCloseAd() {
    Use();
    auto* ads = sdk::ads::LevelPlay::Get();
    if (!ads || !ads->adOnScreen()) return;
    auto& ui = _eng.GetOrAddSystem<engine::UISystem>();
    for (int i = 0; i < 100 && !ui.Press("TestAdCloseBtn"); ++i) _eng.RunSeconds(0.1);
    _eng.RunFrames(3);
    ASSERT_FALSE(ads->adOnScreen());
  }

  // A finger on a HUD button, found by its name, held until lifted.
  void HoldHudButton(const std::string& name, bool down) {
    auto& ui = _eng.GetOrAddSystem<engine::UISystem>();
    engine::UIButton* button = ui.FindButton(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << name << " is not shown";
    auto rect = ui.ScreenRectOf(button->gameObject());
    ASSERT_TRUE(rect.has_value());
    if (down) {
      ui.PointerDown(kFinger, rect->center());
    } else {
      ui.PointerUp(kFinger, rect->center());
    }
  }

  // Turns the gun's pivot toward `target` with the look axes, as far as one
  // frame's movement of the mouse would.
  void AimGunAt(engine::Transform& pivot, const engine::Vec3& target) {
    auto* gun = frostrail::PlayerInMachineGunController::instance.get();
    const engine::Vec3 local = glm::inverse(pivot.parent()->rotation()) * (target - pivot.position());
    const float yaw = std::atan2(local.x, local.z) * engine::kRad2Deg;
    const float pitch = -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * engine::kRad2Deg;
    const engine::Vec3 e = pivot.localEulerAngles();
    const float dYaw = engine::WrapAngle180(yaw - e.y), dPitch = engine::WrapAngle180(pitch - engine::WrapAngle180(e.x));
    const float step = static_cast<float>(kFrame);
    auto axis = [&](float error, float sensitivity) {
      return sensitivity > 0 ? std::clamp(error / (sensitivity * step), -100.0f, 100.0f) : 0.0f;
    };
    engine::InputState& input = _eng.GetOrAddSystem<engine::InputState>();
    input.SetAxisOverride(frostrail::input_names::kMouseX, axis(dYaw, gun->HorizontalSensitivity()));
    // A mouse aims up with a positive axis, which lowers the pitch.
    input.SetAxisOverride(frostrail::input_names::kMouseY, -axis(dPitch, gun->VerticalSensitivity()));
  }

 private:
  engine::Engine& _eng;
  engine::GameObject* _player;
};

}  // namespace playtest
