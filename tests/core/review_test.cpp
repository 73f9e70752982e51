// Cases found by reading the core against its contract: lifetimes when
// handlers destroy, move or disable things mid-frame, delayed calls of one
// frame, preference durability, the data folder and the input facade.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "TestScene.h"
#include "engine/input/Input.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Files.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;
using coretest::Journal;
namespace fs = std::filesystem;

namespace {

// A component whose handlers are set by the test.
class Hooks : public Component {
 public:
  std::function<void(Hooks&)> onAwake, onUpdate, onLateUpdate;
  Journal* journal = nullptr;
  int updates = 0;
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    Note("LateUpdate");
    if (onLateUpdate) onLateUpdate(*this);
  }

 private:
  void Note(const char* what) {
    if (journal) journal->Add(name() + "." + what);
  }
};

// Tells, when a routine's frame goes, whether its owner still existed.
struct FrameGuard {
  Ref<Component> owner;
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
    FrameGuard g{Ref<Component>(this), sharedReleased, sharedGone};
    co_await WaitForSeconds(100);
  }
  Routine Steps() {
    co_await NextFrame();
    co_await NextFrame();
  }
  Routine Quick() { co_return; }
};

struct World {
  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  explicit World(std::function<void(Scene&)> build) {
    scene = &coretest::LoadScene(eng, std::move(build));
    eng.RunFrames(1);
  }
};

}  // namespace

// A due call that an earlier call of the same frame cancels, or whose owner an
// earlier call destroys, must not run: its owner's OnDestroy has already run.
TEST(ReviewDelayedCalls, ACallCancelledOrOrphanedByAnEarlierCallOfTheSameFrameDoesNotRun) {
  enum class How { CancelByName, CancelAll, DestroyOwner };
  for (How how : {How::CancelByName, How::CancelAll, How::DestroyOwner}) {
    Journal j;
    Hooks* victim = nullptr;
    Hooks* killer = nullptr;
    World w([&](Scene& s) {
      killer = s.CreateObject("Killer")->AddComponent<Hooks>();
      victim = s.CreateObject("Victim")->AddComponent<Hooks>();
      victim->journal = &j;
    });
    int ran = 0;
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
TEST(ReviewRoutines, AHandleStaysSetAfterItsRoutineStopsOrEnds) {
  Worker* wk = nullptr;
  World w([&](Scene& s) { wk = s.CreateObject("W")->AddComponent<Worker>(); });
  RoutineHandle stopped = wk->StartRoutine(wk->Steps());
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
TEST(ReviewRoutines, AFrameIsReleasedBeforeItsOwnerIsFreed) {
  enum class End { DestroyObject, DestroyComponent, UnloadScene, EngineExit };
  for (End end : {End::DestroyObject, End::DestroyComponent, End::UnloadScene, End::EngineExit}) {
    int released = 0, gone = 0;
    {
      Worker* wk = nullptr;
      World w([&](Scene& s) { wk = s.CreateObject("W")->AddComponent<Worker>(); });
      w.eng.scenes().Register("Other", [](Scene&) { return true; });
      wk->sharedReleased = &released;
      wk->sharedGone = &gone;
      wk->StartRoutine(wk->Long());
      w.eng.RunFrames(2);
      if (end == End::DestroyObject) Destroy(&wk->gameObject());
      if (end == End::DestroyComponent) Destroy(wk);
      if (end == End::UnloadScene) w.eng.scenes().LoadScene("Other");
      if (end != End::EngineExit) w.eng.RunFrames(3);
    }
    EXPECT_EQ(released, 1) << "case " << static_cast<int>(end);
    EXPECT_EQ(gone, 0) << "case " << static_cast<int>(end);
  }
}

// Moving an object to the persistent scene from a frame handler must not make
// the scene's other components miss their frame handler or get it twice.
TEST(ReviewLifecycle, PersistingAnObjectFromAFrameHandlerKeepsTheOthersUpdatesIntact) {
  Hooks *a = nullptr, *b = nullptr, *c = nullptr;
  World w([&](Scene& s) {
    a = s.CreateObject("A")->AddComponent<Hooks>();
    b = s.CreateObject("B")->AddComponent<Hooks>();
    c = s.CreateObject("C")->AddComponent<Hooks>();
  });
  // The first frame ran every Update once.
  a->onUpdate = [](Hooks& self) {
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
TEST(ReviewLifecycle, EnableAndDisableStayPairedWhenACreationHandlerTogglesItself) {
  struct Case {
    std::vector<bool> toggles;
    std::vector<std::string> expected;
  } cases[] = {
      {{false}, {"C.Awake"}},
      {{false, true}, {"C.Awake", "C.OnEnable"}},
  };
  for (const auto& tc : cases) {
    Journal j;
    World w([&](Scene& s) {
      auto* h = s.CreateObject("C")->AddComponent<Hooks>();
      h->journal = &j;
      h->onAwake = [&tc](Hooks& self) {
        for (bool on : tc.toggles) self.SetEnabled(on);
      };
    });
    std::vector<std::string> creation;
    for (auto& l : j.lines) {
      if (l != "C.LateUpdate") creation.push_back(l);
    }
    EXPECT_EQ(creation, tc.expected) << "toggles " << tc.toggles.size();
  }
}

// Destroying a component is deferred like destroying an object: its destroy
// handlers run in the deferred-destruction phase, after the late handlers.
TEST(ReviewLifecycle, DestroyingAComponentRunsItsHandlersAtTheEndOfTheFrame) {
  Journal j;
  Hooks* other = nullptr;
  World w([&](Scene& s) {
    auto* doomed = s.CreateObject("Doomed")->AddComponent<Hooks>();
    doomed->journal = &j;
    other = s.CreateObject("Other")->AddComponent<Hooks>();
    other->journal = &j;
    doomed->onUpdate = [](Hooks& self) {
      if (self.updates == 2) Destroy(&self);
    };
  });
  j.lines.clear();
  w.eng.RunFrames(1);
  const long late = j.IndexOf("Other.LateUpdate");
  const long destroyed = j.IndexOf("Doomed.OnDestroy");
  ASSERT_GE(late, 0);
  ASSERT_GE(destroyed, 0);
  EXPECT_LT(late, destroyed);
}

// A timed destroy still happens after the object has been made persistent.
TEST(ReviewLifecycle, ATimedDestroyFollowsTheObjectIntoThePersistentScene) {
  GameObject* go = nullptr;
  World w([&](Scene& s) { go = s.CreateObject("Svc"); });
  Ref<GameObject> ref(go);
  Destroy(go, 0.5);
  DontDestroyOnLoad(go);
  w.eng.RunSeconds(1.0);
  EXPECT_FALSE(ref);
}

// Game code's exceptions stay inside the handler that threw: the frame goes
// on, the other handlers and the other due calls run.
TEST(ReviewLifecycle, AThrowingHandlerOrDelayedCallDoesNotEscapeTheFrameNorDropOthers) {
  Log::SetSink([](LogLevel, std::string_view) {});
  {
    Hooks *thrower = nullptr, *other = nullptr;
    World w([&](Scene& s) {
      thrower = s.CreateObject("T")->AddComponent<Hooks>();
      other = s.CreateObject("O")->AddComponent<Hooks>();
    });
    thrower->onUpdate = [](Hooks&) { throw std::runtime_error("bad state"); };
    EXPECT_NO_THROW(w.eng.RunFrames(1));
    EXPECT_EQ(other->updates, 2);
    thrower->onUpdate = nullptr;
  }
  {
    Hooks* h = nullptr;
    World w([&](Scene& s) { h = s.CreateObject("H")->AddComponent<Hooks>(); });
    int after = 0;
    h->Invoke("Boom", 0.5, [] { throw std::runtime_error("bad document"); });
    h->Invoke("After", 0.5, [&] { ++after; });
    int escaped = 0;
    for (int i = 0; i < 60; ++i) {
      try {
        w.eng.RunFrames(1);
      } catch (...) {
        ++escaped;
      }
    }
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(after, 1);
  }
  Log::SetSink(nullptr);
}

// A non-finite float must not make the whole file unreadable, which would
// silently roll every later change back to the last good copy.
TEST(ReviewPrefs, ANonFiniteFloatDoesNotLoseTheOtherPreferences) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const testsupport::ScratchDir scratch("prefs-nonfinite");
    const fs::path file = scratch.path() / "prefs.json";
    Log::SetSink([](LogLevel, std::string_view) {});
    {
      PreferenceStore p(file, false);
      p.SetInt("Kept", 1);
      ASSERT_TRUE(p.Save());
      p.SetFloat("Sensitivity", bad);
      p.SetInt("PREF_LastSavedMilestone", 7);
      ASSERT_TRUE(p.Save());
      p.SetInt("PREF_LastSavedMilestone", 8);
      ASSERT_TRUE(p.Save());
    }
    PreferenceStore again(file, false);
    EXPECT_TRUE(again.Load());
    Log::SetSink(nullptr);
    EXPECT_FALSE(again.recoveredFromBackup()) << bad;
    EXPECT_EQ(again.GetInt("Kept"), 1) << bad;
    EXPECT_EQ(again.GetInt("PREF_LastSavedMilestone"), 8) << bad;
  }
}

// A link placed in the data folder must not lead a read out of it.
TEST(ReviewDataFolder, ALinkAtTheLeafDoesNotLeadOutOfTheFolder) {
  const testsupport::ScratchDir scratch("leaflink");
  const fs::path base = scratch.path();
  {
    std::ofstream out(base / "secret.txt");
    out << "outside";
  }
  DataFolder d(base / "data");
  ASSERT_TRUE(d.usable());
  fs::create_symlink(base / "secret.txt", d.root() / "remoteConfig.json");
  Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_FALSE(d.Read("remoteConfig.json").has_value());
  EXPECT_FALSE(d.Resolve("remoteConfig.json").has_value());
  Log::SetSink(nullptr);
}

// Pauses hold the time scale at 0; a script must still be able to press the
// button that ends the pause.
TEST(ReviewInputScript, AScriptGoesOnWhileTheGameIsPaused) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  coretest::LoadScene(eng, [](Scene&) {});
  ScriptedInput script(*ParseInputScript("0.2 press Settings\n0.6 press Close\n", nullptr));
  input.AddSource(&script);
  std::vector<std::string> pressed;
  ScriptedInput::SetPressHandler([&](const std::string& name) {
    pressed.push_back(name);
    Time::SetTimeScale(name == "Settings" ? 0.0 : 1.0);
    return true;
  });
  eng.RunSeconds(2.0);
  ScriptedInput::SetPressHandler(nullptr);
  input.RemoveSource(&script);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Settings", "Close"}));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
}

// Every source counts: a script releasing its own hold leaves another
// source's hold alone, and scripted move axes are clamped like the others.
TEST(ReviewInputFacade, SourcesCombineAndScriptedMoveAxesClamp) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  struct Pad : InputSource {
    void Poll(InputState& s) override {
      s.HoldButton("Jump");
      s.AddAxis("Vertical", 0.5f);
    }
  } pad;
  input.AddSource(&pad);
  ScriptedInput script(*ParseInputScript("0 tap Jump\n0 axis Horizontal 2\n0 axis Vertical 0.25\n", nullptr));
  input.AddSource(&script);
  int jumpHeld = 0;
  for (int i = 0; i < 4; ++i) {
    eng.RunFrames(1);
    jumpHeld += Input::GetButton("Jump");
  }
  EXPECT_EQ(jumpHeld, 4);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
  input.RemoveSource(&script);
  input.RemoveSource(&pad);
}
