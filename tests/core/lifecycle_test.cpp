/*
 * Pins when the engine calls component handlers, from creation through frames to deferred
 * destruction, and how objects behave when they are disabled, copied, persisted or when their
 * handlers throw. Tests build a scene with LoadScene or StartedScene, step the engine by hand, and
 * compare a Journal's lines or counters kept on components. StartedScene has already run one
 * frame, so update counts there begin at 1. Journals and counters reached by pointer are declared
 * before the engine, because its teardown can still call handlers. The log sink and the
 * single-instance handles outlive a test, so the tests that set them clear them again.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include <stdexcept>
#include "engine/core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

// Awake and OnEnable run as a pair for each object, in creation order, before LoadScene returns.
// Start waits for the first frame, so it can count on the whole scene being awake.
TEST(Lifecycle, CreationHandlersOfTheWholeSceneRunBeforeAnyFirstFrameHandler) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  coretest::LoadScene(eng, [&](Scene& s) {
    s.CreateObject("A")->AddComponent<Recorder>(&j);
    s.CreateObject("B")->AddComponent<Recorder>(&j);
    s.CreateObject("C")->AddComponent<Recorder>(&j);
  });
  // Nothing starts until the first frame.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                               "C.OnEnable"}));
  eng.RunFrames(1);
  // Skips the six creation lines, two for each of three objects, to compare only what the first
  // frame added.
  EXPECT_EQ(std::vector<std::string>(j.lines.begin() + 6, j.lines.end()),
            (std::vector<std::string>{"A.Start", "B.Start", "C.Start"}));
}

TEST(Lifecycle, BuilderFieldsAreSetBeforeCreationHandlers) {
  struct Reads : Component {
    int field = 0;
    // Starts at -1 so that an Awake that never ran can't be mistaken for one that read the default
    // 0.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = field; }
  };
  testsupport::TestEngine eng;
  Reads* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    r = s.CreateObject("R")->AddComponent<Reads>();
    // AddComponent has already returned here, so this value reaches Awake only because creation
    // handlers are held back until the builder is done.
    r->field = 42;
  });
  EXPECT_EQ(r->seenInAwake, 42);
}

TEST(Lifecycle, ObjectCreatedAtRunTimeAwakesAtOnceAndStartsNextFrameBeforeItsFirstUpdate) {
  struct Spawner : Component {
    Journal* j;
    bool done = false;
    Recorder* made = nullptr;
    void Update() override {
      if (done) return;
      done = true;
      // Outside a scene builder, AddComponent runs Awake and OnEnable before it returns, which is
      // why both come before "spawned" in the journal. Fields set on the next line are therefore
      // too late for Awake.
      made = gameObject().scene().CreateObject("Late")->AddComponent<Recorder>(j);
      made->logUpdates = true;
      j->Add("spawned");
    }
  };
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  Spawner* sp = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    sp = s.CreateObject("S")->AddComponent<Spawner>();
    sp->j = &j;
  });
  eng.RunFrames(1);
  // The start phase of this frame was over when Update created the object, so neither Start nor
  // Update of the new component has run.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Late.Awake", "Late.OnEnable", "spawned"}));
  eng.RunFrames(1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Late.Awake", "Late.OnEnable", "spawned", "Late.Start",
                                               "Late.Update"}));
}

TEST(Lifecycle, InactiveObjectWaitsUntilFirstActivated) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  GameObject* go = nullptr;
  Recorder* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    go = s.CreateObject("Sleeper");
    // The object is switched off before the component is added, so even the end of loading must
    // not wake it.
    go->SetActive(false);
    r = go->AddComponent<Recorder>(&j);
  });
  eng.RunFrames(3);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_EQ(r->updates, 0);
  go->SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
  eng.RunFrames(1);
  EXPECT_EQ(j.Count("Sleeper.Start"), 1u);
  EXPECT_EQ(r->updates, 1);
  // No frame runs between these two calls: the handlers are called from SetActive itself. OnEnable
  // then stands at two, from the first activation and this one.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(j.Count("Sleeper.Awake"), 1u);  // creation runs once
  EXPECT_EQ(j.Count("Sleeper.OnDisable"), 1u);
  EXPECT_EQ(j.Count("Sleeper.OnEnable"), 2u);
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  GameObject *parent = nullptr, *child = nullptr;
  Recorder* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    parent = s.CreateObject("P");
    child = s.CreateObject("C", &parent->transform());
    r = child->AddComponent<Recorder>(&j);
  });
  eng.RunFrames(2);
  EXPECT_EQ(r->updates, 2);
  parent->SetActive(false);
  // The child's own flag is untouched by the parent; only the combined state changes. That is how
  // the child comes back without a call on it when the parent is activated again.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(j.Count("C.OnDisable"), 1u);
  eng.RunFrames(2);
  EXPECT_EQ(r->updates, 2);
  parent->SetActive(true);
  eng.RunFrames(1);
  EXPECT_EQ(r->updates, 3);
}

TEST(Lifecycle, DisabledComponentGetsNoHandlersAndStartsWhenEnabled) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  Recorder* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    r = s.CreateObject("D")->AddComponent<Recorder>(&j);
    // Disabling the component, unlike deactivating its object, does not hold back Awake. OnEnable,
    // Start and the updates wait for SetEnabled(true).
    r->SetEnabled(false);
  });
  eng.RunFrames(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"D.Awake"}));
  r->SetEnabled(true);
  eng.RunFrames(1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"D.Awake", "D.OnEnable", "D.Start"}));
  EXPECT_EQ(r->updates, 1);
}

// Frame length in seconds, the number of frames after the untimed first one, and the fixed steps
// they must add up to.
struct FixedCase {
  double frameDt;
  int frames;
  int expectedFixedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

// Fixed steps depend on elapsed game time, while Update runs once a frame whatever its length; the
// extra update is the first frame's.
TEST_P(FixedSteps, FollowGameTimeInStepsOfTwentyMilliseconds) {
  const FixedCase c = GetParam();
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  Recorder* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) { r = s.CreateObject("F")->AddComponent<Recorder>(&j); });
  eng.RunFrames(1, c.frameDt);  // the first frame has no elapsed time
  eng.RunFrames(c.frames, c.frameDt);
  EXPECT_EQ(r->fixedUpdates, c.expectedFixedSteps);
  EXPECT_EQ(r->updates, c.frames + 1);
}

// The first three rows each cover 1 s, and 1 / 0.02 = 50 steps, so time left over from one frame
// must carry into the next. In the last row six frames capped at 1/3 s give 2 s, hence 100 steps
// and not 300.
INSTANTIATE_TEST_SUITE_P(FrameRates, FixedSteps,
                         ::testing::Values(FixedCase{1.0 / 60, 60, 50},   // several frames per step
                                           FixedCase{0.02, 50, 50},       // one step per frame
                                           FixedCase{0.05, 20, 50},       // 2.5 steps per frame
                                           FixedCase{1.0, 6, 100}));      // each frame capped at 1/3 s

TEST(Lifecycle, TimeScaleZeroStopsGameTimeAndFixedStepsButNotRealTime) {
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  Recorder* r = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) { r = s.CreateObject("F")->AddComponent<Recorder>(&j); });
  eng.RunSeconds(1.0);
  const double gameBefore = Time::time();
  const int fixedBefore = r->fixedUpdates;
  // Game time freezes at the value saved above, but real time goes on: 1 s before this call and 2
  // s after it make the 3.0 expected below.
  Time::SetTimeScale(0);
  eng.RunSeconds(2.0);
  EXPECT_DOUBLE_EQ(Time::time(), gameBefore);
  EXPECT_EQ(r->fixedUpdates, fixedBefore);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0, 0.02);
  EXPECT_GT(r->updates, 100);  // frames keep running
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  // Destroys its victim during Update and looks at the handle straight afterwards. The handle must
  // still be set then, since removal waits for the end of the frame; in later frames the empty
  // handle makes Update return early.
  struct Killer : Component {
    Ref<GameObject> victim;
    bool victimStillThereAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      Destroy(victim.get());
      victimStillThereAfterDestroy = static_cast<bool>(victim);
    }
  };
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  GameObject* victim = nullptr;
  Killer* k = nullptr;
  Ref<Recorder> victimComponent;
  coretest::LoadScene(eng, [&](Scene& s) {
    k = s.CreateObject("K")->AddComponent<Killer>();
    victim = s.CreateObject("V");
    victimComponent = victim->AddComponent<Recorder>(&j);
    s.CreateObject("VChild", &victim->transform());
    k->victim = victim;
  });
  Ref<GameObject> handle(victim);
  eng.RunFrames(1);
  EXPECT_TRUE(k->victimStillThereAfterDestroy);
  // Handles to the object and to its component both read empty after the frame, so code holding a
  // Ref can test it where a raw pointer would dangle.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(victimComponent);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(j.Count("V.OnDisable"), 1u);
  EXPECT_EQ(j.Count("V.OnDestroy"), 1u);
  EXPECT_EQ(eng.scenes().activeScene()->Find("V"), nullptr);
  // Of K, V and VChild only K is left.
  EXPECT_EQ(eng.scenes().activeScene()->objects().size(), 1u);  // the child went too
}

TEST(Lifecycle, AnObjectDestroyedByADestroyHandlerGetsItsOwnHandlers) {
  // Asks for another destruction while the destruction phase is already running, so the engine's
  // list of pending objects grows as it is worked through.
  struct Chain : Component {
    Ref<GameObject> next;
    void OnDestroy() override {
      if (next) Destroy(next.get());
    }
  };
  Journal j;
  testsupport::TestEngine eng;
  GameObject* first = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    first = s.CreateObject("First");
    auto* second = s.CreateObject("Second");
    first->AddComponent<Chain>()->next = second;
    second->AddComponent<Recorder>(&j);
  });
  eng.RunFrames(1);
  // Called between frames, this takes effect at the end of the next one. Second goes in that same
  // frame, because its request is made while First is being destroyed.
  Destroy(first);
  eng.RunFrames(1);
  EXPECT_EQ(j.Count("Second.OnDestroy"), 1u);
  EXPECT_TRUE(eng.scenes().activeScene()->objects().empty());
  eng.RunFrames(2);  // nothing dangles in the handler lists
}

TEST(Lifecycle, DestroyWithDelayWaitsGameTime) {
  testsupport::TestEngine eng;
  GameObject* go = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) { go = s.CreateObject("Later"); });
  Ref<GameObject> h(go);
  Destroy(go, 1.0);
  // The delay is 1.0 s: after 0.9 s the object is still there, and after 0.9 + 0.2 = 1.1 s it is
  // gone.
  eng.RunSeconds(0.9);
  EXPECT_TRUE(h);
  eng.RunSeconds(0.2);
  EXPECT_FALSE(h);
}

TEST(Lifecycle, GetComponentFindsSubclasses) {
  struct Base : Component {};
  struct Derived : Base {};
  testsupport::TestEngine eng;
  GameObject* go = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    go = s.CreateObject("G");
    go->AddComponent<Derived>();
    s.CreateObject("Kid", &go->transform())->AddComponent<Base>();
  });
  EXPECT_NE(go->GetComponent<Base>(), nullptr);
  EXPECT_NE(go->GetComponent<Derived>(), nullptr);
  // The two are the Derived on the object itself and the Base on the child: the search includes
  // its starting object and matches subclasses.
  EXPECT_EQ(go->GetComponentsInChildren<Base>().size(), 2u);
}

TEST(Lifecycle, InstantiateCopiesComponentsAndRemapsInternalReferences) {
  struct Holder : Component {
    Ref<GameObject> part;
    int value = 0;
    // A copied component starts with the template's handles. Remap turns a handle to something
    // inside the copied tree into one to its counterpart; without this override the copy's `part`
    // would still be the template's Flame.
    void RemapReferences(const CloneMap& m) override { part = m.Remap(part); }
  };
  Journal j;  // outlives the engine, whose teardown still reports
  testsupport::TestEngine eng;
  GameObject* tmpl = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    tmpl = s.CreateObject("Rocket");
    auto* h = tmpl->AddComponent<Holder>();
    h->value = 7;
    h->part = s.CreateObject("Flame", &tmpl->transform());
    tmpl->AddComponent<Recorder>(&j);
    // Switching the template off inside the builder keeps its creation handlers from ever running.
    tmpl->SetActive(false);
  });
  GameObject* copy = Instantiate(*tmpl, Vec3(1, 2, 3), kQuatIdentity);
  EXPECT_EQ(copy->name(), "Rocket(Clone)");
  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->value, 7);
  ASSERT_TRUE(h->part);
  // Being a child of the copy proves the handle was remapped and does not lead back to the
  // template.
  EXPECT_TRUE(h->part->transform().IsChildOf(copy->transform()));
  EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(j.Count("Rocket.Awake"), 0u);  // the template was inactive, so is the copy
  copy->SetActive(true);
  // The copied Recorder keeps the same Journal pointer, so its calls land in `j` under the copy's
  // name.
  EXPECT_EQ(j.Count("Rocket(Clone).Awake"), 1u);
}

namespace {
// The first component to awake keeps the handle, and later ones stay alive without it.
struct First : Component {
  static inline Ref<First> instance;
  void Awake() override { ClaimFirst(instance, this); }
};
// Each component that awakes takes the handle over, so the newest one holds it.
struct Last : Component {
  static inline Ref<Last> instance;
  void Awake() override { ClaimLast(instance, this); }
};
// The first one keeps the handle and moves to the persistent scene; a later one has its object
// destroyed.
struct Service : Component {
  static inline Ref<Service> instance;
  void Awake() override { ClaimFirstOrDestroy(instance, this); }
};
}  // namespace

TEST(Lifecycle, SingleInstanceRules) {
  testsupport::TestEngine eng;
  First *f1 = nullptr, *f2 = nullptr;
  Last *l1 = nullptr, *l2 = nullptr;
  Service* s1 = nullptr;
  Ref<GameObject> dup;
  // Runs once for each scene. The second run overwrites the F and L pointers but keeps `s1`, and
  // stores the second service's object in `dup`.
  auto build = [&](Scene& s) {
    f1 = s.CreateObject("F1")->AddComponent<First>();
    f2 = s.CreateObject("F2")->AddComponent<First>();
    l1 = s.CreateObject("L1")->AddComponent<Last>();
    l2 = s.CreateObject("L2")->AddComponent<Last>();
    auto* svc = s.CreateObject("Svc")->AddComponent<Service>();
    if (!s1) s1 = svc;
    else dup = &svc->gameObject();
  };
  coretest::LoadScene(eng, build, "One");
  EXPECT_EQ(First::instance.get(), f1);
  EXPECT_EQ(Last::instance.get(), l2);
  EXPECT_EQ(Service::instance.get(), s1);
  (void)f2;
  (void)l1;
  // A new scene: the service persists, its duplicate destroys itself.
  coretest::LoadScene(eng, build, "Two");
  // The duplicate's destruction is deferred, so `dup` reads empty only after a frame.
  eng.RunFrames(1);
  EXPECT_EQ(Service::instance.get(), s1);
  EXPECT_FALSE(dup);
  EXPECT_EQ(&s1->gameObject().scene(), &eng.scenes().persistentScene());
  // The handles are static and outlive the engine, so they are cleared to give a later scene an
  // empty start.
  First::instance = nullptr;
  Last::instance = nullptr;
  Service::instance = nullptr;
}

TEST(Lifecycle, ApplicationPauseAndFocusReachActiveComponents) {
  struct Watch : Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  };
  testsupport::TestEngine eng;
  Watch* w = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) { w = s.CreateObject("W")->AddComponent<Watch>(); });
  // No frame is run in this test: the handlers are called from within these setters, in the order
  // of the calls, even before the component's Start.
  eng.SetApplicationFocus(false);
  eng.SetApplicationPaused(true);
  eng.SetApplicationPaused(false);
  eng.SetApplicationFocus(true);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

// A start handler that always adds another component, or a destroy handler
// that always asks for more, must not hang the frame: the chain goes on next
// frame, and the log says so.
namespace {
// Each Start adds a component whose own Start is due at once, so an unbounded start phase would
// never end. Setting `starts` after AddComponent is early enough, because Start does not run
// inside it.
struct Breeder : Component {
  int* starts = nullptr;
  void Start() override {
    ++*starts;
    gameObject().AddComponent<Breeder>()->starts = starts;
  }
};
// Each OnDestroy creates a new object and asks for its destruction at once, so the destruction
// phase always finds more to do.
struct Chain : Component {
  int* destroyed = nullptr;
  void OnDestroy() override {
    ++*destroyed;
    if (*destroyed > 1000) return;  // the engine's own teardown ends here
    GameObject* next = gameObject().scene().CreateObject("Next");
    next->AddComponent<Chain>()->destroyed = destroyed;
    Destroy(next);
  }
};
}  // namespace

TEST(Lifecycle, EndlessHandlerChainsAreCutPerFrameAndLogged) {
  std::vector<std::string> warnings;
  // The sink refers to the local `warnings`, so it has to be removed before the test returns. The
  // engine lives in the inner block and is torn down while the sink and both counters still exist.
  Log::SetSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Warning) warnings.emplace_back(m);
  });
  int starts = 0, destroyed = 0;
  {
    testsupport::TestEngine eng;
    Scene& s = coretest::LoadScene(eng, [&](Scene& sc) { sc.CreateObject("Root")->AddComponent<Breeder>()->starts = &starts; });
    eng.RunFrames(1);
    // The chain adds one start per round, and a frame allows eight rounds. What is left over waits
    // for the next frame, which brings the total to 16.
    EXPECT_EQ(starts, 8);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("start handlers"), std::string::npos) << warnings[0];
    eng.RunFrames(1);
    EXPECT_EQ(starts, 16);  // the chain goes on, a bounded part per frame

    warnings.clear();
    GameObject* first = s.CreateObject("First");
    first->AddComponent<Chain>()->destroyed = &destroyed;
    Destroy(first);
    const int startsBefore = starts;
    eng.RunFrames(1);
    // Destruction has its own limit of 16 rounds a frame, so the next frame reaches 32.
    EXPECT_EQ(destroyed, 16);
    EXPECT_GE(starts, startsBefore);
    bool cut = false;
    // The Breeder chain is still running and can log its own warning in the same frame, so the
    // messages are searched, not counted.
    for (auto& w : warnings) cut = cut || w.find("destroy handlers") != std::string::npos;
    EXPECT_TRUE(cut);
    eng.RunFrames(1);
    EXPECT_EQ(destroyed, 32);
  }
  Log::SetSink(nullptr);
}

namespace {

// Only the handlers each class writes: the loops learn the rest are defaults.
struct OnlyLate : Component {
  // Points to a counter outside the component, so a copy made by Instantiate adds to the same
  // number as the original.
  int* late;
  explicit OnlyLate(int* l) : late(l) {}
  void LateUpdate() override { ++*late; }
};
struct Silent : Component {};
struct Counter : Component {
  int updates = 0, fixed = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
};
// Finding out which handlers a class has must take inherited overrides into account; looking only
// at what this class declares would drop it from the loops.
struct CounterChild : Counter {};  // inherits its parent's handlers

}  // namespace

TEST(Lifecycle, ComponentsWithoutAHandlerAreDroppedFromItsLoopAndNoOtherIs) {
  testsupport::TestEngine eng;
  int late = 0;
  Counter *a = nullptr, *b = nullptr;
  CounterChild* c = nullptr;
  GameObject* go = nullptr;
  coretest::LoadScene(eng, [&](Scene& s) {
    // Components without an Update stand before and between those with one, so an entry dropped
    // from the list while it is being walked would show as a wrong count on a neighbour.
    go = s.CreateObject("Mixed");
    go->AddComponent<Silent>();
    a = go->AddComponent<Counter>();
    go->AddComponent<OnlyLate>(&late);
    go->AddComponent<Silent>();
    b = go->AddComponent<Counter>();
    c = go->AddComponent<CounterChild>();
  });
  eng.RunFrames(5, 0.02);
  EXPECT_EQ(late, 5);
  for (Counter* k : {a, b, static_cast<Counter*>(c)}) {
    EXPECT_EQ(k->updates, 5);
    EXPECT_EQ(k->fixed, 4);  // the first frame has no time
  }
  // Off and on again, and copies made after the loops learned: all still heard.
  b->SetEnabled(false);
  eng.RunFrames(2, 0.02);
  b->SetEnabled(true);
  GameObject* copy = Instantiate(*go);
  // The copy starts with the original's count, 5 + 2 = 7, and must reach 10 after the next three
  // frames.
  const int copied = copy->GetComponent<CounterChild>()->updates;  // the copy keeps the count
  eng.RunFrames(3, 0.02);
  // `a` ran in all 5 + 2 + 3 = 10 frames, and `b` missed the two while it was disabled, giving 8.
  // The late counter has 10 calls from the original and 3 from the copy.
  EXPECT_EQ(a->updates, 10);
  EXPECT_EQ(b->updates, 8);
  EXPECT_EQ(late, 10 + 3);
  EXPECT_EQ(copy->GetComponent<CounterChild>()->updates, copied + 3);
}

// Moving an object to the persistent scene from a frame handler must not make
// the scene's other components miss their frame handler or get it twice.
TEST(Lifecycle, PersistingAnObjectFromAFrameHandlerKeepsTheOthersUpdatesIntact) {
  coretest::Hooks *a = nullptr, *b = nullptr, *c = nullptr;
  coretest::StartedScene w([&](Scene& s) {
    a = s.CreateObject("A")->AddComponent<coretest::Hooks>();
    b = s.CreateObject("B")->AddComponent<coretest::Hooks>();
    c = s.CreateObject("C")->AddComponent<coretest::Hooks>();
  });
  // The first frame ran every Update once.
  a->onUpdate = [](coretest::Hooks& self) {
    // The started scene has already brought the count to 1, so the move happens inside the next
    // frame's Update, while the engine is walking the components. A shift in that list could skip
    // B, and a later pass over the persistent scene could call A again.
    if (self.updates == 2) DontDestroyOnLoad(&self.gameObject());
  };
  w.eng.RunFrames(1);
  EXPECT_EQ(a->updates, 2);
  EXPECT_EQ(b->updates, 2);
  EXPECT_EQ(c->updates, 2);
  w.eng.RunFrames(1);
  EXPECT_EQ(a->updates, 3);
  EXPECT_EQ(b->updates, 3);
  EXPECT_EQ(c->updates, 3);
}

// OnDisable pairs with an OnEnable that ran: a component that disables (and
// perhaps re-enables) itself in its creation handler gets balanced calls.
TEST(Lifecycle, EnableAndDisableStayPairedWhenACreationHandlerTogglesItself) {
  // The switches to make inside Awake, and the creation handlers that must follow. OnEnable has
  // not run at that point, so switching off calls no OnDisable, and off then on leaves a single
  // OnEnable.
  struct Case {
    std::vector<bool> toggles;
    std::vector<std::string> expected;
  } cases[] = {
      {{false}, {"C.Awake"}},
      {{false, true}, {"C.Awake", "C.OnEnable"}},
  };
  for (const auto& tc : cases) {
    Journal j;
    coretest::StartedScene w([&](Scene& s) {
      auto* h = s.CreateObject("C")->AddComponent<coretest::Hooks>();
      h->journal = &j;
      h->onAwake = [&tc](coretest::Hooks& self) {
        for (bool on : tc.toggles) self.SetEnabled(on);
      };
    });
    std::vector<std::string> creation;
    for (auto& l : j.lines) {
      // The started scene has run a frame, so an enabled component has also noted its LateUpdate,
      // which is not part of creation.
      if (l != "C.LateUpdate") creation.push_back(l);
    }
    EXPECT_EQ(creation, tc.expected) << "toggles " << tc.toggles.size();
  }
}

// Destroying a component is deferred like destroying an object: its destroy
// handlers run in the deferred-destruction phase, after the late handlers.
TEST(Lifecycle, DestroyingAComponentRunsItsHandlersAtTheEndOfTheFrame) {
  Journal j;
  coretest::Hooks* other = nullptr;
  coretest::StartedScene w([&](Scene& s) {
    auto* doomed = s.CreateObject("Doomed")->AddComponent<coretest::Hooks>();
    doomed->journal = &j;
    other = s.CreateObject("Other")->AddComponent<coretest::Hooks>();
    other->journal = &j;
    doomed->onUpdate = [](coretest::Hooks& self) {
      // The count is 2 in the first frame run after the scene has started, so the journal can be
      // cleared before the destruction happens.
      if (self.updates == 2) Destroy(&self);
    };
  });
  j.lines.clear();
  w.eng.RunFrames(1);
  // Doomed was created before Other, so checking Other's late handler shows that the destruction
  // waited for the whole late phase and not just for Doomed's own part.
  const long late = j.IndexOf("Other.LateUpdate");
  const long destroyed = j.IndexOf("Doomed.OnDestroy");
  // IndexOf gives -1 for a missing line, and -1 would pass the comparison below, so both lines
  // must be there first.
  ASSERT_GE(late, 0);
  ASSERT_GE(destroyed, 0);
  EXPECT_LT(late, destroyed);
}

// A timed destroy still happens after the object has been made persistent.
TEST(Lifecycle, ATimedDestroyFollowsTheObjectIntoThePersistentScene) {
  GameObject* go = nullptr;
  coretest::StartedScene w([&](Scene& s) { go = s.CreateObject("Svc"); });
  Ref<GameObject> ref(go);
  // The delay is set while the object still belongs to the loaded scene and the move comes after
  // it, so the pending destruction has to follow the object across.
  Destroy(go, 0.5);
  DontDestroyOnLoad(go);
  w.eng.RunSeconds(1.0);
  EXPECT_FALSE(ref);
}

// Game code's exceptions stay inside the handler that threw: the frame goes
// on, the other handlers and the other due calls run.
TEST(Lifecycle, AThrowingHandlerOrDelayedCallDoesNotEscapeTheFrameNorDropOthers) {
  Log::SetSink([](LogLevel, std::string_view) {});
  {
    coretest::Hooks *thrower = nullptr, *other = nullptr;
    coretest::StartedScene w([&](Scene& s) {
      thrower = s.CreateObject("T")->AddComponent<coretest::Hooks>();
      other = s.CreateObject("O")->AddComponent<coretest::Hooks>();
    });
    // The thrower was created first, so its exception comes before the other component's Update
    // and would cost it that call if it ended the loop.
    thrower->onUpdate = [](coretest::Hooks&) { throw std::runtime_error("bad state"); };
    EXPECT_NO_THROW(w.eng.RunFrames(1));
    // One update from the started scene's frame and one from the frame with the exception.
    EXPECT_EQ(other->updates, 2);
    thrower->onUpdate = nullptr;
  }
  {
    coretest::Hooks* h = nullptr;
    coretest::StartedScene w([&](Scene& s) { h = s.CreateObject("H")->AddComponent<coretest::Hooks>(); });
    int after = 0;
    // Both calls fall due at the same time and the throwing one was added first, so the second
    // shows whether the remaining due calls still run.
    h->Invoke("Boom", 0.5, [] { throw std::runtime_error("bad document"); });
    h->Invoke("After", 0.5, [&] { ++after; });
    int escaped = 0;
    for (int i = 0; i < 60; ++i) {
      // The try is inside the loop so that an escaping exception is counted and the later frames
      // still run.
      try {
        w.eng.RunFrames(1);
      } catch (...) {
        ++escaped;
      }
    }
    EXPECT_EQ(escaped, 0);
    // Exactly one: the call was neither lost with the failing one nor made again in a later frame.
    EXPECT_EQ(after, 1);
  }
  Log::SetSink(nullptr);
}
