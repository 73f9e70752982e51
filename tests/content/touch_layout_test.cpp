// The game's touch layout on the engine's touch widgets: each control feeds
// its input name.
#include "UITest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/content/TouchLayout.h"

namespace uitest {
namespace {

// Fixture that builds the touch controls into a loaded scene and checks what they feed into
// InputState. Tests send pointer events to `ui`, run a frame, and then read `state`, so the frame
// between event and check is part of what each test relies on.
class TouchTest : public UITest {
 protected:
  void SetUp() override {
    Load([&](Scene& s) { controls = frostrail::CreateTouchControls(s); });
    ui->SetTouchInput(true);  // a touch screen: the full controls
    state = eng.GetSystem<InputState>();
  }
  // Finds the control by its scene path and gives the middle of its screen rectangle. A missing
  // object or rectangle is recorded as a failure that names the path, and the (-1, -1) result lets
  // the test carry on to its other checks.
  Vec2 CentreOf(const std::string& path) {
    GameObject* go = eng.scenes().activeScene()->Find(path);
    EXPECT_NE(go, nullptr) << path;
    auto r = go ? ui->ScreenRectOf(*go) : std::nullopt;
    EXPECT_TRUE(r) << path;
    return r ? r->center() : Vec2{-1, -1};
  }
  TouchControls* controls = nullptr;
  InputState* state = nullptr;
};

TEST_F(TouchTest, EachButtonHoldsItsFacadeName) {
  const std::pair<const char*, const char*> table[] = {
      {"TouchControls/JumpButton", "Jump"},         {"TouchControls/SprintButton", "Sprint"},
      {"TouchControls/CrouchButton", "Crouch"},     {"TouchControls/FlashLightButton", "FlashLight"},
      {"TouchControls/InteractButton", "Interact"}, {"TouchControls/FireButton", "Fire1"},
      {"TouchControls/QuitPlatformButton", "QuitPlatform"},
  };
  for (auto [path, name] : table) {
    ui->PointerDown(3, CentreOf(path));
    eng.RunFrames(1);
    EXPECT_TRUE(state->GetButtonDown(name)) << path;
    // Buttons whose areas overlap, or that share an input name, would show here as a second held
    // name. The std::string makes the comparison go by content, not by pointer.
    for (auto [otherPath, other] : table) {
      if (other != std::string(name)) {
        EXPECT_FALSE(state->GetButton(other)) << path << " also held " << other;
      }
    }
    // The finger is still down, so the name stays held, but the down edge belongs to the first
    // frame alone.
    eng.RunFrames(1);
    EXPECT_TRUE(state->GetButton(name)) << path;
    EXPECT_FALSE(state->GetButtonDown(name)) << path;
    ui->PointerUp(3, CentreOf(path));
    eng.RunFrames(1);
    EXPECT_TRUE(state->GetButtonUp(name)) << path;
  }
}

TEST_F(TouchTest, QuickTapStillCountsForOneFrame) {
  // The press and the release both arrive before a frame runs, so the press has to be remembered
  // until the next frame or the jump is lost.
  ui->Tap(CentreOf("TouchControls/JumpButton"), 4);
  eng.RunFrames(1);
  EXPECT_TRUE(state->GetButtonDown("Jump"));
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Jump"));
}

TEST_F(TouchTest, TwoFingersMoveAndHoldAtOnce) {
  GameObject* stick = eng.scenes().activeScene()->Find("TouchControls/Joystick");
  const ScreenRect r = *ui->ScreenRectOf(*stick);
  const Vec2 c = r.center();
  ui->PointerDown(1, c);
  // The finger lands a full width from the centre, far outside the stick, and the axis must stop
  // at 1.
  ui->PointerMove(1, {c.x + r.w, c.y});  // far right: full tilt
  ui->PointerDown(2, CentreOf("TouchControls/SprintButton"));
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(state->GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(state->GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(state->GetButton("Sprint"));
  // Screen y grows downwards, so subtracting moves up. Full tilt is half the height from the
  // centre, so a quarter of the height gives 0.25 / 0.5 = 0.5.
  ui->PointerMove(1, {c.x, c.y - r.h * 0.25f});  // half way up
  eng.RunFrames(1);
  EXPECT_NEAR(state->GetAxis("Vertical"), 0.5f, 1e-4f);
  EXPECT_NEAR(state->GetAxis("Horizontal"), 0.0f, 1e-4f);
  // Lifting finger 1 centres the stick at once, while finger 2 must keep its hold on Sprint.
  ui->PointerUp(1, {c.x, c.y - r.h * 0.25f});
  eng.RunFrames(1);
  EXPECT_EQ(state->GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(state->GetButton("Sprint"));
}

TEST_F(TouchTest, DraggingOnTheLookPadTurnsTheView) {
  const Vec2 start{1400, 300};  // right half, clear of the buttons
  ui->PointerDown(5, start);
  // The pad turns pixels into axis units at 0.1 each: 30 to the right gives 3.0, and 10 up gives
  // 1.0 with the y sign flipped.
  ui->PointerMove(5, {start.x + 30, start.y - 10});
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(state->GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(state->GetAxis("Mouse Y"), 1.0f);  // finger up: look up
  eng.RunFrames(1);
  EXPECT_EQ(state->GetAxis("Mouse X"), 0.0f);  // no movement, no turn
}

TEST_F(TouchTest, HiddenButtonsStopHoldingAndControlsLeaveWithTheirObject) {
  GameObject* jump = eng.scenes().activeScene()->Find("TouchControls/JumpButton");
  ui->PointerDown(1, CentreOf("TouchControls/JumpButton"));
  eng.RunFrames(1);
  ASSERT_TRUE(state->GetButton("Jump"));
  // No PointerUp is sent for finger 1, so the hold has to end because the button is hidden.
  jump->SetActive(false);  // a cut-scene hides the HUD
  eng.RunFrames(1);
  EXPECT_FALSE(state->GetButton("Jump"));
  jump->SetActive(true);

  Destroy(&controls->gameObject());
  eng.RunFrames(2);  // no stale source is polled after the object went
  EXPECT_FALSE(state->GetButton("Jump"));
}

}  // namespace
}  // namespace uitest
