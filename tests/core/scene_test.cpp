/*
 * Loads, switches and unloads scenes in a test engine and checks which objects, routines and
 * delayed calls survive. Scenes are registered under a name with a builder; LoadNow switches
 * inside the call, while LoadScene and LoadSceneAsync need frames to take effect, so the tests
 * count frames exactly. Small components that tick or reload provide the running work, and a
 * journal records which handlers ran. Event listeners and the seeded random source are tested at
 * the end on their own, without an engine.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Event.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {
class Looper : public Component {
 public:
  int ticks = 0;
  int calls = 0;
  Routine Loop() {
    // Has no end of its own, so the routine stops only when something else ends it. That makes
    // `ticks` a count of the frames in which it was resumed, plus one for the start.
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
  void Start() override {
    StartRoutine(Loop());
    // Far later than the few frames the unload test runs, so the call is still pending when its
    // scene goes.
    Invoke("Later", 5.0, [this] { ++calls; });
  }
};

class Reloader : public Component {
 public:
  Routine ReloadAfter(double s) {
    co_await WaitForSeconds(s);
    Engine::Current()->scenes().LoadScene(gameObject().scene().name());
    // Keeps the routine waiting while the switch takes place, so the unload has to end the very
    // routine that asked for it.
    co_await WaitForSeconds(100);
  }
  void Start() override { StartRoutine(ReloadAfter(1.0)); }
};
}  // namespace

TEST(Scenes, UnloadEndsTheScenesRoutinesAndDelayedCallsAndDestroysItsObjects) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  Looper* looper = nullptr;
  eng.scenes().Register("A", [&](Scene& s) {
    looper = s.CreateObject("Loop")->AddComponent<Looper>();
    s.CreateObject("Rec")->AddComponent<Recorder>(&j);
    return true;
  });
  eng.scenes().Register("B", [](Scene& s) {
    s.CreateObject("Other");
    return true;
  });
  ASSERT_TRUE(eng.scenes().LoadNow("A"));
  eng.RunFrames(3);
  // Taken while the component is alive. After the switch the raw pointer dangles, and only the Ref
  // may be asked.
  Ref<Looper> ref(looper);
  EXPECT_EQ(eng.scheduler().routineCount(), 1u);
  EXPECT_EQ(eng.scheduler().pendingCallCount(), 1u);
  eng.scenes().LoadScene("B");
  EXPECT_EQ(eng.scenes().activeScene()->name(), "A");  // switches at the next frame
  eng.RunFrames(1);
  EXPECT_EQ(eng.scenes().activeScene()->name(), "B");
  EXPECT_FALSE(ref);
  EXPECT_EQ(j.Count("Rec.OnDestroy"), 1u);
  // Gives the scheduler one more frame to drop the ended work before its counts are read.
  eng.RunFrames(1);
  EXPECT_EQ(eng.scheduler().routineCount(), 0u);
  EXPECT_EQ(eng.scheduler().pendingCallCount(), 0u);
}

TEST(Scenes, ARoutineMayReloadItsOwnScene) {
  testsupport::TestEngine eng;
  int builds = 0;
  eng.scenes().Register("Snow", [&](Scene& s) {
    ++builds;
    s.CreateObject("Director")->AddComponent<Reloader>();
    return true;
  });
  ASSERT_TRUE(eng.scenes().LoadNow("Snow"));
  // LoadNow made the first build. After 1.0 s the routine asks for a reload, and the new scene
  // starts a Reloader of its own, so each further 1.1 s adds one build.
  eng.RunSeconds(1.1);
  EXPECT_EQ(builds, 2);
  eng.RunSeconds(1.1);
  EXPECT_EQ(builds, 3);
}

TEST(Scenes, AFailedBuildDoesNotStartAndKeepsTheCurrentScene) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  eng.scenes().Register("Good", [&](Scene& s) {
    s.CreateObject("G")->AddComponent<Recorder>(&j);
    return true;
  });
  eng.scenes().Register("Bad", [&](Scene& s) {
    s.CreateObject("Half")->AddComponent<Recorder>(&j);
    return false;
  });
  ASSERT_TRUE(eng.scenes().LoadNow("Good"));
  EXPECT_FALSE(eng.scenes().LoadNow("Bad"));
  EXPECT_EQ(j.Count("Half.Awake"), 0u);  // no handler of a half-built scene ran
  EXPECT_EQ(eng.scenes().activeScene()->name(), "Good");
  // A name that was not registered fails through the return value as well.
  EXPECT_FALSE(eng.scenes().LoadNow("Missing"));
}

TEST(Scenes, AsyncLoadReportsProgressThenSwitches) {
  testsupport::TestEngine eng;
  eng.scenes().Register("Menu", [](Scene& s) {
    s.CreateObject("M");
    return true;
  });
  eng.scenes().Register("Game", [](Scene& s) {
    s.CreateObject("G");
    return true;
  });
  ASSERT_TRUE(eng.scenes().LoadNow("Menu"));
  auto op = eng.scenes().LoadSceneAsync("Game");
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // The first frame builds the scene and stops at 0.9; the switch is left to the next frame, so
  // the old scene is still the active one here.
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(eng.scenes().activeScene()->name(), "Menu");
  eng.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(eng.scenes().activeScene()->name(), "Game");
}

// A scene built in steps: an async load runs one a frame while the running
// scene goes on (its routines tick between the steps), nothing of the new
// scene wakes before the switch, and a failing step drops the load; a load
// at once runs them all.
TEST(Scenes, AStepsBuilderRunsAStepAFrameWhileTheRunningSceneGoesOn) {
  testsupport::TestEngine eng;
  Looper* looper = nullptr;
  eng.scenes().Register("Menu", [&](Scene& s) {
    looper = s.CreateObject("M")->AddComponent<Looper>();
    return true;
  });
  std::vector<int> ran;
  // Read by the steps through a reference, so the test can make the same registration fail later
  // without registering again.
  bool failThird = false;
  eng.scenes().RegisterInSteps("Game", [&](Scene& s) {
    std::vector<SceneManager::BuildStep> steps;
    for (int i = 0; i < 3; ++i) {
      // `i` is copied because the loop is over when the steps run. The other captures refer to
      // objects that outlive the load.
      steps.push_back([&, i] {
        ran.push_back(i);
        s.CreateObject("Part" + std::to_string(i))->AddComponent<Looper>();
        return !(failThird && i == 2);
      });
    }
    return steps;
  });
  ASSERT_TRUE(eng.scenes().LoadNow("Menu"));
  eng.RunFrames(1);
  auto op = eng.scenes().LoadSceneAsync("Game");
  for (int frame = 1; frame <= 3; ++frame) {
    const int ticks = looper->ticks;
    eng.RunFrames(1);
    EXPECT_EQ(ran.size(), static_cast<std::size_t>(frame));
    EXPECT_EQ(looper->ticks, ticks + 1) << "the menu stood still in frame " << frame;
    // Three steps share the 0.9 that stands for a finished build, which gives 0.3, 0.6 and 0.9.
    EXPECT_NEAR(op->progress(), 0.3f * frame, 1e-5f);
    EXPECT_EQ(eng.scenes().activeScene()->name(), "Menu");
  }
  EXPECT_FALSE(op->isDone());
  eng.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  ASSERT_EQ(eng.scenes().activeScene()->name(), "Game");
  auto* part = eng.scenes().activeScene()->Find("Part2")->GetComponent<Looper>();
  EXPECT_EQ(part->ticks, 1) << "woke only with its scene, in the switch's frame";

  // A bad step: the load fails, the running scene stays and goes on.
  ran.clear();
  failThird = true;
  op = eng.scenes().LoadSceneAsync("Game");
  // Three frames for the steps and one in which a switch would have come, had the third step not
  // failed.
  eng.RunFrames(4);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(ran.size(), 3u);
  // The same pointer as before: the dropped scene had a "Part2" of its own, and finding that one
  // would mean a switch had happened.
  EXPECT_EQ(eng.scenes().activeScene()->Find("Part2")->GetComponent<Looper>(), part);
  // One tick from the switch's frame and one for each of the four frames since.
  EXPECT_EQ(part->ticks, 5);

  // At once: every step before the switch.
  ran.clear();
  failThird = false;
  ASSERT_TRUE(eng.scenes().LoadNow("Game"));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST(Scenes, PersistentObjectsSurviveLoadsAndKeepTheirRoutines) {
  testsupport::TestEngine eng;
  Looper* svc = nullptr;
  eng.scenes().Register("A", [&](Scene& s) {
    auto* go = s.CreateObject("Services");
    svc = go->AddComponent<Looper>();
    return true;
  });
  eng.scenes().Register("B", [](Scene&) { return true; });
  ASSERT_TRUE(eng.scenes().LoadNow("A"));
  // Must come before the load of "B"; otherwise the object would be destroyed with "A".
  DontDestroyOnLoad(&svc->gameObject());
  eng.RunFrames(2);
  Ref<Looper> ref(svc);
  const int before = svc->ticks;
  eng.scenes().LoadScene("B");
  eng.RunFrames(3);
  ASSERT_TRUE(ref);
  // Three frames ran, so at least three more ticks are required: the routine may not miss even the
  // frame of the switch.
  EXPECT_GT(svc->ticks, before + 2);
  EXPECT_NE(eng.Dump()["objects"].dump().find("Services"), std::string::npos);
}

TEST(Scenes, AnObjectThatPersistsDuringCreationDoesNotMakeTheNextOneMissItsCreation) {
  struct Persist : Component {
    // Takes its object out of the scene while the scene is still waking its objects. "After" is
    // created behind it because an object later in the order is the one that could be skipped.
    void Awake() override { DontDestroyOnLoad(&gameObject()); }
  };
  Journal j;
  testsupport::TestEngine eng;
  coretest::LoadScene(eng, [&](Scene& s) {
    s.CreateObject("Before")->AddComponent<Recorder>(&j);
    s.CreateObject("Service")->AddComponent<Persist>();
    s.CreateObject("After")->AddComponent<Recorder>(&j);
  });
  EXPECT_EQ(j.Count("Before.Awake"), 1u);
  EXPECT_EQ(j.Count("After.Awake"), 1u);
  eng.RunFrames(1);
  EXPECT_EQ(j.Count("After.Start"), 1u);
}

TEST(Scenes, FindByPathAndTag) {
  testsupport::TestEngine eng;
  coretest::LoadScene(eng, [](Scene& s) {
    auto* train = s.CreateObject("Train");
    auto* cab = s.CreateObject("Cab", &train->transform());
    auto* lever = s.CreateObject("Lever", &cab->transform());
    lever->SetTag("Interactable");
    auto* hidden = s.CreateObject("Hidden");
    hidden->SetTag("Interactable");
    hidden->SetActive(false);
  });
  Scene& s = *eng.scenes().activeScene();
  ASSERT_NE(s.Find("Train/Cab/Lever"), nullptr);
  // A path must name each level: "Lever" is a child of "Cab", so leaving the cab out finds
  // nothing.
  EXPECT_EQ(s.Find("Train/Lever"), nullptr);
  EXPECT_EQ(s.FindAllWithTag("Interactable").size(), 1u);  // inactive objects are not found by tag
  EXPECT_NE(s.Find("Hidden"), nullptr);                    // but are found by path
}

TEST(Events, PersistentListenersSurviveRemoveAllAndRuntimeOnesCanBeRemoved) {
  Event<int> e;
  std::vector<std::string> seen;
  e.AddPersistentListener([&](int v) { seen.push_back("wired" + std::to_string(v)); });
  auto id = e.AddListener([&](int v) { seen.push_back("run" + std::to_string(v)); });
  e.Invoke(1);
  e.RemoveListener(id);
  e.Invoke(2);
  e.AddListener([&](int v) { seen.push_back("again" + std::to_string(v)); });
  // "again" is added and removed between two invokes, so it is not seen, while the persistent
  // listener still answers the third.
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"wired1", "run1", "wired2", "wired3"}));
}

TEST(Events, AListenerAddedDuringInvokeRunsFromTheNextInvoke) {
  Event<> e;
  int inner = 0;
  // Each invoke adds another inner listener. The second invoke runs the one added by the first and
  // adds one that has yet to run, which leaves the count at 1.
  e.AddListener([&] { e.AddListener([&] { ++inner; }); });
  e.Invoke();
  EXPECT_EQ(inner, 0);
  e.Invoke();
  EXPECT_EQ(inner, 1);
}

TEST(RandomSource, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  Rng a(7), b(7);
  // Compared for exact equality, since equal seeds must give the same values and not merely close
  // ones.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
  Rng r(3);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    float f = r.Range(7.5f, 10.0f);
    EXPECT_GE(f, 7.5f);
    EXPECT_LE(f, 10.0f);
    // The integer range leaves out its upper bound, giving 0, 1 or 2, whereas the float range
    // above may return its upper bound.
    int k = r.Range(0, 3);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, 3);
    sawMin |= k == 0;
  }
  EXPECT_TRUE(sawMin);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
}
