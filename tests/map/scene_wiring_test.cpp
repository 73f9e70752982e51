// The two real scenes leave none of their components' declared references
// empty, and a scene that does is refused at load, naming class and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneReferences.h"
#include "game/director/GameplayManager.h"
#include "game/player/PlayerMoveController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "scenes/MenuScene.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::SceneManager;

std::string Listed(const std::vector<engine::MissingSceneReference>& missing) {
  std::string out;
  for (const auto& m : missing) out += "\n  " + m.Describe();
  return out;
}

// Builds a real scene without the check, so a gap is listed here rather than refused.
std::vector<engine::MissingSceneReference> MissingIn(const SceneManager::Builder& build) {
  testsupport::TestEngine eng;
  eng.scenes().Register("Real", build, SceneManager::References::Unchecked);
  EXPECT_TRUE(eng.scenes().LoadNow("Real"));
  engine::Scene* scene = eng.scenes().activeScene();
  return scene ? engine::FindMissingSceneReferences(*scene) : std::vector<engine::MissingSceneReference>{};
}

TEST(SceneWiring, TheRealScenesLeaveNoDeclaredReferenceEmpty) {
  engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
  auto snow = MissingIn([](engine::Scene& s) { return scenes::BuildSnowScene(s); });
  EXPECT_TRUE(snow.empty()) << "Snow_Scene:" << Listed(snow);
  auto menu = MissingIn([](engine::Scene& s) { return scenes::BuildMainMenuScene(s); });
  EXPECT_TRUE(menu.empty()) << "MainMenu:" << Listed(menu);
}

TEST(SceneWiring, ASnowSceneMissingAReferenceDoesNotStartAndSaysWhich) {
  engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
  std::vector<std::string> errors;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view m) {
    if (l == engine::LogLevel::Error) errors.emplace_back(m);
  });
  testsupport::TestEngine eng;
  scenes::SnowSceneOptions light;
  light.buildNavMesh = false;
  light.trees = false;
  // As if the director's player had been renamed, and an optional ring left out.
  eng.scenes().Register(scenes::kSnowSceneName, [light](engine::Scene& s) {
    if (!scenes::BuildSnowScene(s, light)) return false;
    s.FindObjectOfType<frostrail::GameplayManager>(true)->_playerMoveController.Reset();
    for (auto* marker : s.FindObjectsOfType<frostrail::NextTargetPosUpdater>(true)) marker->_externalRedCircle.Reset();
    return true;
  });
  EXPECT_FALSE(eng.scenes().LoadNow(scenes::kSnowSceneName));
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(eng.scenes().activeScene(), nullptr);
  auto logged = [&](const std::string& text) {
    for (const auto& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged("GameplayManager._playerMoveController (on \"GameplayManager\") is not set"));
  EXPECT_TRUE(logged("scene 'Snow_Scene' did not start: 1 scene reference is missing"));
  EXPECT_FALSE(logged("_externalRedCircle"));
}

}  // namespace
