// SDL events, made by hand, reach the facade under the right names. SDL's
// name tables work without initialising SDL.
#include <SDL2/SDL.h>

#include "InputTest.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"

namespace inputtest {
namespace {

SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// SdlInput with this game's tables, as the app sets it up.
class SdlInputTest : public InputTest {
 protected:
  SdlInputTest() {
    sdl.keyboardMouse().bindings() = frostrail::KeyboardMouseBindings();
    sdl.gamepad().bindings() = frostrail::GamepadBindings();
  }
  engine::SdlInput& sdl = eng.GetOrAddSystem<engine::SdlInput>();
};

TEST_F(SdlInputTest, ScancodesReachTheirFacadeNames) {
  const std::pair<SDL_Scancode, const char*> buttons[] = {
      {SDL_SCANCODE_LSHIFT, "Sprint"},  {SDL_SCANCODE_RSHIFT, "Sprint"},     {SDL_SCANCODE_SPACE, "Jump"},
      {SDL_SCANCODE_E, "Interact"},     {SDL_SCANCODE_Q, "QuitPlatform"},    {SDL_SCANCODE_C, "Crouch"},
      {SDL_SCANCODE_F, "FlashLight"},   {SDL_SCANCODE_M, "Map"},             {SDL_SCANCODE_ESCAPE, "Pause"},
  };
  for (auto [code, name] : buttons) {
    sdl.HandleEvent(Key(SDL_KEYDOWN, code));
    eng.RunFrames(1);
    EXPECT_TRUE(state->GetButtonDown(name)) << SDL_GetScancodeName(code);
    sdl.HandleEvent(Key(SDL_KEYUP, code));
    eng.RunFrames(1);
    EXPECT_FALSE(state->GetButton(name)) << SDL_GetScancodeName(code);
  }
  const std::tuple<SDL_Scancode, const char*, float> axes[] = {
      {SDL_SCANCODE_W, "Vertical", 1},     {SDL_SCANCODE_S, "Vertical", -1},
      {SDL_SCANCODE_A, "Horizontal", -1},  {SDL_SCANCODE_D, "Horizontal", 1},
      {SDL_SCANCODE_UP, "Vertical", 1},    {SDL_SCANCODE_LEFT, "Horizontal", -1},
  };
  for (auto [code, name, value] : axes) {
    sdl.HandleEvent(Key(SDL_KEYDOWN, code));
    eng.RunFrames(1);
    EXPECT_FLOAT_EQ(state->GetAxis(name), value) << SDL_GetScancodeName(code);
    sdl.HandleEvent(Key(SDL_KEYUP, code));
  }
}

TEST_F(SdlInputTest, RepeatsFocusLossAndTheUncapturedMouse) {
  sdl.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  eng.RunFrames(1);
  ASSERT_TRUE(state->GetButtonDown("Jump"));
  sdl.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));  // auto-repeat: no new press
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButtonDown("Jump"));
  EXPECT_TRUE(state->GetButton("Jump"));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.HandleEvent(focus);
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Jump"));  // its release went to another window

  // Without pointer capture the mouse works the UI: no fire, no look.
  ASSERT_FALSE(sdl.pointerCaptured());
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  sdl.HandleEvent(click);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 40;
  sdl.HandleEvent(motion);
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Fire1"));
  EXPECT_EQ(state->GetAxis("Mouse X"), 0.0f);
}

TEST_F(SdlInputTest, ControllerEventsUseTheGamepadTable) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_X;
  sdl.HandleEvent(b);
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  a.caxis.value = -32768;
  sdl.HandleEvent(a);
  a.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  a.caxis.value = 32767;
  sdl.HandleEvent(a);
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonDown("Interact"));
  EXPECT_FLOAT_EQ(state->GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(state->GetButton("Fire1"));
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 12345;
  sdl.HandleEvent(gone);  // unplugged: nothing stays held
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Interact"));
  EXPECT_EQ(state->GetAxis("Horizontal"), 0.0f);
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The UI hears the window only through SdlInput: mouse clicks and fingers
// become its pointers, a click outside the HUD takes the pointer, Esc gives it
// back, a finger turns the touch controls on, and a new window shape reaches
// its layout.
TEST_F(SdlInputTest, PointersReachTheUiAndAClickIntoTheViewTakesThePointer) {
  using namespace engine;
  UISystem& ui = eng.GetOrAddSystem<UISystem>();
  ui.SetScreenSize({800, 600});
  GameObject* canvas = eng.scenes().activeScene()->CreateObject("Hud");
  canvas->AddComponent<Canvas>()->referenceResolution = {800, 600};
  GameObject* b = eng.scenes().activeScene()->CreateObject("Button", &canvas->transform());
  b->AddComponent<UIRect>()->Place({0, 0}, {0, 0}, {200, 100}, {0, 0});
  b->AddComponent<UIImage>();
  int clicks = 0;
  b->AddComponent<UIButton>()->onClick.AddListener([&] { ++clicks; });
  eng.RunFrames(1);

  sdl.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  sdl.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 100, 50));
  eng.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(sdl.captureWanted());
  EXPECT_FALSE(ui.touchInput());  // a mouse is no touch screen

  sdl.HandleEvent(Finger(SDL_FINGERDOWN, 0.125f, 0.08f));
  sdl.HandleEvent(Finger(SDL_FINGERUP, 0.125f, 0.08f));
  eng.RunFrames(1);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(sdl.captureWanted());  // touches never take the pointer
  EXPECT_TRUE(ui.touchInput());        // the touch controls show from now on

  sdl.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 600, 400));
  EXPECT_TRUE(sdl.captureWanted());  // no video here, so only asked for
  sdl.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 600, 400));
  SDL_Event esc = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  esc.key.keysym.sym = SDLK_ESCAPE;
  sdl.HandleEvent(esc);
  eng.RunFrames(1);  // given back once the frame's handlers had their say
  EXPECT_FALSE(sdl.captureWanted());
  EXPECT_EQ(clicks, 2);

  // The hints follow the device used last: a pad button, then a key.
  EXPECT_FALSE(ui.padHints());
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  sdl.HandleEvent(pad);
  EXPECT_TRUE(ui.padHints());
  SDL_Event drift{};
  drift.type = SDL_CONTROLLERAXISMOTION;
  drift.caxis.value = 900;  // a resting stick's noise
  sdl.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  sdl.HandleEvent(drift);
  EXPECT_FALSE(ui.padHints());

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1024;
  resize.window.data2 = 768;
  sdl.HandleEvent(resize);
  EXPECT_EQ(ui.screenSize(), Vec2(1024, 768));
}

}  // namespace
}  // namespace inputtest
