// Feedback effects: screen fades and camera shakes on the manual clock.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/ScreenFade.h"
#include "engine/tween/Tween.h"
#include "tests/core/TestScene.h"

using namespace engine;

namespace {

// Sets the camera's local pose every frame, as a look controller does.
class PoseSetter : public Component {
 public:
  Vec3 pos{0, 1.6f, 0};
  // Only the position is written here, so a rotation put on by a shake has to be taken off again
  // by the shake itself.
  void Update() override { transform().SetLocalPosition(pos); }
};

// Records the camera pose seen in the late phase (what is drawn).
class PoseRecorder : public Component {
 public:
  std::vector<Vec3> seen;
  void LateUpdate() override { seen.push_back(transform().localPosition()); }
};

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() = default;
  void SetUp() override {
    // The lambda stores raw pointers to objects of this scene, so a test must not use them once it
    // has loaded another one. The camera's start pose equals PoseSetter's default.
    coretest::LoadScene(eng, [this](Scene& s) {
      camera = s.CreateObject("Camera");
      camera->transform().SetLocalPosition(Vec3(0, 1.6f, 0));
      player = s.CreateObject("Feedback")->AddComponent<FeedbackPlayer>();
    });
    eng.RunFrames(1);
  }
  testsupport::TestEngine eng;
  GameObject* camera = nullptr;
  FeedbackPlayer* player = nullptr;
};

TEST_F(FeedbackTest, FadeOutAndInCoversThenClearsTheScreen) {
  ScreenFadeEffect fade;
  fade.duration = 0.5f;
  fade.holdTime = 0.5f;
  fade.returnDuration = 1.0f;
  player->AddScreenFade(fade);
  int completes = 0;
  player->onComplete.AddListener([&] { ++completes; });
  EXPECT_FLOAT_EQ(player->totalDuration(), 2.0f);

  player->Play();
  ScreenFade* screen = ScreenFade::Get();
  ASSERT_NE(screen, nullptr);
  // 15 frames are 0.25 s, half of the 0.5 s fade, so alpha is 0.5. The last check comes at 120
  // frames, the full 2.0 s.
  eng.RunFrames(15);
  EXPECT_NEAR(screen->alpha, 0.5f, 1e-4f);
  eng.RunFrames(30);  // 0.75 s: holding
  EXPECT_EQ(screen->alpha, 1.0f);
  EXPECT_TRUE(player->IsPlaying());
  eng.RunFrames(45);  // 1.5 s: half-way back
  EXPECT_NEAR(screen->alpha, 0.5f, 1e-4f);
  eng.RunFrames(30);
  EXPECT_EQ(screen->alpha, 0.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackTest, FadeLeftHalfWayIsClearedByASceneLoad) {
  player->AddScreenFade(ScreenFadeEffect{});
  player->Play();
  eng.RunFrames(15);
  EXPECT_GT(ScreenFade::Get()->alpha, 0.0f);
  eng.scenes().Register("Next", [](Scene&) { return true; });
  ASSERT_TRUE(eng.scenes().LoadNow("Next"));
  eng.RunFrames(60);
  EXPECT_EQ(ScreenFade::Get()->alpha, 0.0f);
}

TEST_F(FeedbackTest, ShakeMovesTheCameraThenLeavesItWhereItWas) {
  auto* rec = camera->AddComponent<PoseRecorder>();
  CameraShakeEffect shake;
  shake.camera = camera;
  shake.duration = 0.5f;
  shake.rotationStrength = Vec3(0);
  // The 0.25 s delay is 15 frames, so the first 14 frames must show an untouched pose. The shake
  // then lasts until frame 45: the next 30 frames stop at 44, still inside it, and the last 10
  // pass its end.
  player->AddCameraShake(shake, 0.25f);
  player->Play();
  eng.RunFrames(14);
  for (const Vec3& p : rec->seen) EXPECT_EQ(p, Vec3(0, 1.6f, 0)) << "before its delay";
  rec->seen.clear();
  eng.RunFrames(30);
  float largest = 0;
  for (const Vec3& p : rec->seen) largest = std::max(largest, glm::length(p - Vec3(0, 1.6f, 0)));
  EXPECT_GT(largest, 0.01f);
  // Each axis moves by at most its own strength, so the length of the strength vector bounds the
  // whole offset.
  EXPECT_LE(largest, glm::length(shake.positionStrength) + 1e-4f);
  eng.RunFrames(10);
  EXPECT_EQ(camera->transform().localPosition(), Vec3(0, 1.6f, 0));
}

TEST_F(FeedbackTest, ShakeDoesNotFightCodeThatSetsThePoseEachFrame) {
  auto* setter = camera->AddComponent<PoseSetter>();
  CameraShakeEffect shake;
  shake.camera = camera;
  shake.duration = 1.0f;
  player->AddCameraShake(shake);
  player->Play();
  eng.RunFrames(20);
  setter->pos = Vec3(0, 1.0f, 0);  // the controller crouches mid-shake
  // 20 + 50 frames outlast the 60-frame shake by ten, so what is left is the resting pose.
  eng.RunFrames(50);
  // Offsets never pile up: after the shake the pose is the controller's alone.
  EXPECT_EQ(camera->transform().localPosition(), Vec3(0, 1.0f, 0));
  // PoseSetter leaves rotation alone, so identity here shows that the shake removed its own turn.
  // The dot product of two equal unit quaternions is 1.
  EXPECT_NEAR(glm::dot(camera->transform().localRotation(), kQuatIdentity), 1.0f, 1e-5f);
}

TEST_F(FeedbackTest, StopRestoresTheCameraAndCallsRunAfterTheirDelay) {
  int calls = 0;
  CameraShakeEffect shake;
  shake.camera = camera;
  shake.duration = 2.0f;
  player->AddCameraShake(shake).AddCall([&] { ++calls; }, 0.5f);
  player->Play();
  eng.RunFrames(29);
  EXPECT_EQ(calls, 0);
  eng.RunFrames(1);
  EXPECT_EQ(calls, 1);
  // The pose must be back as soon as Stop returns, because no frame runs before the next check.
  player->Stop();
  EXPECT_EQ(camera->transform().localPosition(), Vec3(0, 1.6f, 0));
  EXPECT_FALSE(player->IsPlaying());
  // This reaches 1.5 s, still inside the 2 s shake, so one that had survived Stop would show up
  // here.
  eng.RunFrames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(camera->transform().localPosition(), Vec3(0, 1.6f, 0));
}

TEST_F(FeedbackTest, ShakeWithoutCameraIsSkipped) {
  // The effect's camera is left unset. The player must pass over it and still finish, not wait on
  // it.
  player->AddCameraShake(CameraShakeEffect{});
  player->Play();
  eng.RunFrames(60);
  EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
