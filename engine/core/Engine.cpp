/*
 * Builds the engine, runs its frame loop and writes the state dump. Frame turns the clock reading
 * into clamped and scaled deltas, then takes scenes, scheduler and systems through their phases,
 * with FixedSteps spending game time in equal slices. _systems owns the systems, while
 * _systemOrder and _systemIndex hold raw pointers into it and must be emptied before it. Several
 * steps work on a snapshot or a flag read once, so a handler can change the engine's state in the
 * middle of a frame.
 */
#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

Engine::Engine(EngineOptions options) : _options(std::move(options)), _rng(_options.seed) {
  // Engines nest, and the destructor makes the previous one current again, so they must be
  // destroyed in reverse order of creation.
  _previous = g_current;
  g_current = this;
  if (_options.realClock) {
    _clock = std::make_unique<RealClock>();
  } else {
    auto m = std::make_unique<ManualClock>();
    _manual = m.get();
    _clock = std::move(m);
  }
  _startClock = _lastClock = _clock->Now();
  std::filesystem::path dir = _options.dataDir.empty() ? DefaultDataFolder() : _options.dataDir;
  _files = std::make_unique<DataFolder>(dir);
  // Decides whether preferences get a file. It is false when the folder cannot be read or another
  // process holds it, and the store is then given an empty path.
  bool ours = _files->readable();
  if (ours && _options.lockDataFolder && _files->usable()) {
    _lock = DataFolderLock::Acquire(_files->root(), &_dataFolderHolder);
    if (_lock) {
      OpenLogFile();
      // Done only under the lock, because otherwise a matching temporary file could belong to
      // another process that is still writing it.
      RemoveInterruptedWrites(_files->root());
    } else if (!_dataFolderHolder.empty()) {
      Log::Error("the data folder ", _files->root().string(), " is in use by ", _dataFolderHolder);
      ours = false;
    } else {
      // A folder that cannot be locked (some network mounts) is still played on.
      OpenLogFile();
      Log::Warning("the data folder ", _files->root().string(),
                   " could not be locked; two games on it would overwrite each other");
    }
  }
  std::filesystem::path prefsFile;
  if (_options.persistPrefs && ours) prefsFile = _files->root() / "prefs.json";
  _prefs = std::make_unique<PreferenceStore>(prefsFile, _options.fsyncPrefs);
  _prefs->SetReadOnly(!_files->usable());
  _prefs->Load();
  _scheduler = std::make_unique<Scheduler>(*this);
  _scenes = std::make_unique<SceneManager>(*this);
}

void Engine::OpenLogFile() {
  if (_options.logFileName.empty()) return;
  std::string why;
  _logFile = LogFile::Open(*_files, _options.logFileName, LogFile::kDefaultLimit, &why);
  if (!_logFile) {
    Log::Warning("the log is not kept in ", (_files->root() / _options.logFileName).string(), ": ", why);
    return;
  }
  Log::SetFile(_logFile);
}

Engine::~Engine() {
  // Scenes unload while the scheduler, preferences and systems still exist, and the save follows,
  // so preferences changed during unloading are written too.
  _scenes->UnloadAll();
  _scheduler->Clear();
  _prefs->Save();
  _scenes.reset();
  // Emptied first, so GetSystem finds nothing, rather than a dangling pointer, while the systems
  // are being destroyed.
  _systemIndex.clear();
  _systemOrder.clear();
  // Systems go last-added first: later systems may lean on earlier ones.
  while (!_systems.empty()) _systems.pop_back();
  // A later engine may have set its own file, so the log is detached only if it still goes to this
  // one.
  if (_logFile && Log::file() == _logFile) Log::SetFile(nullptr);
  g_current = _previous;
}

void Engine::AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  _systems.push_back(std::move(s));
  _systemIndex[type] = raw;
  _systemOrder.push_back(raw);
  // The stable sort keeps equal entries in the order they were added: adding orders 0, 200 and 0
  // puts the third system between the first two.
  std::stable_sort(_systemOrder.begin(), _systemOrder.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

// A copy: a system may be added while the systems of a phase run.
std::vector<EngineSystem*> Engine::SystemsSnapshot() const { return _systemOrder; }

std::vector<Scene*> Engine::runningScenes() const {
  std::vector<Scene*> out{&_scenes->persistentScene()};
  if (Scene* a = _scenes->activeScene()) out.push_back(a);
  return out;
}

void Engine::NotifySceneUnloading(Scene& s) {
  for (EngineSystem* sys : SystemsSnapshot()) sys->OnSceneUnloading(s);
}

void Engine::NotifyComponentDestroyed(const Component& c) {
  // A pauser that goes away cannot give its hold back any more.
  std::erase_if(_time.pauseHolds, [&c](const PauseHold& h) { return h.owner == &c; });
  // Walks the live list without a copy, so a system must not add another one from
  // OnComponentDestroyed.
  for (EngineSystem* sys : _systemOrder) sys->OnComponentDestroyed(c);
}

void Engine::FixedSteps() {
  // The remainder carries over between frames. With a step of 0.02, a delta of 0.05 runs two steps
  // and leaves 0.01 for the next frame.
  _time.fixedAccumulator += _time.deltaTime;
  const double step = _time.fixedDeltaTime;
  // A little slack so 50 steps of 0.02 s fit in 1 s despite rounding.
  while (_time.fixedAccumulator >= step - 1e-9) {
    _time.fixedAccumulator -= step;
    _time.fixedTime += step;
    _time.inFixedStep = true;
    for (Scene* s : runningScenes()) s->RunFixedUpdate();
    for (EngineSystem* sys : SystemsSnapshot()) sys->PhysicsStep(step);
    _time.inFixedStep = false;
  }
}

void Engine::Frame() {
  _inFrame = true;
  const double now = _clock->Now();
  // The first frame has no length, so time spent between construction and the first frame does not
  // reach the game.
  double real = _firstFrame ? 0.0 : now - _lastClock;
  _firstFrame = false;
  _lastClock = now;
  real = std::max(0.0, real);
  _time.realtimeSinceStartup = now - _startClock;
  // _lastClock has already moved on, so suspended time is dropped instead of arriving in one jump
  // on resume. realtimeSinceStartup still counts it.
  if (_suspended) real = 0;
  // Time above the maximum is lost, not caught up later: with a maximum of 0.1, a stall of 2 s
  // gives a delta of 0.1.
  _time.unscaledDeltaTime = std::min(real, _time.maximumDeltaTime);
  _time.deltaTime = _time.unscaledDeltaTime * _time.scaleNow();
  _time.unscaledTime += _time.unscaledDeltaTime;
  _time.time += _time.deltaTime;
  ++_time.frameCount;

  // Read once, so a SetSuspended call made during the frame takes effect from the next one and no
  // frame runs only some of its game phases.
  const bool suspended = _suspended;
  if (!suspended) _scenes->ApplyPending();
  for (EngineSystem* sys : SystemsSnapshot()) sys->BeginFrame();
  if (!suspended) {
    for (Scene* s : runningScenes()) s->RunStarts();
    FixedSteps();
    for (Scene* s : runningScenes()) s->RunUpdate();
    _scheduler->ResumeRoutines();
    _scheduler->RunDueCalls();
    for (EngineSystem* sys : SystemsSnapshot()) sys->TweenStep();
    for (Scene* s : runningScenes()) s->RunLateUpdate();
  }
  // Also runs while suspended, so objects already marked for destruction still go.
  for (Scene* s : runningScenes()) s->FlushDestroyed(_time.time);
  if (_prefs->dirty() && _time.realtimeSinceStartup >= _prefsRetryAt) {
    if (_prefs->Save()) {
      _prefsFailing = false;
    } else {
      // The store logged why; retry each second, not each frame, and say so once.
      if (!_prefsFailing) Log::Error("preferences could not be saved; retrying every second");
      _prefsFailing = true;
      _prefsRetryAt = _time.realtimeSinceStartup + 1.0;
    }
  }
  for (EngineSystem* sys : SystemsSnapshot()) sys->Render();
  for (EngineSystem* sys : SystemsSnapshot()) sys->EndFrame();
  _inFrame = false;
}

void Engine::RunFrames(int n, double dt) {
  // A Quit lets the current frame finish and stops the loop before the next. With the real clock
  // dt is unused and the frames run back to back.
  for (int i = 0; i < n && !_quit; ++i) {
    if (_manual) _manual->Advance(dt);
    Frame();
  }
}

void Engine::RunSeconds(double seconds, double dt) {
  // Whole frames, counted up front so float sums don't add or drop one.
  int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
  // Rounds up: 0.5 s at 0.2 s a frame is 2.5, so 3 frames run. A quotient of 60.0000001 still
  // gives 60.
  RunFrames(frames, dt);
}

void Engine::SetApplicationPaused(bool paused) {
  for (Scene* s : runningScenes()) s->RunApplicationPause(paused);
}

void Engine::SetApplicationFocus(bool focused) {
  for (Scene* s : runningScenes()) s->RunApplicationFocus(focused);
}

nlohmann::json Engine::Dump() const {
  nlohmann::json out;
  out["time"] = _time.time;
  out["realtime"] = _time.realtimeSinceStartup;
  out["frame"] = _time.frameCount;
  out["timeScale"] = _time.scaleNow();
  nlohmann::json holds = nlohmann::json::array();
  for (const PauseHold& h : _time.pauseHolds) holds.push_back(h.name);
  out["pauseHolds"] = std::move(holds);
  out["scene"] = _scenes->activeScene() ? _scenes->activeScene()->name() : "";
  nlohmann::json objects = nlohmann::json::array();
  for (Scene* s : runningScenes()) {
    for (auto& go : s->objects()) {
      if (go->destroyRequested()) continue;
      nlohmann::json o;
      o["path"] = go->path();
      o["scene"] = s->name();
      o["active"] = go->activeInHierarchy();
      o["activeSelf"] = go->activeSelf();
      o["tag"] = go->tag();
      o["layer"] = go->layer();
      Vec3 p = go->transform().position();
      o["position"] = {p.x, p.y, p.z};
      const Vec3 r = go->transform().eulerAngles();
      o["rotation"] = {r.x, r.y, r.z};  // world, degrees
      nlohmann::json comps = nlohmann::json::array();
      for (auto& c : go->components()) {
        nlohmann::json cj;
        cj["type"] = c->TypeName();
        cj["enabled"] = c->enabled();
        nlohmann::json state = nlohmann::json::object();
        c->DumpState(state);
        // The key is left out when a component exposes nothing, so readers of the dump must allow
        // for its absence.
        if (!state.empty()) cj["state"] = std::move(state);
        comps.push_back(std::move(cj));
      }
      o["components"] = std::move(comps);
      objects.push_back(std::move(o));
    }
  }
  out["objects"] = std::move(objects);
  nlohmann::json prefs;
  _prefs->ToJson(prefs);
  out["prefs"] = std::move(prefs);
  nlohmann::json systems = nlohmann::json::object();
  for (EngineSystem* sys : SystemsSnapshot()) sys->DumpState(systems);
  if (!systems.empty()) out["systems"] = std::move(systems);
  return out;
}

}  // namespace engine
