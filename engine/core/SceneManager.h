#pragma once
// Scenes by name. A load replaces the active scene at the start of the next
// frame (never in the middle of one, so a routine may ask for it); objects
// marked to persist live in a scene of their own that is never unloaded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

class AsyncLoad {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool failed() const { return _failed; }
  const std::string& sceneName() const { return _name; }

 private:
  friend class SceneManager;
  std::string _name;
  float _progress = 0;
  bool _done = false;
  bool _failed = false;
  int _stage = 0;
  std::size_t _nextStep = 0;
};

class SceneManager {
 public:
  // A builder assembles a scene; returning false means the data was bad and the
  // scene must not start half-built.
  using Builder = std::function<bool(Scene&)>;
  // A builder in steps, each run alone and false when the data was bad: an
  // async load runs one step a frame, so the running scene goes on drawing
  // (a loading screen's dots keep moving) while the next is assembled.
  using BuildStep = std::function<bool()>;
  using StepsBuilder = std::function<std::vector<BuildStep>(Scene&)>;
  // After a build, every component's declared references are checked and a
  // scene with one left empty does not start. A test that builds a piece in
  // isolation, with its neighbours left out on purpose, says so.
  enum class References { Checked, Unchecked };

  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(const std::string& name, Builder builder, References check = References::Checked);
  void RegisterInSteps(const std::string& name, StepsBuilder builder, References check = References::Checked);
  bool Has(const std::string& name) const { return _builders.count(name) != 0; }

  // Switches at the start of the next frame.
  void LoadScene(const std::string& name);
  // Builds over the next frames, a step a frame, then switches; progress
  // rises with the steps to 0.9, then 1 at the switch.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
  // Loads at once; only outside a frame (start-up, tests). False if the build failed.
  bool LoadNow(const std::string& name);

  Scene* activeScene() const { return _active.get(); }
  Scene& persistentScene() const { return *_persistent; }
  // Called by the engine at the start of each frame.
  void ApplyPending();
  void UnloadAll();

 private:
  // A new scene in its build with its steps, or null when there is no such scene.
  std::unique_ptr<Scene> BeginBuild(const std::string& name, std::vector<BuildStep>& steps);
  // False (and the scene torn down without any handler) when a step failed.
  bool RunStep(std::unique_ptr<Scene>& scene, const BuildStep& step);
  // After the last step: false (the scene torn down) when a checked scene left a reference empty.
  bool CheckReferences(std::unique_ptr<Scene>& scene, References check);
  References CheckOf(const std::string& name) const;
  std::unique_ptr<Scene> Build(const std::string& name);
  void SwitchTo(std::unique_ptr<Scene> next);

  Engine& _engine;
  struct Registered {
    StepsBuilder steps;
    References check;
  };
  std::map<std::string, Registered> _builders;
  std::unique_ptr<Scene> _persistent;
  std::unique_ptr<Scene> _active;
  std::string _pendingName;
  bool _pending = false;
  std::shared_ptr<AsyncLoad> _async;
  std::unique_ptr<Scene> _asyncBuilt;
  std::vector<BuildStep> _asyncSteps;
  References _asyncCheck = References::Checked;
};

}  // namespace engine
