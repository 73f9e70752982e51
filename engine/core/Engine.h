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

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

// Held by pointer: include their headers where they are used.
class Clock;
class Component;
class ManualClock;
class DataFolder;
class DataFolderLock;
class LogFile;
class PreferenceStore;
class Scene;
class SceneManager;
class Scheduler;

// A system joins the frame at the points below (see Engine::Frame). Its place
// among the systems of a phase is its entry in Engine's SystemOrder table.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }  // SystemOrder::Default
  virtual void BeginFrame() {}
  virtual void PhysicsStep(double /*dt*/) {}
  virtual void TweenStep() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void OnSceneUnloading(Scene&) {}
  // A component's destroy handlers have run: what a system keeps for it ends.
  virtual void OnComponentDestroyed(const Component&) {}
  virtual void DumpState(nlohmann::json&) const {}
};

struct EngineOptions {
  std::filesystem::path dataDir;  // empty: the XDG default
  bool realClock = false;         // false: a manual clock (tests, --fast)
  std::uint64_t seed = 0x5EED;
  bool fsyncPrefs = true;
  bool persistPrefs = true;       // false: preferences in memory only
  // One game per data folder (the app sets it). When another process holds
  // the folder, dataFolderHolder() names it and nothing is read or saved.
  bool lockDataFolder = false;
  // The engine's log also goes to this file in the data folder (the app sets
  // it; empty: stderr only). Written only by a game that holds its folder.
  std::string logFileName;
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
  // Empty, or who holds the data folder (see EngineOptions::lockDataFolder).
  const std::string& dataFolderHolder() const { return _dataFolderHolder; }

  // One frame, in this order: scene switch; systems' BeginFrame; start
  // handlers; fixed steps (each: fixed handlers, then systems' PhysicsStep:
  // physics and its contacts); frame handlers; routines, then due delayed
  // calls; systems' TweenStep; late handlers; deferred destruction;
  // preference flush; systems' Render, then EndFrame.
  //
  // Within a phase, systems run by this table (lower first; equal entries in
  // the order they were added). Each system's order() names its entry.
  struct SystemOrder {
    // BeginFrame: the window pumps its events, the UI takes the pointer ones,
    // then input reads device state. Render: the window draws.
    static constexpr int Window = -200;     // render/WindowSystem
    static constexpr int UI = -150;         // ui/UISystem
    static constexpr int Input = -100;      // input/InputState
    // PhysicsStep: the world steps and reports contacts before agents move.
    static constexpr int Physics = -100;    // physics/PhysicsWorld
    static constexpr int Navigation = -50;  // nav/NavMeshSystem
    // TweenStep: tweens and camera blends, in the order they were added.
    static constexpr int Default = 0;       // tween/TweenSystem, render/CameraSystem, the rest
    // Last in every phase: hears where sources and the listener ended up.
    static constexpr int Audio = 200;       // audio/AudioSystem
  };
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
  void NotifyComponentDestroyed(const Component& c);

 private:
  void AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> s);
  void FixedSteps();
  void OpenLogFile();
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
  std::unique_ptr<DataFolderLock> _lock;
  std::string _dataFolderHolder;
  std::shared_ptr<LogFile> _logFile;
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
