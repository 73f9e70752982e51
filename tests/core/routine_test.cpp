/*
 * Drives the routine and delayed-call machinery of the engine through small components and checks
 * it from outside, by what they log or count. A test builds a one-object scene, starts routines or
 * schedules calls on its component, then moves frames or seconds forward by hand, so the order of
 * starting, advancing and checking is the substance of each case. The later tests look at
 * lifetimes: what a coroutine frame holds, when it is released, and what becomes of pending work
 * when its owner is deactivated, destroyed or unloaded.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

// A component whose routines write what they do into a log.
class Runner : public Component {
 public:
  std::vector<std::string> log;
  // SelfStopper reads this after its first wait, so a test must store the result of StartRoutine
  // here before it runs a frame.
  RoutineHandle handle;
  bool flag = false;

  // One entry comes before each wait and one after the last, so the log's size tells how many
  // waits have ended: 1 after the start, 2 after one wait, 3 at the end.
  Routine Steps(double wait) {
    log.push_back("step1");
    co_await WaitForSeconds(wait);
    log.push_back("step2");
    co_await WaitForSeconds(wait);
    log.push_back("step3");
  }
  Routine RealSteps(double wait) {
    log.push_back("r1");
    co_await WaitForSecondsRealtime(wait);
    log.push_back("r2");
  }
  // The first step runs inside StartRoutine, before the caller can assign `handle`. The stop
  // therefore has to sit behind a wait, where the handle is already set.
  Routine SelfStopper() {
    log.push_back("a");
    co_await NextFrame();
    StopRoutine(handle);
    log.push_back("b");  // the current step finishes
    co_await NextFrame();
    log.push_back("c");
  }
  Routine UntilFlag() {
    // Captures `this` rather than the value of `flag`, so a change made after the wait began is
    // seen.
    co_await WaitUntil([this] { return flag; });
    log.push_back("flagged");
  }
  // The tag is taken by value because a coroutine copies its parameters into its frame. A
  // reference to a temporary string would dangle once the starting statement is over.
  Routine Child(std::string tag) {
    log.push_back(tag + "-in");
    co_await WaitForSeconds(1);
    log.push_back(tag + "-out");
  }
  Routine Parent() {
    log.push_back("parent-in");
    co_await Child("kid");
    log.push_back("parent-out");
  }
  Routine Counter(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back(tag);
      co_await NextFrame();
    }
  }
  // The wait's condition holds its own copy of what it captures.
  std::weak_ptr<int> watched;
  // Nothing sets the shared int to a non-zero value, so this wait cannot end by itself and
  // "captured" is not logged. `watched` is a weak pointer and adds nothing to the use count.
  Routine UntilCaptured() {
    auto p = std::make_shared<int>(0);
    watched = p;
    auto captured = [p] { return *p > 0; };  // named: see WaitUntil
    co_await WaitUntil(captured);
    log.push_back("captured");
  }
  Routine DeactivateSelf() {
    log.push_back("before");
    gameObject().SetActive(false);
    log.push_back("after");
    co_await NextFrame();
    log.push_back("never");
  }
};

// The scene's builder callback fills in `r`, which the scene's object owns. Once a test has
// destroyed that object, `r` must not be used again.
struct Fixture {
  testsupport::TestEngine eng;
  Runner* r = nullptr;
  Fixture() {
    coretest::LoadScene(eng, [this](Scene& s) { r = s.CreateObject("R")->AddComponent<Runner>(); });
    eng.RunFrames(1);  // the first frame, with no elapsed time
  }
};

}  // namespace

TEST(Routines, FirstStepRunsInsideTheStartCall) {
  Fixture f;
  f.r->StartRoutine(f.r->Steps(1.0));
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"step1"}));
}

TEST(Routines, GameSecondsWaitResumesAtTheFirstFrameAtOrPastTheDeadline) {
  Fixture f;
  f.r->StartRoutine(f.r->Steps(1.0));
  // 0.98 s falls short of the 1.0 s wait and 0.98 + 0.04 = 1.02 s passes it, so the pair brackets
  // the deadline without relying on one exact frame.
  f.eng.RunSeconds(0.98);
  EXPECT_EQ(f.r->log.size(), 1u);
  f.eng.RunSeconds(0.04);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"step1", "step2"}));
  // The second wait counts from the resume, which lies between 0.98 and 1.02 s, so a total of 2.02
  // s reaches its end too.
  f.eng.RunSeconds(1.0);
  EXPECT_EQ(f.r->log.back(), "step3");
}

TEST(Routines, ZeroOrNegativeWaitResumesNextFrame) {
  for (double w : {0.0, -1.0}) {
    Fixture f;
    f.r->StartRoutine(f.r->Steps(w));
    EXPECT_EQ(f.r->log.size(), 1u);
    // Both waits of Steps are due at once here, yet one frame ends only one of them. A wait begun
    // during a frame is not ended in that same frame, which gives sizes 1, 2 and 3.
    f.eng.RunFrames(1);
    EXPECT_EQ(f.r->log.size(), 2u) << "wait " << w;
    f.eng.RunFrames(1);
    EXPECT_EQ(f.r->log.size(), 3u) << "wait " << w;
  }
}

TEST(Routines, StopTakesEffectAtTheNextWait) {
  Fixture f;
  f.r->handle = f.r->StartRoutine(f.r->Steps(1.0));
  f.r->StopRoutine(f.r->handle);
  // Longer than both waits together (2.0 s), so a routine that survived the stop would have logged
  // "step2" and "step3" by now.
  f.eng.RunSeconds(3.0);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"step1"}));
  EXPECT_FALSE(f.r->handle.running());
}

TEST(Routines, ARoutineThatStopsItselfFinishesItsCurrentStep) {
  Fixture f;
  f.r->handle = f.r->StartRoutine(f.r->SelfStopper());
  // The first frame logs "b" after the stop call; the two further frames would bring out "c" if
  // the routine still ran.
  f.eng.RunFrames(3);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"a", "b"}));
}

TEST(Routines, StoppingAFinishedOrEmptyHandleDoesNothing) {
  Fixture f;
  RoutineHandle empty;
  f.r->StopRoutine(empty);
  auto h = f.r->StartRoutine(f.r->Steps(0));
  // With zero waits Steps is over after two frames, so the handle is a finished one when both ways
  // of stopping are tried on it.
  f.eng.RunFrames(5);
  EXPECT_FALSE(h.running());
  f.r->StopRoutine(h);
  h.Stop();
  EXPECT_EQ(f.r->log.size(), 3u);
}

TEST(Routines, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
  Fixture f;
  f.r->StartRoutine(f.r->Steps(1.0));
  f.r->StartRoutine(f.r->RealSteps(1.0));
  Time::SetTimeScale(0);
  // Two seconds pass in real time and none in game time: the 1.0 s real wait ends and the 1.0 s
  // game wait has not moved.
  f.eng.RunSeconds(2.0);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"step1", "r1", "r2"}));
  Time::SetTimeScale(1);
  // The game wait still has its full 1.0 s to go after the freeze, and 1.1 s covers it.
  f.eng.RunSeconds(1.1);
  EXPECT_EQ(f.r->log.back(), "step2");
}

TEST(Routines, ConditionIsCheckedFromTheNextFrame) {
  Fixture f;
  // The flag is already true at the start, so the empty log below shows that the condition is not
  // tested inside the start call.
  f.r->flag = true;
  f.r->StartRoutine(f.r->UntilFlag());
  EXPECT_TRUE(f.r->log.empty());
  f.eng.RunFrames(1);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"flagged"}));
}

TEST(Routines, AwaitingAnotherRoutineWaitsForItsEnd) {
  Fixture f;
  f.r->StartRoutine(f.r->Parent());
  // The child's first step also runs inside the start call, so "kid-in" is there before any frame.
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent-in", "kid-in"}));
  f.eng.RunSeconds(1.05);
  // Leaves room for the parent to resume a frame later than the child's end.
  f.eng.RunFrames(1);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent-in", "kid-in", "kid-out", "parent-out"}));
}

TEST(Routines, ResumeInStartOrder) {
  Fixture f;
  f.r->StartRoutine(f.r->Counter("x", 3));
  f.r->StartRoutine(f.r->Counter("y", 3));
  // The start calls log the first "x" and "y", and each of the two frames adds one more pair in
  // start order, which makes three pairs.
  f.eng.RunFrames(2);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"x", "y", "x", "y", "x", "y"}));
}

TEST(Routines, EndWithTheirObjectsDestroyOrDeactivation) {
  {
    Fixture f;
    // A count of 100 is far beyond the frames run here, so the routine cannot be gone merely
    // because it finished.
    f.r->StartRoutine(f.r->Counter("d", 100));
    Destroy(&f.r->gameObject());
    f.eng.RunFrames(5);
    // Asks the scheduler instead of the log, since the log went with the destroyed component.
    EXPECT_EQ(f.eng.scheduler().routineCount(), 0u);
  }
  {
    Fixture f;
    f.r->StartRoutine(f.r->Counter("i", 100));
    f.r->gameObject().SetActive(false);
    f.eng.RunFrames(3);
    f.r->gameObject().SetActive(true);
    f.eng.RunFrames(3);
    EXPECT_EQ(f.r->log, (std::vector<std::string>{"i"}));  // reactivation does not bring it back
  }
  {
    Fixture f;
    f.r->StartRoutine(f.r->DeactivateSelf());
    f.eng.RunFrames(3);
    EXPECT_EQ(f.r->log, (std::vector<std::string>{"before", "after"}));
  }
}

TEST(Routines, StartingOnAnInactiveObjectIsRefused) {
  Fixture f;
  f.r->gameObject().SetActive(false);
  // Creating the routine runs none of its body. StartRoutine normally runs the first step, so the
  // empty log shows that a refused start does not even do that.
  auto h = f.r->StartRoutine(f.r->Steps(0));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(f.r->log.empty());
}

TEST(DelayedCalls, RunOnGameTimeAndCanBeCancelledByName) {
  Fixture f;
  int a = 0, b = 0;
  f.r->Invoke("A", 1.0, [&] { ++a; });
  f.r->Invoke("B", 1.0, [&] { ++b; });
  EXPECT_TRUE(f.r->IsInvoking("A"));
  f.r->CancelInvoke("B");
  EXPECT_FALSE(f.r->IsInvoking("B"));
  // 0.95 s stays below the 1.0 s delay and the further 0.1 s makes 1.05 s, so "A" has to run
  // between the two checks.
  f.eng.RunSeconds(0.95);
  EXPECT_EQ(a, 0);
  f.eng.RunSeconds(0.1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(f.r->IsInvoking("A"));
}

TEST(DelayedCalls, HeldByTimeScaleZeroAndZeroDelayRunsNextFrame) {
  Fixture f;
  int n = 0;
  f.r->Invoke("N", 0.0, [&] { ++n; });
  EXPECT_EQ(n, 0);
  f.eng.RunFrames(1);
  EXPECT_EQ(n, 1);
  f.r->Invoke("N", 0.5, [&] { ++n; });
  Time::SetTimeScale(0);
  f.eng.RunSeconds(2.0);
  EXPECT_EQ(n, 1);
  Time::SetTimeScale(1);
  f.eng.RunSeconds(0.6);
  EXPECT_EQ(n, 2);
}

TEST(DelayedCalls, RepeatingCallsAndCallsOfADestroyedOwner) {
  Fixture f;
  int n = 0;
  f.r->InvokeRepeating("Tick", 0.5, 1.0, [&] { ++n; });
  f.eng.RunSeconds(3.6);
  EXPECT_EQ(n, 4);  // 0.5, 1.5, 2.5, 3.5
  Destroy(&f.r->gameObject());
  // Calls at 4.5, 5.5 and 6.5 s would fall into this stretch if the repetition outlived its owner.
  f.eng.RunSeconds(3.0);
  EXPECT_EQ(n, 4);
}

TEST(DelayedCalls, AreDueInTimeOrderThenScheduleOrder) {
  Fixture f;
  std::string order;
  // Scheduled first but due last: plain schedule order would give "L12". The two calls at 0.1 s
  // tie, and their schedule order decides.
  f.r->Invoke("late", 0.3, [&] { order += "L"; });
  f.r->Invoke("early1", 0.1, [&] { order += "1"; });
  f.r->Invoke("early2", 0.1, [&] { order += "2"; });
  f.eng.RunSeconds(0.5);
  EXPECT_EQ(order, "12L");
}

// Ending a routine while it waits releases what its condition captured, once.
TEST(Routines, AConditionKeepsItsCapturesUntilTheRoutineEnds) {
  Fixture f;
  f.r->StartRoutine(f.r->UntilCaptured());
  // The three owners are `p`, `captured` and the copy inside the wait.
  EXPECT_EQ(f.r->watched.use_count(), 3) << "the routine's locals and the condition's copy";
  f.eng.RunFrames(2);
  EXPECT_EQ(f.r->watched.use_count(), 3);
  f.r->gameObject().SetActive(false);  // the routine ends with its owner's object
  f.eng.RunFrames(1);
  EXPECT_EQ(f.r->watched.use_count(), 0);
}

namespace {

// Tells, when a routine's frame goes, whether its owner still existed.
struct FrameGuard {
  Ref<Component> owner;
  // The counters live in the test and not in the owner, because the guard must be able to report
  // even when the owner is already gone.
  int* released;
  int* releasedWithOwnerGone;
  ~FrameGuard() {
    ++*released;
    if (!owner) ++*releasedWithOwnerGone;
  }
};

class Worker : public Component {
 public:
  int* sharedReleased = nullptr;
  int* sharedGone = nullptr;
  Routine Long() {
    // A local of the coroutine lives in its frame, so the guard's destructor marks the moment the
    // frame is released. The counter pointers are copied here, so they must be set before the
    // routine starts.
    FrameGuard g{Ref<Component>(this), sharedReleased, sharedGone};
    co_await WaitForSeconds(100);
  }
  Routine Steps() {
    co_await NextFrame();
    co_await NextFrame();
  }
  Routine Quick() { co_return; }
};

}  // namespace

// A due call that an earlier call of the same frame cancels, or whose owner an
// earlier call destroys, must not run: its owner's OnDestroy has already run.
TEST(DelayedCalls, ACallCancelledOrOrphanedByAnEarlierCallOfTheSameFrameDoesNotRun) {
  enum class How { CancelByName, CancelAll, DestroyOwner };
  for (How how : {How::CancelByName, How::CancelAll, How::DestroyOwner}) {
    coretest::Journal j;
    coretest::Hooks* victim = nullptr;
    coretest::Hooks* killer = nullptr;
    coretest::StartedScene w([&](Scene& s) {
      killer = s.CreateObject("Killer")->AddComponent<coretest::Hooks>();
      victim = s.CreateObject("Victim")->AddComponent<coretest::Hooks>();
      victim->journal = &j;
    });
    int ran = 0;
    // Scheduled before "Second" with the same delay, so both are due in one frame and this one
    // runs first. Swapping the two Invoke calls would let "Second" run before it could be
    // cancelled.
    killer->Invoke("First", 0.5, [&] {
      if (how == How::CancelByName) victim->CancelInvoke("Second");
      if (how == How::CancelAll) victim->CancelInvoke();
      if (how == How::DestroyOwner) Destroy(victim);
    });
    victim->Invoke("Second", 0.5, [&] { ++ran; });
    w.eng.RunSeconds(1.0);
    EXPECT_EQ(ran, 0) << "case " << static_cast<int>(how);
  }
}

// A handle records the routine last started for its purpose; neither a stop
// nor the routine's end clears it.
TEST(Routines, AHandleStaysSetAfterItsRoutineStopsOrEnds) {
  Worker* wk = nullptr;
  coretest::StartedScene w([&](Scene& s) { wk = s.CreateObject("W")->AddComponent<Worker>(); });
  RoutineHandle stopped = wk->StartRoutine(wk->Steps());
  // Quick ends in its first step, so this handle's routine is over before StartRoutine returns.
  // The other one is still waiting when it is stopped.
  RoutineHandle ended = wk->StartRoutine(wk->Quick());
  RoutineHandle never;
  stopped.Stop();
  w.eng.RunFrames(5);
  EXPECT_FALSE(stopped.running());
  EXPECT_FALSE(ended.running());
  EXPECT_TRUE(static_cast<bool>(stopped));
  EXPECT_TRUE(static_cast<bool>(ended));
  EXPECT_FALSE(static_cast<bool>(never));
}

// A routine's frame (its locals and by-value parameters) must go while its
// owner still exists: member routines' locals may refer to the owner.
TEST(Routines, AFrameIsReleasedBeforeItsOwnerIsFreed) {
  enum class End { DestroyObject, DestroyComponent, UnloadScene, EngineExit };
  for (End end : {End::DestroyObject, End::DestroyComponent, End::UnloadScene, End::EngineExit}) {
    int released = 0, gone = 0;
    {
      Worker* wk = nullptr;
      coretest::StartedScene w([&](Scene& s) { wk = s.CreateObject("W")->AddComponent<Worker>(); });
      w.eng.scenes().Register("Other", [](Scene&) { return true; });
      wk->sharedReleased = &released;
      wk->sharedGone = &gone;
      wk->StartRoutine(wk->Long());
      w.eng.RunFrames(2);
      if (end == End::DestroyObject) Destroy(&wk->gameObject());
      if (end == End::DestroyComponent) Destroy(wk);
      if (end == End::UnloadScene) w.eng.scenes().LoadScene("Other");
      // For EngineExit the routine is left waiting, and the closing brace destroys the engine with
      // the routine still in it. That is why the counters are declared outside the block and
      // checked after it.
      if (end != End::EngineExit) w.eng.RunFrames(3);
    }
    EXPECT_EQ(released, 1) << "case " << static_cast<int>(end);
    EXPECT_EQ(gone, 0) << "case " << static_cast<int>(end);
  }
}
