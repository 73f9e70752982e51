#pragma once
// A scripted player who moves only through the input, as a person at the
// keyboard does: the look axes ("Mouse X", "Mouse Y") turn the body and the
// head, the move axis walks, the HUD's buttons are pressed by name. Nothing
// here writes a transform; where the game blocks the look or the walk (a
// speech, a cut-scene) the player simply waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"
#include "game/player/PlayerMoveController.h"
#include "sdk/ads/LevelPlay.h"
#include "tests/play/PlayerActions.h"

namespace playtest {

class AxisPlayer {
 public:
  static constexpr double kFrame = PlayerActions::kFrame;

  AxisPlayer(engine::Engine& eng, engine::GameObject* player) : _eng(eng), _player(player), _act(eng, player) {}

  PlayerActions& actions() { return _act; }
  engine::Vec3 Position() const { return _player->transform().position(); }

  // Sets the look axes for one frame's turn toward `point` (yaw, and the
  // head's pitch when `pitch`); true when the view is already on it.
  bool AimLook(const engine::Vec3& point, bool pitch = true, float toleranceDegrees = 0.4f) {
    auto* controller = frostrail::PlayerMoveController::instance.get();
    engine::Transform* cam = controller->FppCameraTR();
    const engine::Vec3 d = point - cam->position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float yawError = engine::WrapAngle180(std::atan2(d.x, d.z) * engine::kRad2Deg - _player->transform().eulerAngles().y);
    const float pitchNow = engine::WrapAngle180(cam->localEulerAngles().x);
    const float pitchError = pitch ? -std::atan2(d.y, flat) * engine::kRad2Deg - pitchNow : 0.0f;
    // The controller turns sensitivity x axis x one fixed step each frame.
    const float step = static_cast<float>(engine::Time::fixedDeltaTime());
    auto axis = [&](float degrees, float sensitivity) {
      return std::clamp(degrees / (sensitivity * step), -engine::kMaxScriptLookValue, engine::kMaxScriptLookValue);
    };
    Input().SetAxisOverride(frostrail::input_names::kMouseX, axis(yawError, controller->HorizontalRotationSensitivity()));
    Input().SetAxisOverride(frostrail::input_names::kMouseY, -axis(pitchError, controller->VerticalRotationSensitivity()));
    return std::abs(yawError) < toleranceDegrees && std::abs(pitchError) < toleranceDegrees;
  }
  void StopLooking() {
    Input().SetAxisOverride(frostrail::input_names::kMouseX, 0);
    Input().SetAxisOverride(frostrail::input_names::kMouseY, 0);
  }
  // Turns until the centre of the view is on `point`.
  bool LookAt(const engine::Vec3& point, double limit = 5) {
    bool on = false;
    for (double t = 0; t < limit && !(on = AimLook(point)); t += kFrame) _eng.RunFrames(1, kFrame);
    StopLooking();
    _eng.RunFrames(2, kFrame);
    return on;
  }

  // Walks, steering with "Mouse X", until within `within` metres of the goal
  // on the ground plane. A walk that makes no headway for `stuckAfter`
  // seconds (a wall, a fence) fails and says where it stopped.
  bool WalkTo(const std::function<engine::Vec3()>& goal, float within, double limit = 120, bool sprint = false,
              double stuckAfter = 6) {
    bool reached = false;
    engine::Vec3 lastMark = Position();
    double markAt = 0;
    double t = 0;
    for (; t < limit; t += kFrame) {
      engine::Vec3 d = goal() - Position();
      d.y = 0;
      if (glm::length(d) < within) {
        reached = true;
        break;
      }
      const engine::Vec3 target = Position() + d + engine::Vec3(0, HeadHeight(), 0);
      AimLook(target, false);
      // Walk on only roughly facing it, so the player does not wheel round a close goal.
      const bool facing = std::abs(YawErrorTo(target)) < 30;
      Input().SetAxisOverride(frostrail::input_names::kVertical, facing ? 1.0f : 0.0f);
      Input().SetButtonOverride(frostrail::input_names::kSprint, sprint && facing);
      _eng.RunFrames(1, kFrame);
      if (t - markAt > stuckAfter) {
        engine::Vec3 moved = Position() - lastMark;
        moved.y = 0;
        if (glm::length(moved) < 1.0f && !Blocked()) break;
        lastMark = Position();
        markAt = t;
      }
    }
    Stop();
    if (!reached) {
      const engine::Vec3 p = Position(), g = goal();
      ADD_FAILURE() << "walk stopped at " << p.x << " " << p.y << " " << p.z << ", goal " << g.x << " " << g.z
                    << (t >= limit ? " (out of time)" : " (no headway)");
    }
    return reached;
  }
  bool WalkToPoint(const engine::Vec3& goal, float within, double limit = 120, bool sprint = false) {
    return WalkTo([goal] { return goal; }, within, limit, sprint);
  }
  // Sideways with the strafe axis (+1 right, -1 left) for `seconds`.
  void Strafe(float side, double seconds) {
    Input().SetAxisOverride(frostrail::input_names::kHorizontal, side);
    _eng.RunSeconds(seconds, kFrame);
    Input().SetAxisOverride(frostrail::input_names::kHorizontal, 0);
  }
  void Stop() {
    Input().SetAxisOverride(frostrail::input_names::kVertical, 0);
    Input().SetAxisOverride(frostrail::input_names::kHorizontal, 0);
    Input().SetButtonOverride(frostrail::input_names::kSprint, false);
    StopLooking();
    _eng.RunFrames(3, kFrame);
  }

  // Looks at `point` and presses the interact key, as at a door (doors offer
  // no prompt; the key opens or closes the one in view).
  bool LookAndPressInteract(const engine::Vec3& point) {
    const bool on = LookAt(point);
    Input().SetButtonOverride(frostrail::input_names::kInteract, true);
    _eng.RunFrames(2, kFrame);
    Input().SetButtonOverride(frostrail::input_names::kInteract, false);
    _eng.RunFrames(2, kFrame);
    CloseAdIfShown();
    return on;
  }
  // Past the ads' cool-down a use first brings a test ad: its countdown is
  // waited out and it is closed by its button, as a player closes it.
  void CloseAdIfShown() {
    auto* ads = sdk::ads::LevelPlay::Get();
    if (!ads || !ads->adOnScreen()) return;
    auto& ui = _eng.GetOrAddSystem<engine::UISystem>();
    for (int i = 0; i < 100 && !ui.Press("TestAdCloseBtn"); ++i) _eng.RunSeconds(0.1, kFrame);
    _eng.RunFrames(3, kFrame);
    EXPECT_FALSE(ads->adOnScreen());
  }

  // Looks at `point` and, once the HUD offers `prompt` there, uses it with
  // the HUD's interact button (closing a test ad that comes first).
  bool LookAndUse(const engine::Vec3& point, const std::string& prompt, double limit = 5) {
    bool offered = false;
    for (double t = 0; t < limit; t += kFrame) {
      AimLook(point);
      if (_act.PromptButton() && _act.Prompt() == prompt) {
        offered = true;
        break;
      }
      _eng.RunFrames(1, kFrame);
    }
    StopLooking();
    if (!offered) {
      ADD_FAILURE() << "no \"" << prompt << "\" offered; the HUD says \"" << _act.Prompt() << "\"";
      return false;
    }
    _act.UseAndCloseAd();
    return true;
  }

 private:
  engine::InputState& Input() { return _eng.GetOrAddSystem<engine::InputState>(); }
  float HeadHeight() const {
    engine::Transform* cam = frostrail::PlayerMoveController::instance->FppCameraTR();
    return cam->position().y - Position().y;
  }
  float YawErrorTo(const engine::Vec3& point) const {
    const engine::Vec3 d = point - Position();
    return engine::WrapAngle180(std::atan2(d.x, d.z) * engine::kRad2Deg - _player->transform().eulerAngles().y);
  }
  static bool Blocked() {
    auto* c = frostrail::PlayerMoveController::instance.get();
    return c->PlayerMovesBlocked() || c->PlayerRotationBlocked();
  }

  engine::Engine& _eng;
  engine::GameObject* _player;
  PlayerActions _act;
};

}  // namespace playtest
