#pragma once
// A player of the real "Snow_Scene" who has only what a player has: the move
// and look axes, the buttons, the HUD's and the pop-ups' buttons (tapped where
// they are drawn), and eyes for what the screen shows. A route reads as a
// walkthrough: walk to a point, look at a thing, use it, take the train.
//
// Nothing here writes a transform, the clock aside nothing is set by hand: a
// turn is a mouse movement, a step is the W key, a use is the E button.
//
// The scenarios' one set of player helpers: this walker, the fixture built on
// it (StoryWalk.h: the start, what the player sees, the train, the gun) and
// the story's chapters (Walkthrough.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerStatsController.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"

namespace routewalk {

using namespace engine;
namespace in = frostrail::input_names;

inline std::string Where(const Vec3& p) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

// The middle of what the ray can hit on `thing`: its first collider's box.
inline Vec3 CentreOf(const GameObject& thing) {
  if (auto* c = thing.GetComponent<Collider>()) return c->bounds().center;
  return thing.transform().position();
}

class RouteWalker {
 public:
  static constexpr double kFrame = 1.0 / 30.0;
  static constexpr int kFinger = 3;  // the finger that holds HUD buttons

  explicit RouteWalker(Engine& eng) : _eng(eng) {}

  // ---- time ----

  // One frame of play. An ad that comes up is closed as soon as it can be,
  // as a player would.
  void Frame() {
    _eng.RunFrames(1, kFrame);
    CloseAds();
    if (_eachFrame) _eachFrame();
  }
  // Frames until `done`, for at most `seconds` of the run's own clock (a full
  // ad stops the game's clock, not the player's).
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int n = static_cast<int>(seconds / kFrame) + 1; n > 0; --n) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Wait(double seconds) {
    Until([] { return false; }, seconds);
  }
  // Something to look at each frame (the test's record of subtitles).
  void OnEachFrame(std::function<void()> f) { _eachFrame = std::move(f); }

  // ---- what the player has ----

  frostrail::PlayerMoveController* Body() const { return frostrail::PlayerMoveController::instance.get(); }
  GameObject* Player() const { return Body() ? &Body()->gameObject() : nullptr; }
  Vec3 Feet() const { return Player()->transform().position(); }
  Transform* Head() const { return Body()->FppCameraTR(); }
  Vec3 Eye() const { return Head()->position(); }
  frostrail::MobileRigBtnsRefs* Hud() const { return frostrail::MobileRigBtnsRefs::instance.get(); }
  InputState& Keys() { return _eng.GetOrAddSystem<InputState>(); }
  UISystem& Ui() { return _eng.GetOrAddSystem<UISystem>(); }
  bool Free() const { return !Body()->PlayerMovesBlocked() && !Body()->PlayerRotationBlocked(); }

  // ---- the eyes ----

  // The hint under the centre of the screen, and whether the use button shows.
  std::string Prompt() const { return Hud()->HelpingDescription()->text; }
  bool UseShown() const { return Hud()->InteractButton()->activeInHierarchy(); }
  GameObject* Aimed() const {
    auto* ray = frostrail::InteractController::instance.get();
    return ray ? ray->currentTarget() : nullptr;
  }
  bool Shown(const GameObject* go) const { return go && go->activeInHierarchy(); }

  // ---- the mouse ----

  // One frame of mouse movement that turns the view toward `point`, at most
  // `maxDegrees` each way; true when the centre of the view is on it.
  bool TurnToward(const Vec3& point, float maxDegrees = 20.0f) {
    const Vec3 d = point - Eye();
    const float wantYaw = std::atan2(d.x, d.z) * kRad2Deg;
    const float wantPitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg;  // down is positive
    const float yawErr = WrapAngle180(wantYaw - Player()->transform().eulerAngles().y);
    const float pitchErr = WrapAngle180(Head()->localEulerAngles().x) - wantPitch;
    const float step = static_cast<float>(Time::fixedDeltaTime());
    const float dx = std::clamp(yawErr, -maxDegrees, maxDegrees);
    const float dy = std::clamp(pitchErr, -maxDegrees, maxDegrees);
    Keys().SetAxisOverride(in::kMouseX, dx / (Body()->HorizontalRotationSensitivity() * step));
    Keys().SetAxisOverride(in::kMouseY, dy / (Body()->VerticalRotationSensitivity() * step));
    Frame();
    Keys().SetAxisOverride(in::kMouseX, 0);
    Keys().SetAxisOverride(in::kMouseY, 0);
    return std::abs(yawErr) < 0.3f && std::abs(pitchErr) < 0.3f;
  }
  // Looks at `point` with the mouse (waiting first while the game holds the
  // view); the point is followed while it moves (on the train).
  bool LookAt(const std::function<Vec3()>& point) {
    if (!Until([&] { return !Body()->PlayerRotationBlocked(); }, 30)) return false;
    for (int i = 0; i < 40; ++i) {
      if (TurnToward(point())) return true;
    }
    return false;
  }
  bool LookAt(const Vec3& point) {
    return LookAt([point] { return point; });
  }

  // One frame of mouse movement that turns the gun's pivot toward `target`
  // (on the gun platform the look axes aim the gun); true when on it.
  bool AimGunAt(Transform& pivot, const Vec3& target) {
    auto* gun = frostrail::PlayerInMachineGunController::instance.get();
    const Vec3 local = glm::inverse(pivot.parent()->rotation()) * (target - pivot.position());
    const float yaw = std::atan2(local.x, local.z) * kRad2Deg;
    const float pitch = -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * kRad2Deg;
    const Vec3 e = pivot.localEulerAngles();
    const float dYaw = WrapAngle180(yaw - e.y), dPitch = WrapAngle180(pitch - WrapAngle180(e.x));
    const float dt = static_cast<float>(kFrame);
    auto axis = [&](float error, float sensitivity) {
      return sensitivity > 0 ? std::clamp(error, -25.0f, 25.0f) / (sensitivity * dt) : 0.0f;
    };
    Keys().SetAxisOverride(in::kMouseX, axis(dYaw, gun->HorizontalSensitivity()));
    // A mouse aims up with a positive axis, which lowers the pitch.
    Keys().SetAxisOverride(in::kMouseY, -axis(dPitch, gun->VerticalSensitivity()));
    Frame();
    Keys().SetAxisOverride(in::kMouseX, 0);
    Keys().SetAxisOverride(in::kMouseY, 0);
    return std::abs(dYaw) < 0.5f && std::abs(dPitch) < 0.5f;
  }

  // ---- the feet ----

  // Walks to `goal` (on the ground plane), steering with the mouse, sprinting
  // on the long stretches; past an obstacle by stepping aside. Waits while
  // the game holds the player.
  bool WalkTo(const std::function<Vec3()>& goal, float within, double limit = 90,
              const std::function<bool()>& arrived = {}) {
    double stuckFor = 0, sidestep = 0, backstep = 0;
    float sideSign = 1;
    Vec3 last = Feet();
    bool reached = false;
    for (double t = 0; t < limit; t += kFrame) {
      Vec3 d = goal() - Feet();
      d.y = 0;
      const float dist = glm::length(d);
      if (dist < within || (arrived && arrived())) {
        reached = true;
        break;
      }
      if (!Free()) {
        Release();
        Frame();
        last = Feet();
        continue;
      }
      const float yawErr = WrapAngle180(std::atan2(d.x, d.z) * kRad2Deg - Player()->transform().eulerAngles().y);
      const float step = static_cast<float>(Time::fixedDeltaTime());
      Keys().SetAxisOverride(in::kMouseX, std::clamp(yawErr, -12.0f, 12.0f) / (Body()->HorizontalRotationSensitivity() * step));
      // Level the view on the way: the feet follow the body, the eyes the goal.
      Keys().SetAxisOverride(in::kMouseY, std::clamp(WrapAngle180(Head()->localEulerAngles().x), -5.0f, 5.0f) /
                                              (Body()->VerticalRotationSensitivity() * step));
      const bool facing = std::abs(yawErr) < 50;
      const bool far = dist > 6;
      float forward = facing ? (far ? 1.0f : std::clamp(dist / 1.5f, 0.35f, 1.0f)) : 0.0f;
      if (backstep > 0) forward = -1.0f;
      Keys().SetAxisOverride(in::kVertical, forward);
      Keys().SetButtonOverride(in::kSprint, facing && far && Stamina() > 0.2f && backstep <= 0 && sidestep <= 0);
      Keys().SetAxisOverride(in::kHorizontal, sidestep > 0 && backstep <= 0 ? sideSign : 0.0f);
      Frame();
      if (backstep > 0) {
        backstep -= kFrame;
      } else {
        sidestep -= kFrame;
      }
      // Stuck against something: a step back, one to the side, then the other
      // side the next time.
      Vec3 moved = Feet() - last;
      moved.y = 0;
      if (facing && glm::length(moved) < 0.02f && sidestep <= 0 && backstep <= 0) {
        stuckFor += kFrame;
        if (stuckFor > 0.5) {
          backstep = 0.3;
          sidestep = 0.7;
          sideSign = -sideSign;
          stuckFor = 0;
        }
      } else {
        stuckFor = 0;
      }
      last = Feet();
    }
    Release();
    Wait(0.2);
    if (!reached) {
      std::string ahead;
      Vec3 fwd = goal() - Feet();
      fwd.y = 0;
      fwd = glm::length(fwd) > 0.01f ? glm::normalize(fwd) : Vec3(0, 0, 1);
      for (float h : {0.2f, 0.6f, 1.2f}) {
        RaycastHit hit;
        if (Physics::Raycast(Feet() + Vec3(0, h, 0), fwd, &hit, 1.5f, kAllLayers, QueryTriggers::Ignore) && hit.gameObject()) {
          std::ostringstream at;
          at << ' ' << hit.gameObject()->path() << " at " << h << " m high";
          ahead += at.str();
        }
      }
      ADD_FAILURE() << "stuck at " << Where(Feet()) << " on the way to " << Where(goal()) << "; ahead:" << (ahead.empty() ? " nothing" : ahead);
    }
    return reached;
  }
  bool WalkTo(const Vec3& goal, float within, double limit = 90) {
    return WalkTo([goal] { return goal; }, within, limit);
  }
  // The move axes held for `seconds` (forward +1, back -1; right +1, left -1).
  void Move(float forward, float side, double seconds) {
    Keys().SetAxisOverride(in::kVertical, forward);
    Keys().SetAxisOverride(in::kHorizontal, side);
    Wait(seconds);
    Keys().SetAxisOverride(in::kVertical, 0);
    Keys().SetAxisOverride(in::kHorizontal, 0);
  }
  // Takes the keys off.
  void Release() {
    Keys().SetAxisOverride(in::kVertical, 0);
    Keys().SetAxisOverride(in::kHorizontal, 0);
    Keys().SetAxisOverride(in::kMouseX, 0);
    Keys().SetAxisOverride(in::kMouseY, 0);
    Keys().SetButtonOverride(in::kSprint, false);
  }
  float Stamina() const {
    auto* stats = Body()->_playerStatsController.get();
    return stats && stats->MaxRunPower() > 0 ? stats->RunPower() / stats->MaxRunPower() : 1.0f;
  }

  // ---- the hands ----

  // Looks at `thing` and uses it with the HUD's use button, once its hint
  // reads `prompt`; false (and a failure that says why) when the ray does not
  // reach it from here.
  bool Use(GameObject* thing, const std::string& prompt) {
    return UseAt(thing, [thing] { return thing ? CentreOf(*thing) : Vec3(0); }, prompt);
  }
  // The same, looking at `aim` on it (a part of a larger thing).
  bool UseAt(GameObject* thing, const std::function<Vec3()>& aim, const std::string& prompt) {
    if (!thing) {
      ADD_FAILURE() << "nothing to use";
      return false;
    }
    auto on = [&] {
      GameObject* a = Aimed();
      return a && (a == thing || a->transform().IsChildOf(thing->transform()) ||
                   thing->transform().IsChildOf(a->transform()));
    };
    auto ready = [&] { return on() && UseShown() && Prompt() == prompt; };
    // Already looking at it (the game may hold the view there).
    if (!ready() || Body()->PlayerRotationBlocked()) Frame();
    const Vec3 nudges[] = {{0, 0, 0}, {0, 0.08f, 0}, {0, -0.08f, 0}, {0.08f, 0, 0}, {-0.08f, 0, 0}, {0, 0, 0.08f}, {0, 0, -0.08f}};
    for (const Vec3& n : nudges) {
      if (ready()) break;
      LookAt([&] { return aim() + n; });
      Frame();
    }
    const Vec3 centre = aim();
    if (!ready()) {
      RaycastHit h;
      const bool any = Physics::Raycast(Eye(), Head()->forward(), &h, 3.0f, kAllLayers, QueryTriggers::Collide);
      ADD_FAILURE() << "(the view's first hit within 3 m: " << (any && h.gameObject() ? h.gameObject()->path() : std::string("none"))
                    << " at " << (any ? h.distance : -1.0f) << "; looking " << Where(Head()->forward()) << " toward " << Where(glm::normalize(centre - Eye())) << "; head " << Where(Head()->localEulerAngles()) << " body " << Where(Player()->transform().eulerAngles()) << ")";
      ADD_FAILURE() << "cannot use " << thing->path() << " (\"" << prompt << "\") from " << Where(Eye()) << ", "
                    << glm::distance(Eye(), centre) << " m away; the hint says \"" << Prompt() << "\""
                    << (Aimed() ? ", aimed at " + Aimed()->path() : std::string(", aimed at nothing"));
      return false;
    }
    if (!Tap(Hud()->InteractButton()->name())) return false;
    // A use past the ads' cool-down brings a test ad first: closed when it lets the player.
    return Until([] { return !AdOnScreen(); }, 30);
  }
  static bool AdOnScreen() {
    auto* ads = sdk::ads::LevelPlay::Get();
    return ads && ads->adOnScreen();
  }
  // A door: looked at and used as its hint offers.
  bool UseDoor(GameObject* door) { return Use(door, ""); }

  // Taps a shown button where it is drawn; false (with a failure) when it is
  // not shown, or something else covers it there.
  bool Tap(const std::string& name) {
    UIButton* b = Ui().FindButton(name);
    if (!b || !Ui().IsShown(b->gameObject())) {
      ADD_FAILURE() << "no button \"" << name << "\" on screen";
      return false;
    }
    auto rect = Ui().ScreenRectOf(b->gameObject());
    if (!rect) {
      ADD_FAILURE() << name << " has no place on screen";
      return false;
    }
    const Vec2 at = rect->center();
    const UIHit hit = Ui().HitTest(at);
    if (!hit.target || (hit.target != &b->gameObject() && !hit.target->transform().IsChildOf(b->gameObject().transform()))) {
      ADD_FAILURE() << name << " is covered by " << (hit.target ? hit.target->path() : std::string("nothing"));
      return false;
    }
    Ui().PointerDown(UISystem::kMousePointer, at);
    _eng.RunFrames(1, kFrame);
    Ui().PointerUp(UISystem::kMousePointer, at);
    Frame();
    return true;
  }
  // A finger held on a shown button (a HUD button held, as the fire button is), and lifted.
  bool HoldButton(const std::string& name, bool down) {
    UIButton* b = Ui().FindButton(name);
    if (!b || !Ui().IsShown(b->gameObject())) {
      ADD_FAILURE() << "no button \"" << name << "\" on screen";
      return false;
    }
    auto rect = Ui().ScreenRectOf(b->gameObject());
    if (!rect) return false;
    if (down) {
      Ui().PointerDown(kFinger, rect->center());
    } else {
      Ui().PointerUp(kFinger, rect->center());
    }
    return true;
  }
  // A key pressed for two frames, as a finger on it.
  void PressKey(const char* name) {
    Keys().SetButtonOverride(name, true);
    Frame();
    Frame();
    Keys().SetButtonOverride(name, false);
    Frame();
  }
  void HoldKey(const char* name, bool held) { Keys().SetButtonOverride(name, held); }

  // ---- ads ----

  // Closes a test ad on screen once its countdown lets it.
  void CloseAds() {
    if (_closing) return;
    _closing = true;
    auto* ads = sdk::ads::LevelPlay::Get();
    if (ads && ads->adOnScreen()) {
      if (Ui().FindButton("TestAdCloseBtn") && Ui().IsShown(Ui().FindButton("TestAdCloseBtn")->gameObject())) {
        Ui().Press("TestAdCloseBtn");
        ++_adsClosed;
      }
    }
    if (UIButton* b = Ui().FindButton("AppOpenTestAdContinue"); b && Ui().IsShown(b->gameObject())) {
      Ui().Press("AppOpenTestAdContinue");
      ++_adsClosed;
    }
    _closing = false;
  }
  int adsClosed() const { return _adsClosed; }

 private:
  Engine& _eng;
  std::function<void()> _eachFrame;
  bool _closing = false;
  int _adsClosed = 0;
};

}  // namespace routewalk
