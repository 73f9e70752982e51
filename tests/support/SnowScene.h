#pragma once
// The real "Snow_Scene" for a test, set up one way everywhere: the stored
// checkpoint and revive flag in place before the load (as a player's load
// finds them), trees and the monster's navigation mesh only when asked,
// audio off. `LoadSnowScene(eng, {.checkpoint = 2, .navMesh = true})`.
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/director/GameplayManager.h"
#include "scenes/SnowScene.h"

namespace testsupport {

struct SnowSetup {
  int checkpoint = 0;    // the saved checkpoint the load restores; 0: a fresh game
  bool revive = false;   // the load is the one a revive makes
  bool trees = false;
  bool navMesh = false;  // without it the monster and Wendel stand still
  // Data of the test's own; empty: the shipped assets.
  std::filesystem::path mapDir{}, dialogueDir{}, progressionEventsFile{};
};

inline scenes::SnowSceneOptions SnowOptions(const SnowSetup& setup) {
  scenes::SnowSceneOptions o;
  o.trees = setup.trees;
  o.buildNavMesh = setup.navMesh;
  o.mapDir = setup.mapDir;
  o.dialogueDir = setup.dialogueDir;
  o.progressionEventsFile = setup.progressionEventsFile;
  return o;
}

// Registers the scene on `eng` without loading it (a later load, or the game's
// own, builds it as set up).
inline void RegisterSnowScene(engine::Engine& eng, const SnowSetup& setup = {}) {
  engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
  if (setup.checkpoint > 0) eng.prefs().SetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING, setup.checkpoint);
  if (setup.revive) eng.prefs().SetInt(frostrail::GameplayManager::PREF_REVIVE_OR_NOT, 1);
  scenes::RegisterSnowScene(eng.scenes(), SnowOptions(setup));
}

// Registers and loads it at once; the active scene, or null when it did not start.
inline engine::Scene* LoadSnowScene(engine::Engine& eng, const SnowSetup& setup = {}) {
  RegisterSnowScene(eng, setup);
  return eng.scenes().LoadNow(scenes::kSnowSceneName) ? eng.scenes().activeScene() : nullptr;
}

}  // namespace testsupport
