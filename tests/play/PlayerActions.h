#pragma once
// What a scripted player does in the real "Snow_Scene": look at a point, walk
// toward a (possibly moving) goal with the move axis, read the HUD's prompt
// and tap HUD buttons by name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"

namespace playtest {

// A fresh game's opening hides the HUD while Wendel talks, and its keys with
// it; scenes about other things show it again at once.
inline void ShowHudNow() {
  if (auto* hud = frostrail::MobileRigBtnsRefs::instance.get()) hud->ReactivateMobileRigUIImmediately();
}

class PlayerActions {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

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

 private:
  engine::Engine& _eng;
  engine::GameObject* _player;
};

}  // namespace playtest
