// The player's body on the real snow map at the frame rates players have:
// jumping while walking (held and tapped), standing still without sliding,
// and falling off the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "game/player/PlayerMoveController.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class PlayerOnTheMap : public StoryWalk {
 protected:
  void SetUp() override {
    StoryWalk::SetUp();
    snow.navMesh = false;
    snow.trees = false;
    // A new game whose opening was heard before.
    HeardBefore({frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_ONE});
    TutorialsOffByTheConfiguration();
    EnterTheSnow(0);
    input = &walker.Keys();
    controller = walker.Body();
    ASSERT_NE(controller, nullptr);
  }

  void TearDown() override {
    input->ClearOverrides();
    StoryWalk::TearDown();
  }

  // East of the spawn lies open snow for forty metres: the opening skipped,
  // the player turns to it with the mouse.
  void FaceTheOpenField() {
    Skip();
    ASSERT_TRUE(walker.Until([&] { return walker.Free() && !walker.Hud()->hidingActive(); }, 40));
    ASSERT_TRUE(walker.LookAt(walker.Eye() + Vec3(10, 0, 0)));
  }

  Vec3 Feet() const { return walker.Feet(); }

  // Footsteps heard since the history was last cleared.
  int Footsteps() const {
    auto* audio = AudioSystem::Get();
    if (!audio) return 0;
    return static_cast<int>(std::count_if(audio->history().begin(), audio->history().end(),
                                          [](const PlayRecord& r) { return r.by == "FootstepsSFX"; }));
  }

  InputState* input = nullptr;
  frostrail::PlayerMoveController* controller = nullptr;
};

// Follows the body frame by frame: how many times it left the ground and the
// least height any flight gained over its take-off point.
struct FlightLog {
  int flights = 0;
  float lowestRise = 1e9f;
  bool airborne = false;
  float takeOff = 0, top = 0;

  void Observe(bool grounded, float y) {
    if (!grounded && !airborne) {
      ++flights;
      takeOff = top = y;
    }
    if (airborne) top = std::max(top, y);
    if (grounded && airborne) lowestRise = std::min(lowestRise, top - takeOff);
    airborne = !grounded;
  }
};

class PlayerJumpsOnTheMap : public PlayerOnTheMap, public ::testing::WithParamInterface<int> {};

TEST_P(PlayerJumpsOnTheMap, HeldJumpKeepsJumpingWhileWalking) {
  const double dt = 1.0 / GetParam();
  FaceTheOpenField();
  eng.RunSeconds(1.0, dt);
  ASSERT_TRUE(controller->IsGrounded());
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  input->SetButtonOverride(frostrail::input_names::kJump, true);
  FlightLog log;
  for (int i = 0, n = static_cast<int>(6.0 / dt); i < n; ++i) {
    eng.RunFrames(1, dt);
    log.Observe(controller->IsGrounded(), Feet().y);
  }
  input->SetButtonOverride(frostrail::input_names::kJump, false);
  // A jump lasts about 0.8 s: six seconds held make several, each a real one.
  EXPECT_GE(log.flights, 5);
  EXPECT_GT(log.lowestRise, 0.4f);
  eng.RunSeconds(1.0, dt);
  EXPECT_FALSE(controller->IsPlayerJumping());
  AudioSystem::Get()->ClearHistory();
  eng.RunSeconds(3.0, dt);
  EXPECT_TRUE(controller->IsPlayerWalking());
  EXPECT_GE(Footsteps(), 3) << "footsteps go on after the jumps";
}

TEST_P(PlayerJumpsOnTheMap, EveryTappedJumpLeavesTheGround) {
  const double dt = 1.0 / GetParam();
  FaceTheOpenField();
  eng.RunSeconds(1.0, dt);
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  FlightLog log;
  const int taps = 6;
  for (int t = 0; t < taps; ++t) {
    // One frame down, as a scripted tap: some frames hold no physics step.
    input->SetButtonOverride(frostrail::input_names::kJump, true);
    eng.RunFrames(1, dt);
    log.Observe(controller->IsGrounded(), Feet().y);
    input->SetButtonOverride(frostrail::input_names::kJump, false);
    for (int i = 0, n = static_cast<int>(1.2 / dt); i < n; ++i) {
      eng.RunFrames(1, dt);
      log.Observe(controller->IsGrounded(), Feet().y);
    }
  }
  EXPECT_EQ(log.flights, taps);
  EXPECT_GT(log.lowestRise, 0.4f);
  EXPECT_FALSE(controller->IsPlayerJumping());
  AudioSystem::Get()->ClearHistory();
  eng.RunSeconds(3.0, dt);
  EXPECT_GE(Footsteps(), 3);
}

// A test of the fall's catch in isolation: the player is put past the map's
// edge, where no walk takes him.
TEST_F(PlayerOnTheMap, AFallOffTheMapEndsBackOnTheGround) {
  eng.RunSeconds(1.0);
  ASSERT_TRUE(controller->IsGrounded());
  const Vec3 stood = Feet();
  // Far past the map's edge, where nothing holds him.
  player->transform().SetPosition(stood + Vec3(-5000, 0, 0));
  eng.RunSeconds(1.0);
  EXPECT_FALSE(controller->IsGrounded());
  eng.RunSeconds(15.0);
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_LT(glm::length(Feet() - stood), 0.5f) << "back where he last stood";
  EXPECT_GT(Feet().y, stood.y - 0.5f);
}

class PlayerStandsOnTheMap : public PlayerOnTheMap, public ::testing::WithParamInterface<int> {};

TEST_P(PlayerStandsOnTheMap, AStandingPlayerStaysPut) {
  const double dt = 1.0 / GetParam();
  // Walk a little first, so the stop is the controller's, as in play.
  FaceTheOpenField();
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  eng.RunSeconds(1.0, dt);
  const Vec3 v = controller->PlayerRigidBody()->velocity();
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), controller->PlayerMoveSpeed(), 0.05f) << "friction slows the walk";
  input->SetAxisOverride(frostrail::input_names::kVertical, 0);
  eng.RunSeconds(1.0, dt);
  const Vec3 rest = Feet();
  eng.RunSeconds(60.0, dt);
  EXPECT_LT(glm::length(Feet() - rest), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PlayerStandsOnTheMap, ::testing::Values(15, 30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

INSTANTIATE_TEST_SUITE_P(FrameRates, PlayerJumpsOnTheMap, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
}  // namespace storywalk
