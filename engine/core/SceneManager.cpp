/*
 * Keeps named builders and turns one into the running scene, either in one go or a step per frame.
 * Both routes share BeginBuild, RunStep and CheckReferences, and a failed build ends with a null
 * scene pointer, so the scene already running stays in place. LoadScene and LoadSceneAsync only
 * record a request; ApplyPending carries it out and SwitchTo installs the result. Steps may refer
 * to the scene they assemble, so they must not be run once it is gone.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/SceneReferences.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : _engine(engine), _persistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  _asyncSteps.clear();
  _asyncBuilt.reset();
  if (_active) {
    _engine.NotifySceneUnloading(*_active);
    _active.reset();
  }
  // The persistent scene is emptied but not reset, so persistentScene() still has an object to
  // return afterwards.
  if (_persistent) {
    _engine.NotifySceneUnloading(*_persistent);
    _persistent->DestroyAll();
  }
}

void SceneManager::Register(const std::string& name, Builder builder, References check) {
  RegisterInSteps(
      name,
      [builder = std::move(builder)](Scene& scene) {
        // The whole builder becomes a single step. It is copied into the step rather than moved,
        // so the same name can be loaded again.
        return std::vector<BuildStep>{[&scene, builder] { return builder(scene); }};
      },
      check);
}

void SceneManager::RegisterInSteps(const std::string& name, StepsBuilder builder, References check) {
  _builders[name] = {std::move(builder), check};
}

void SceneManager::LoadScene(const std::string& name) {
  _pendingName = name;
  _pending = true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  _async = std::make_shared<AsyncLoad>();
  _async->_name = name;
  _asyncSteps.clear();  // they build the scene dropped here
  _asyncBuilt.reset();
  return _async;
}

std::unique_ptr<Scene> SceneManager::BeginBuild(const std::string& name, std::vector<BuildStep>& steps) {
  auto it = _builders.find(name);
  if (it == _builders.end()) {
    Log::Error("no scene named '", name, "'");
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(_engine, name);
  scene->BeginBuild();
  try {
    steps = it->second.steps(*scene);
  } catch (const std::exception& e) {
    Log::Error("scene '", name, "' failed to build: ", e.what());
    // A throw while listing the steps becomes one failing step, so RunStep does the teardown and a
    // null return means only an unknown name.
    steps.clear();
    steps.push_back([] { return false; });
  }
  return scene;
}

bool SceneManager::RunStep(std::unique_ptr<Scene>& scene, const BuildStep& step) {
  bool ok = false;
  try {
    ok = step();
  } catch (const std::exception& e) {
    Log::Error("scene '", scene->name(), "' failed to build: ", e.what());
  }
  if (ok) return true;
  Log::Error("scene '", scene->name(), "' did not start: its data is incomplete");
  scene->_building = false;  // tear down without running any handler
  scene.reset();
  return false;
}

bool SceneManager::CheckReferences(std::unique_ptr<Scene>& scene, References check) {
  if (check == References::Unchecked) return true;
  const auto missing = FindMissingSceneReferences(*scene);
  if (missing.empty()) return true;
  // This refers to a string the scene owns, so all logging must come before the reset below.
  const std::string& name = scene->name();
  for (const MissingSceneReference& m : missing) Log::Error("scene '", name, "': ", m.Describe(), " is not set");
  Log::Error("scene '", name, "' did not start: ", missing.size(), " scene reference",
             missing.size() == 1 ? " is" : "s are", " missing");
  scene->_building = false;
  scene.reset();
  return false;
}

SceneManager::References SceneManager::CheckOf(const std::string& name) const {
  auto it = _builders.find(name);
  return it == _builders.end() ? References::Checked : it->second.check;
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
  std::vector<BuildStep> steps;
  auto scene = BeginBuild(name, steps);
  for (const BuildStep& step : steps) {
    if (!scene || !RunStep(scene, step)) return nullptr;
  }
  if (!scene || !CheckReferences(scene, CheckOf(name))) return nullptr;
  return scene;
}

// next must not be null. The old scene is destroyed first, and _active is set before EndBuild, so
// creation handlers that ask for the active scene get the new one.
void SceneManager::SwitchTo(std::unique_ptr<Scene> next) {
  if (_active) {
    _engine.NotifySceneUnloading(*_active);
    _active.reset();
  }
  _active = std::move(next);
  _active->EndBuild();
}

bool SceneManager::LoadNow(const std::string& name) {
  if (_engine.inFrame()) {
    Log::Error("LoadNow('", name, "') inside a frame; loading at the next frame instead");
    LoadScene(name);
    // True here means queued, not built; a later build failure shows up only in the log.
    return true;
  }
  auto scene = Build(name);
  if (!scene) return false;
  SwitchTo(std::move(scene));
  return true;
}

void SceneManager::ApplyPending() {
  if (_pending) {
    // Cleared before the build, so a LoadScene call from a creation handler stays queued for the
    // next ApplyPending.
    _pending = false;
    auto scene = Build(_pendingName);
    if (scene) SwitchTo(std::move(scene));
  }
  if (_async) {
    auto op = _async;
    if (op->_stage == 0) {
      if (!_asyncBuilt) {
        _asyncSteps.clear();
        _asyncBuilt = BeginBuild(op->_name, _asyncSteps);
        _asyncCheck = CheckOf(op->_name);
        op->_nextStep = 0;
      }
      bool ok = _asyncBuilt != nullptr;
      if (ok && op->_nextStep < _asyncSteps.size()) ok = RunStep(_asyncBuilt, _asyncSteps[op->_nextStep++]);
      // Runs in the same call as the last step, or at once when the builder gave no steps.
      if (ok && op->_nextStep >= _asyncSteps.size()) ok = CheckReferences(_asyncBuilt, _asyncCheck);
      if (!ok) {
        _asyncSteps.clear();
        op->_failed = true;
        op->_done = true;
        _async.reset();
        return;
      }
      const std::size_t steps = _asyncSteps.size();
      // With four steps progress reads 0.225, 0.45, 0.675 and 0.9, and a fifth call switches.
      // Without steps it goes straight to 0.9, which avoids dividing by zero.
      op->_progress = steps ? 0.9f * static_cast<float>(op->_nextStep) / static_cast<float>(steps) : 0.9f;
      if (op->_nextStep >= steps) {
        _asyncSteps.clear();
        op->_stage = 1;
      }
    } else {
      SwitchTo(std::move(_asyncBuilt));
      op->_progress = 1.0f;
      op->_done = true;
      _async.reset();
    }
  }
}

}  // namespace engine
