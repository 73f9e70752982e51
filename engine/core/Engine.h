#pragma once
// The engine: one clock, the frame loop, scenes, the scheduler, preferences,
// the data folder, the random source and the pluggable systems (physics,
// tweens, input, audio, rendering) that join the frame at fixed points.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;

// A system joins the frame at the points below. Order among systems of one
// phase is their `order()`, then the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}               // before start handlers: input polling
  virtual void PhysicsStep(double /*dt*/) {}  // after each step's fixed handlers
  virtual void TweenStep() {}                 // after routines and delayed calls
  virtual void Render() {}                    // last, after deferred destruction
  virtual void EndFrame() {}
  virtual void OnSceneUnloading(Scene&) {}
  virtual void DumpState(nlohmann::json&) const {}
};

struct EngineOptions {
  std::filesystem::path dataDir;  // empty: the XDG default
  bool realClock = false;         // false: a manual clock (tests, --fast)
  std::uint64_t seed = 0x5EED;
  bool fsyncPrefs = true;
  bool persistPrefs = true;       // false: preferences in memory only
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  ~Engine();

  // The engine the game code talks to through the static facades.
  static Engine* Current();

  const EngineOptions& options() const { return _options; }
  Clock& clock() { return *_clock; }
  ManualClock* manualClock() { return _manual; }
  TimeState& time() { return _time; }
  const TimeState& time() const { return _time; }
  SceneManager& scenes() { return *_scenes; }
  Scheduler& scheduler() { return *_scheduler; }
  PreferenceStore& prefs() { return *_prefs; }
  DataFolder& files() { return *_files; }
  Rng& random() { return _rng; }

  // One frame, in this order: scene switch, input, start handlers; fixed
  // steps (fixed handlers, then physics and its contacts, per step); frame
  // handlers; routines, then due delayed calls; tweens; late handlers;
  // deferred destruction; preference flush; rendering.
  void Frame();
  // Manual clock only: advance by `dt` and run a frame, n times / for a while.
  void RunFrames(int n, double dt = 1.0 / 60.0);
  void RunSeconds(double seconds, double dt = 1.0 / 60.0);
  bool inFrame() const { return _inFrame; }

  // Application focus and pause, as the window reports them.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  // While a screen covers the app (a full-screen ad) the game is suspended, as
  // a phone app under another activity: no scene switch, game handlers,
  // routines, delayed calls, physics or tweens, and game time stands still.
  // Systems (input, UI, rendering) and real time go on; the time scale is untouched.
  void SetSuspended(bool suspended) { _suspended = suspended; }
  bool suspended() const { return _suspended; }
  void Quit() { _quit = true; }
  bool quitRequested() const { return _quit; }

  template <class T>
  T* GetSystem() const {
    auto it = _systemIndex.find(std::type_index(typeid(T)));
    return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    AddSystemImpl(std::type_index(typeid(T)), std::move(s));
    return *raw;
  }
  template <class T>
  T& GetOrAddSystem() {
    return AddSystem<T>();
  }
  const std::vector<EngineSystem*>& systems() const { return _systemOrder; }

  // Every object's path, flags, world position and exposed state, plus preferences.
  nlohmann::json Dump() const;
  // The scenes a frame runs: the persistent one first, then the active one.
  std::vector<Scene*> runningScenes() const;
  void NotifySceneUnloading(Scene& s);

 private:
  void AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> s);
  void FixedSteps();
  std::vector<EngineSystem*> SystemsSnapshot() const;

  EngineOptions _options;
  std::unique_ptr<Clock> _clock;
  ManualClock* _manual = nullptr;
  double _startClock = 0;
  double _lastClock = 0;
  bool _firstFrame = true;
  TimeState _time;
  Rng _rng;
  std::unique_ptr<DataFolder> _files;
  std::unique_ptr<PreferenceStore> _prefs;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<SceneManager> _scenes;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::vector<EngineSystem*> _systemOrder;
  std::unordered_map<std::type_index, EngineSystem*> _systemIndex;
  Engine* _previous = nullptr;
  bool _inFrame = false;
  bool _quit = false;
  bool _suspended = false;
  bool _prefsFailing = false;
  double _prefsRetryAt = 0;
};

}  // namespace engine
