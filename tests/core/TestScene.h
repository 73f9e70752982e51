#pragma once
// Small helpers shared by the core tests: a scene built from a lambda and a
// journal of handler calls. The engine fixture is tests/support/TestEngine.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestEngine.h"

namespace coretest {

// Loads a scene built by `build` into `eng` at once.
inline engine::Scene& LoadScene(engine::Engine& eng, std::function<void(engine::Scene&)> build,
                                const std::string& name = "Test") {
  eng.scenes().Register(name, [build](engine::Scene& s) {
    build(s);
    return true;
  });
  EXPECT_TRUE(eng.scenes().LoadNow(name));
  return *eng.scenes().activeScene();
}

// Records handler calls as "<name>.<handler>" strings.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  std::size_t Count(const std::string& s) const {
    std::size_t n = 0;
    for (auto& l : lines) n += l == s;
    return n;
  }
  long IndexOf(const std::string& s) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == s) return static_cast<long>(i);
    }
    return -1;
  }
};

class Recorder : public engine::Component {
 public:
  explicit Recorder(Journal* j) : _j(j) {}
  void Awake() override { _j->Add(name() + ".Awake"); }
  void OnEnable() override { _j->Add(name() + ".OnEnable"); }
  void Start() override { _j->Add(name() + ".Start"); }
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override {
    ++updates;
    if (logUpdates) _j->Add(name() + ".Update");
  }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { _j->Add(name() + ".OnDisable"); }
  void OnDestroy() override { _j->Add(name() + ".OnDestroy"); }
  int fixedUpdates = 0, updates = 0, lateUpdates = 0;
  bool logUpdates = false;

 private:
  Journal* _j;
};

// A component whose handlers are set by the test.
class Hooks : public engine::Component {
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

// A scene built by `build`, loaded and run for one frame.
struct StartedScene {
  testsupport::TestEngine eng;
  engine::Scene* scene = nullptr;
  explicit StartedScene(std::function<void(engine::Scene&)> build) {
    scene = &LoadScene(eng, std::move(build));
    eng.RunFrames(1);
  }
};

}  // namespace coretest
