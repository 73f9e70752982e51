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
  _asyncBuilt.reset();
  if (_active) {
    _engine.NotifySceneUnloading(*_active);
    _active.reset();
  }
  if (_persistent) {
    _engine.NotifySceneUnloading(*_persistent);
    _persistent->DestroyAll();
  }
}

void SceneManager::Register(const std::string& name, Builder builder, References check) {
  _builders[name] = {std::move(builder), check};
}

void SceneManager::LoadScene(const std::string& name) {
  _pendingName = name;
  _pending = true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  _async = std::make_shared<AsyncLoad>();
  _async->_name = name;
  _asyncBuilt.reset();
  return _async;
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
  auto it = _builders.find(name);
  if (it == _builders.end()) {
    Log::Error("no scene named '", name, "'");
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(_engine, name);
  scene->BeginBuild();
  bool ok = false;
  try {
    ok = it->second.build(*scene);
  } catch (const std::exception& e) {
    Log::Error("scene '", name, "' failed to build: ", e.what());
  }
  if (!ok) {
    Log::Error("scene '", name, "' did not start: its data is incomplete");
    scene->_building = false;  // tear down without running any handler
    return nullptr;
  }
  if (it->second.check == References::Checked) {
    const auto missing = FindMissingSceneReferences(*scene);
    if (!missing.empty()) {
      for (const MissingSceneReference& m : missing) Log::Error("scene '", name, "': ", m.Describe(), " is not set");
      Log::Error("scene '", name, "' did not start: ", missing.size(), " scene reference",
                 missing.size() == 1 ? " is" : "s are", " missing");
      scene->_building = false;
      return nullptr;
    }
  }
  return scene;
}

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
    return true;
  }
  auto scene = Build(name);
  if (!scene) return false;
  SwitchTo(std::move(scene));
  return true;
}

void SceneManager::ApplyPending() {
  if (_pending) {
    _pending = false;
    auto scene = Build(_pendingName);
    if (scene) SwitchTo(std::move(scene));
  }
  if (_async) {
    auto op = _async;
    if (op->_stage == 0) {
      _asyncBuilt = Build(op->_name);
      if (!_asyncBuilt) {
        op->_failed = true;
        op->_done = true;
        _async.reset();
        return;
      }
      op->_progress = 0.9f;
      op->_stage = 1;
    } else {
      SwitchTo(std::move(_asyncBuilt));
      op->_progress = 1.0f;
      op->_done = true;
      _async.reset();
    }
  }
}

}  // namespace engine
