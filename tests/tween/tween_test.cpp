// Tweens on the manual clock: 60 frames of 1/60 s make one second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "tests/core/TestScene.h"

using namespace engine;

namespace {

// Tolerance for values read in mid-tween, where sums of 1/60 s steps carry rounding. End values
// are mostly compared exactly, since a finished tween lands on its target.
constexpr float kEps = 1e-4f;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() = default;
  void SetUp() override {
    coretest::LoadScene(eng, [this](Scene& s) { obj = s.CreateObject("Box"); });
    eng.RunFrames(1);
  }
  Transform& tr() { return obj->transform(); }

  testsupport::TestEngine eng;
  GameObject* obj = nullptr;
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by value from 0 to InOutBounce, so a curve added after that one is not covered
  // until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);  // clamped, never an assert
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    // Names must survive the round trip, since an unknown name quietly turns into the default ease
    // and a misspelt one would go unnoticed.
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
}

TEST(EaseTest, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The quadratic rows can be checked by hand: InQuad is t * t = 0.25 at 0.5, OutQuad is 1 - 0.5 *
  // 0.5 = 0.75, and InOutQuad is 2 * 0.25 * 0.25 = 0.125 at a quarter.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InQuart, 0.5f, 0.0625f},  {Ease::OutBounce, 0.5f, 0.71875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
  }
  // Only the input t is clamped. The result may leave 0..1, so code that uses an eased value must
  // cope with that.
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);   // backs off first
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_EQ(EaseFromName("NoSuchEase"), kDefaultEase);
}

TEST_F(TweenTest, MoveFollowsEaseAndCallbacksComeOnTime) {
  int starts = 0, completes = 0;
  double completedAt = -1;
  Tween t = Tweens::Move(tr(), Vec3(10, 0, 0), 1.0)
                .SetEase(Ease::Linear)
                .OnStart([&] { ++starts; })
                .OnComplete([&] {
                  ++completes;
                  completedAt = Time::time();
                });
  // Read before the first frame runs, so the tween's whole second is counted from here.
  const double t0 = Time::time();
  eng.RunFrames(30);
  EXPECT_NEAR(tr().position().x, 5.0f, kEps);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(t.IsPlaying());
  eng.RunFrames(29);
  EXPECT_EQ(completes, 0) << "one frame early";
  eng.RunFrames(1);
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(completedAt - t0, 1.0, 1e-6);
  EXPECT_EQ(tr().position(), Vec3(10, 0, 0));  // lands exactly
  // The handle outlives its tween: it still answers that the tween completed, though it is no
  // longer active.
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());
  eng.RunFrames(30);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayHoldsTheStart) {
  int starts = 0;
  Tweens::MoveLocalX(tr(), 10.0f, 1.0).SetDelay(0.5).OnStart([&] { ++starts; });
  eng.RunFrames(15);  // 0.25 s: still waiting
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(tr().localPosition().x, 0.0f);
  eng.RunFrames(45);  // 1.0 s: half-way through the move
  EXPECT_EQ(starts, 1);
  // 60 frames less the 30 of delay leave 0.5 s of the 1 s move, hence 10 * 0.75.
  EXPECT_NEAR(tr().localPosition().x, 7.5f, kEps);  // OutQuad(0.5) = 0.75
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Tweens::MoveX(tr(), 10.0f, 1.0).SetDelay(1.0).SetEase(Ease::Linear);
  eng.RunFrames(30);
  tr().SetPosition(Vec3(4, 2, 0));  // moved by game code while waiting
  eng.RunFrames(60);                // 0.5 s into the move
  // The move runs from 4, the x it found when the delay ended: 4 + (10 - 4) * 0.5 = 7. A start
  // read at creation would give 5.
  EXPECT_NEAR(tr().position().x, 7.0f, kEps);
  EXPECT_EQ(tr().position().y, 2.0f);  // MoveX leaves y alone
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    int loops;
    float atOneAndHalf, atEnd;
  };
  // At 1.5 s the second loop is half done. Restart runs 0 to 10 again and is at 5, Yoyo runs back
  // from 10 and is also at 5, and Incremental starts from 10 and is at 15. The value at the end
  // tells Restart and Yoyo apart.
  const Case cases[] = {
      {LoopType::Restart, 2, 5.0f, 10.0f},
      {LoopType::Yoyo, 2, 5.0f, 0.0f},
      {LoopType::Incremental, 2, 15.0f, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // All cases share one object, so x must go back to 0 before the next tween reads its start.
    tr().SetPosition(Vec3(0));
    int completes = 0;
    Tween t = Tweens::MoveX(tr(), 10.0f, 1.0).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completes;
    });
    eng.RunFrames(90);
    EXPECT_NEAR(tr().position().x, c.atOneAndHalf, kEps);
    // OnComplete belongs to the whole tween, not to a single loop, so the end of the first loop
    // must not fire it.
    EXPECT_EQ(completes, 0);
    eng.RunFrames(30);
    EXPECT_NEAR(tr().position().x, c.atEnd, kEps);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilled) {
  int completes = 0;
  Tween t = Tweens::MoveX(tr(), 10.0f, 1.0).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    ++completes;
  });
  eng.RunSeconds(10.25);
  EXPECT_TRUE(t.IsActive());
  // Ten loops are over and the eleventh, a forward one, is a quarter done: 10 * 0.25 = 2.5. The
  // tolerance is wider because more than 600 steps add up.
  EXPECT_NEAR(tr().position().x, 2.5f, 1e-3f);
  t.Kill(true);  // completes at the end of the current (forward) loop
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tr().position().x, 10.0f);
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
  int completes = 0;
  Tween a = Tweens::MoveX(tr(), 10.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  eng.RunFrames(30);
  a.Kill();
  eng.RunFrames(60);
  // A plain Kill leaves the value where the last step put it, here half-way.
  EXPECT_NEAR(tr().position().x, 5.0f, kEps);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(a.IsActive());
  a.Kill(true);  // already dead: nothing
  EXPECT_EQ(completes, 0);

  Tween b = Tweens::MoveY(tr(), 3.0f, 1.0).OnComplete([&] { ++completes; });
  eng.RunFrames(10);
  // Kill(true) jumps to the end value and calls OnComplete before it returns, so no frame is
  // needed before the checks.
  b.Kill(true);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tr().position().y, 3.0f);
}

TEST_F(TweenTest, KillAllTakesOnlyThatTargetsTweens) {
  GameObject* other = eng.scenes().activeScene()->CreateObject("Other");
  Tween a = Tweens::MoveX(tr(), 10.0f, 1.0);
  Tween b = Tweens::Scale(tr(), 2.0f, 1.0);
  Tween c = Tweens::MoveX(other->transform(), 10.0f, 1.0);
  eng.RunFrames(5);
  EXPECT_TRUE(Tweens::IsTweening(obj));
  // Counts the tweens it ended: the move and the scale both belong to this object, whatever
  // property they drive.
  EXPECT_EQ(Tweens::KillAll(tr()), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(obj));
  // A null target matches nothing. It does not mean all tweens, and c is still running at this
  // point.
  EXPECT_EQ(Tweens::KillAll(nullptr), 0);
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  Tweens::Value<float>(0, 1, 1.0, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  Tweens::Value<float>(0, 1, 1.0, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
  eng.RunFrames(15);
  // Both tweens stand at 0.25 here. The next 30 frames add 0.5 s to the unscaled one only, and the
  // last 15 add 0.25 s to each.
  Time::SetTimeScale(0);
  eng.RunFrames(30);
  EXPECT_NEAR(scaled, 0.25f, kEps);
  EXPECT_NEAR(unscaled, 0.75f, kEps);
  Time::SetTimeScale(1);
  eng.RunFrames(15);
  EXPECT_NEAR(scaled, 0.5f, kEps);
  EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetAndUnloadedSceneEndTheirTweens) {
  GameObject* doomed = eng.scenes().activeScene()->CreateObject("Doomed");
  int completes = 0;
  Tween a = Tweens::MoveX(doomed->transform(), 10.0f, 1.0).OnComplete([&] { ++completes; });
  eng.RunFrames(5);
  Destroy(doomed);
  // 90 frames go well past the 1 s the tween had, so a completion that was merely late would be
  // caught.
  eng.RunFrames(90);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(completes, 0);

  Tween b = Tweens::MoveX(tr(), 10.0f, 1.0).OnComplete([&] { ++completes; });
  float v = 0;
  Tween c = Tweens::Value<float>(0, 1, 1.0, [&](float x) { v = x; });  // belongs to the active scene
  eng.RunFrames(5);
  eng.scenes().Register("Next", [](Scene&) { return true; });
  ASSERT_TRUE(eng.scenes().LoadNow("Next"));
  // Checked before another frame runs, so the load itself must end the tweens. From here on the
  // test stays away from obj, which belonged to the old scene.
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  // The setter writes to v by reference, so a tween still running would move v away from this
  // copy.
  const float held = v;
  eng.RunFrames(90);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(v, held);
}

TEST_F(TweenTest, SeveralTweensDriveOneTargetAtOnce) {
  tr().SetPosition(Vec3(1, 2, 3));
  // MoveX and MoveY can share one transform because each writes its own axis. After 0.5 s x is 1 +
  // 10 * 0.5 = 6, y has finished at 4, z is untouched and the scale is half-way from 1 to 3.
  Tweens::MoveX(tr(), 11.0f, 1.0).SetEase(Ease::Linear);
  Tweens::MoveY(tr(), 4.0f, 0.5).SetEase(Ease::Linear);
  Tweens::Scale(tr(), Vec3(3, 3, 3), 1.0).SetEase(Ease::Linear);
  eng.RunFrames(30);
  EXPECT_NEAR(tr().position().x, 6.0f, kEps);
  EXPECT_EQ(tr().position().y, 4.0f);
  EXPECT_EQ(tr().position().z, 3.0f);
  EXPECT_NEAR(tr().localScale().x, 2.0f, kEps);
}

TEST_F(TweenTest, RotateTakesTheShortWayAndLandsOnTheAnglesAsked) {
  tr().SetLocalEulerAngles(Vec3(0, 350, 0));
  Tweens::RotateLocal(tr(), Vec3(0, 10, 0), 1.0).SetEase(Ease::Linear);
  eng.RunFrames(30);
  // The short way from 350 to 10 is 20 degrees, so the middle is 0. DeltaAngle is needed because
  // the angle may read as just under 360 instead of just over 0.
  EXPECT_NEAR(DeltaAngle(tr().localEulerAngles().y, 0.0f), 0.0f, 0.01f);  // through 0, not 180
  eng.RunFrames(30);
  EXPECT_NEAR(tr().localEulerAngles().y, 10.0f, 1e-3f);

  // A lever pose: read back exactly as written.
  Tweens::RotateLocal(tr(), Vec3(315, 180, 270), 1.0);
  eng.RunFrames(60);
  // Several sets of Euler angles describe the same rotation. Comparing the raw angles passes only
  // if the very set that was asked for comes back, not an equivalent one.
  EXPECT_NEAR(tr().localEulerAngles().x, 315.0f, 1e-3f);
  EXPECT_NEAR(tr().localEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_NEAR(tr().localEulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(TweenTest, LookAtWithAndWithoutTheVerticalConstraint) {
  tr().SetPosition(Vec3(0, 0, 0));
  tr().SetEulerAngles(Vec3(10, 0, 0));
  Tweens::LookAt(tr(), Vec3(5, 5, 0), 0.5, true);
  eng.RunFrames(30);
  // With the constraint the target's height is ignored, so (5, 5, 0) is looked at along +x, a yaw
  // of 90.
  EXPECT_NEAR(tr().eulerAngles().y, 90.0f, 0.01f);
  EXPECT_NEAR(tr().eulerAngles().x, 10.0f, 0.01f);  // pitch kept

  Tweens::LookAt(tr(), Vec3(0, 10, 10), 0.5);
  eng.RunFrames(30);
  const Vec3 f = tr().forward();
  // Without the constraint the view tilts too. The target is as far up as it is ahead, so y and z
  // of the unit direction are equal.
  EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-3f);
}

TEST_F(TweenTest, JumpArcsAndLands) {
  struct Case {
    int count;
    float midHeight;
  };
  // Half-way, a single jump is at its peak of 2, while two jumps are just touching down between
  // their arcs, at height 0.
  for (const Case c : {Case{1, 2.0f}, Case{2, 0.0f}}) {
    SCOPED_TRACE(c.count);
    tr().SetPosition(Vec3(0, 0, 0));
    Tween t = Tweens::Jump(tr(), Vec3(4, 0, 0), 2.0f, c.count, 1.0).SetEase(Ease::Linear);
    eng.RunFrames(30);
    EXPECT_NEAR(tr().position().x, 2.0f, kEps);
    EXPECT_NEAR(tr().position().y, c.midHeight, 1e-3f);
    eng.RunFrames(30);
    EXPECT_EQ(tr().position(), Vec3(4, 0, 0));
    EXPECT_TRUE(t.IsComplete());
  }
}

TEST_F(TweenTest, PunchAndPulseComeBackToTheStartScale) {
  tr().SetLocalScale(Vec3(2, 2, 2));
  Tweens::PulseScale(tr(), 1.5f, 1.0).SetEase(Ease::Linear);
  eng.RunFrames(30);
  // The factor applies to the scale found at the start, so the peak is 2 * 1.5 = 3.
  EXPECT_NEAR(tr().localScale().x, 3.0f, kEps);
  eng.RunFrames(30);
  EXPECT_EQ(tr().localScale(), Vec3(2, 2, 2));

  Tween p = Tweens::PunchScale(tr(), Vec3(1, 1, 1), 0.5, 4);
  bool grew = false;
  // The punch swings, so the scale is sampled at each of the 30 frames of its 0.5 s; a single look
  // could miss the growth.
  for (int i = 0; i < 30; ++i) {
    eng.RunFrames(1);
    grew = grew || tr().localScale().x > 2.2f;
  }
  EXPECT_TRUE(grew);
  EXPECT_FALSE(p.IsActive());
  EXPECT_EQ(tr().localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, ToReadsItsStartWhenItStarts) {
  float volume = 0.8f;
  Tweens::To<float>([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5, obj)
      .SetDelay(0.5)
      .SetEase(Ease::Linear);
  eng.RunFrames(20);
  volume = 0.4f;  // changed before the fade starts
  eng.RunFrames(25);
  // Frame 45 is 0.25 s into the 0.5 s fade, so half of the 0.4 read at its start is left. The 0.8
  // from creation time would have given 0.4.
  EXPECT_NEAR(volume, 0.2f, kEps);
  eng.RunFrames(15);
  EXPECT_EQ(volume, 0.0f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndKillsOnlyItsTween) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.emplace_back(m);
  });
  Tween bad = Tweens::Delay(0.1).OnComplete([] { throw std::runtime_error("boom"); });
  Tween good = Tweens::MoveX(tr(), 1.0f, 0.5);
  eng.RunFrames(40);
  // The sink writes to the local errors by reference, so it must be taken out before this test
  // returns.
  Log::SetSink(nullptr);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(good.IsComplete());
  // An assert, not an expect, because the next line indexes the vector.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(TweenTest, ZeroDurationCompletesInItsFirstStep) {
  int completes = 0;
  Tweens::Move(tr(), Vec3(1, 2, 3), 0.0).OnComplete([&] { ++completes; });
  eng.RunFrames(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tr().position(), Vec3(1, 2, 3));
}

// A routine that waits for a tween, as the game's story steps do.
class Waiter : public Component {
 public:
  std::vector<double> done;
  Tween tween;
  void Go() { StartRoutine(Run()); }

 private:
  Routine Run() {
    for (int i = 0; i < 2; ++i) {
      // Stored in the member on each pass, so code outside can kill the very tween the routine is
      // waiting for.
      tween = Tweens::MoveLocalX(transform(), i == 0 ? 1.0f : 0.0f, 1.25).SetEase(Ease::Linear);
      co_await tween.WaitForCompletion();
      done.push_back(Time::time());
    }
  }
};

TEST_F(TweenTest, RoutinesAwaitCompletionAndKill) {
  auto* w = obj->AddComponent<Waiter>();
  eng.RunFrames(1);
  const double t0 = Time::time();
  w->Go();
  eng.RunSeconds(3.0);
  ASSERT_EQ(w->done.size(), 2u);
  // Each wait goes on at the first frame after its tween ended.
  EXPECT_NEAR(w->done[0] - t0, 1.25 + 1.0 / 60, 1e-6);
  EXPECT_NEAR(w->done[1] - t0, 2.5 + 2.0 / 60, 1e-6);
  EXPECT_EQ(tr().localPosition().x, 0.0f);

  // A killed tween releases its waiter too.
  w->done.clear();
  w->Go();
  eng.RunFrames(5);
  w->tween.Kill();
  eng.RunFrames(2);
  // The kill releases the first wait only. The routine has moved on to its second tween, which
  // needs 1.25 s, so one entry is right after two frames.
  EXPECT_EQ(w->done.size(), 1u);
}

}  // namespace

// A tween whose callbacks capture a component must not outlive it, even when
// its target (here the object the component sat on, or another one) lives on.
namespace {
struct Mover : Component {
  int completed = 0, updates = 0;
  Tween Go(Transform& what) {
    // The callbacks use this, while the target may sit on another object. SetOwner ties the
    // tween's life to this component as well as to the target.
    return Tweens::Move(what, Vec3(0, 0, 5), 1.0).SetOwner(this).OnUpdate([this] { ++updates; }).OnComplete([this] {
      ++completed;
    });
  }
};
}  // namespace

TEST_F(TweenTest, ATweenEndsWithTheComponentItNamesAsOwner) {
  GameObject* other = eng.scenes().activeScene()->CreateObject("Other");
  Mover* onSelf = obj->AddComponent<Mover>();
  Mover* onOther = obj->AddComponent<Mover>();
  Tween a = onSelf->Go(tr());
  Tween b = onOther->Go(other->transform());
  Tween c = Tweens::Move(other->transform(), Vec3(5, 0, 0), 1.0);  // no owner: unaffected
  eng.RunFrames(10);
  // Shows that the callbacks were reaching the component before it was destroyed, so the later
  // checks mean something.
  ASSERT_GT(onOther->updates, 0);
  // Only the components go. Both target objects live on, so nothing but the owner can end a and b.
  Destroy(onSelf);
  Destroy(onOther);
  eng.RunFrames(1);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  // Kill with completion after the owner went calls nothing of it.
  b.Kill(true);
  eng.RunSeconds(2);
  EXPECT_TRUE(c.IsComplete());
  EXPECT_NEAR(other->transform().position().x, 5.0f, kEps);
  // An owner already being destroyed gives a tween that never runs.
  Mover* late = obj->AddComponent<Mover>();
  Destroy(late);
  // The pointer can still be used because no frame has run since Destroy. Go must hand back an
  // inactive tween, not one that calls into a component about to vanish.
  EXPECT_FALSE(late->Go(other->transform()).IsActive());
}
