// Aiming as the player's hands do it, in "Snow_Scene" continued at Orrin's:
// the mouse (through the SDL layer, looking around with the pointer taken)
// turns the head up when pushed away on foot and aims the mounted gun up the
// same way; a finger dragged up the touch look pad keeps the gun's own rule
// and lowers its aim.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/SdlInput.h"
#include "engine/ui/UISystem.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class GunMouseAim : public StoryWalk {
 protected:
  void SetUp() override {
    StoryWalk::SetUp();
    snow.trees = false;
    Saved(2, {.health = "100.00"});
    EnterTheSnow(0.5);
    sdl = &eng.GetOrAddSystem<SdlInput>();
    sdl->keyboardMouse().bindings() = frostrail::KeyboardMouseBindings();
    sdl->relativeMouseMode = [](bool) { return true; };
    sdl->SetPointerCapture(true);
    ASSERT_TRUE(sdl->pointerCaptured());
  }
  // The mouse pushed away from the player (SDL's y grows toward the player).
  void MouseUp(int pixels) {
    for (int i = 0; i < 10; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.yrel = -pixels / 10;
      sdl->HandleEvent(e);
      walker.Frame();
    }
    walker.Frame();
    walker.Frame();
  }
  static float Pitch(const Transform& t) { return WrapAngle180(t.localEulerAngles().x); }
  SdlInput* sdl = nullptr;
};

TEST_F(GunMouseAim, TheMouseAimsTheGunAsItTurnsTheHeadAndTouchKeepsTheGunsOwnWay) {
  Transform* head = frostrail::PlayerMoveController::instance->FppCameraTR();
  const float headBefore = Pitch(*head);
  MouseUp(100);
  EXPECT_LT(Pitch(*head), headBefore - 2) << "on foot the head looks up (a lower pitch)";

  Board();
  ManTheGun();
  auto* gun = frostrail::PlayerInMachineGunController::instance.get();
  ASSERT_TRUE(gun->PlayerIsInMachineGunPlatform());
  walker.Wait(0.5);  // the view blends onto the gun camera
  Transform& pivot = gun->_targetRotationsTransform->transform();

  const float gunBefore = Pitch(pivot);
  MouseUp(100);
  const float afterMouse = Pitch(pivot);
  EXPECT_LT(afterMouse, gunBefore - 2) << "the mouse pushed away aims the gun up";

  // A finger on the right half of the screen, dragged upward.
  auto& ui = eng.GetOrAddSystem<UISystem>();
  const Vec2 screen = ui.screenSize();
  Vec2 at(screen.x * 0.75f, screen.y * 0.6f);
  ui.PointerDown(7, at);
  walker.Frame();
  for (int i = 0; i < 10; ++i) {
    at.y -= 12;
    ui.PointerMove(7, at);
    walker.Frame();
  }
  ui.PointerUp(7, at);
  walker.Frame();
  walker.Frame();
  EXPECT_GT(Pitch(pivot), afterMouse + 2) << "touch keeps the gun's rule: a drag up lowers the aim";
}

}  // namespace
}  // namespace storywalk
