/*
 * Feeds made-up key, mouse and pad events into the device classes and reads the result back
 * through the input state, using the game's own binding tables. Events take effect when a frame
 * runs, so each test sets its devices first, runs a frame and then checks. Each device is a local
 * registered by pointer, and is removed again before it goes out of scope.
 */
#include "InputTest.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyboardMouse.h"
#include "game/content/InputNames.h"

namespace inputtest {
namespace {

using engine::Gamepad;
using engine::KeyboardMouse;

class DevicesTest : public InputTest {};

TEST_F(DevicesTest, KeysDriveAxesAndButtonsThroughTheFrame) {
  KeyboardMouse km(frostrail::KeyboardMouseBindings());
  state->AddSource(&km);
  km.KeyDown("W");
  km.KeyDown("Up");  // both forward keys: still full speed, not double
  km.KeyDown("A");
  km.KeyDown("Left Shift");
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(state->GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(state->GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(state->GetButtonDown("Sprint"));
  // A is still held, so -1 and +1 add up to 0.
  km.KeyDown("D");  // left and right cancel out
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(state->GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(state->GetButton("Sprint"));
  EXPECT_FALSE(state->GetButtonDown("Sprint"));
  km.KeyUp("Left Shift");
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonUp("Sprint"));
  km.ReleaseAll();
  eng.RunFrames(1);
  EXPECT_EQ(state->GetAxis("Vertical"), 0.0f);
  state->RemoveSource(&km);
}

// Both events arrive before the frame, yet the press must still show for that one frame, with the
// release in the next.
TEST_F(DevicesTest, KeyTappedBetweenFramesCountsOnce) {
  KeyboardMouse km(frostrail::KeyboardMouseBindings());
  state->AddSource(&km);
  km.KeyDown("Space");
  km.KeyUp("Space");
  km.KeyDown("Escape");
  km.KeyUp("Escape");
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonDown("Jump"));
  EXPECT_TRUE(state->GetButtonDown("Pause"));
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Jump"));
  EXPECT_TRUE(state->GetButtonUp("Jump"));
  state->RemoveSource(&km);
}

// Across, 10 + 5 = 15 gives 1.5; down, 4 - 24 = -20 gives 2.0, a tenth of the movement with y
// turned over. With no new movement the next frame reads 0.
TEST_F(DevicesTest, MouseMovementIsScaledPerFrameAndUpLooksUp) {
  KeyboardMouse km(frostrail::KeyboardMouseBindings());
  state->AddSource(&km);
  km.MouseMotion(10, 4);
  km.MouseMotion(5, -24);  // summed within the frame
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(state->GetAxis("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(state->GetAxis("Mouse Y"), 2.0f);
  eng.RunFrames(1);
  EXPECT_EQ(state->GetAxis("Mouse X"), 0.0f);
  state->RemoveSource(&km);
}

TEST_F(DevicesTest, GamepadDeadZoneTriggersAndLook) {
  Gamepad pad(frostrail::GamepadBindings());
  state->AddSource(&pad);
  struct Case {
    float raw;
    float expected;
  };
  // Dead zone 0.15, rescaled beyond it; SDL's y is down, so -1 is forward.
  const Case cases[] = {{0.1f, 0}, {-0.15f, 0}, {1, -1}, {-1, 1}, {-0.575f, 0.5f}};
  // For -0.575 the sum is (0.575 - 0.15) / (1 - 0.15) = 0.5, with the sign flipped by the binding.
  for (const Case& c : cases) {
    pad.SetAxis("lefty", c.raw);
    eng.RunFrames(1);
    EXPECT_NEAR(state->GetAxis("Vertical"), c.expected, 1e-5f) << c.raw;
  }
  pad.SetAxis("lefty", 0);
  pad.SetAxis("righttrigger", 0.4f);
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Fire1"));
  pad.SetAxis("righttrigger", 0.8f);
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonDown("Fire1"));
  pad.SetAxis("rightx", 1);
  eng.RunFrames(1);  // a 60 fps frame at full tilt
  EXPECT_NEAR(state->GetAxis("Mouse X"), 2.0f, 1e-3f);
  pad.SetButton("a", true);
  pad.SetButton("a", false);
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonDown("Jump"));
  // The trigger is still at 0.8 and the right stick at 1, so only this call can bring both back to
  // rest.
  pad.ReleaseAll();
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Fire1"));
  EXPECT_EQ(state->GetAxis("Mouse X"), 0.0f);
  state->RemoveSource(&pad);
}

}  // namespace
}  // namespace inputtest
