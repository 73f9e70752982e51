#pragma once
// A small test map for the player: flat ground, a step, a wall, a lever-like
// interactable in front of the spawn point, the director and the ads stand-in.
// Input comes from overrides on the engine's input state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/director/GameplayManager.h"
#include "game/common/GameLog.h"
#include "scenes/snow/PlayerRig.h"
#include "game/common/SimpleInteractable.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "tests/support/TestEngine.h"

namespace playertest {

// Holds buttons through the input state's own source path, so a press made
// between frames is seen as going down in the next frame.
class HeldButtons : public engine::InputSource {
 public:
  std::vector<std::string> held;
  std::vector<std::string> once;
  void Poll(engine::InputState& state) override {
    for (auto& b : held) state.HoldButton(b);
    for (auto& b : once) state.HoldButton(b);
    once.clear();
  }
};

// A lever: counts its uses, can be made unusable with or without a message,
// and records hover effects.
class TestLever : public frostrail::SimpleInteractable {
 public:
  int uses = 0, hoverStarts = 0, hoverEnds = 0;
  bool usable = true, specialMsg = false, hoverEffects = false;
  void InteractWithObject() override { ++uses; }
  std::string GetHelpingDescription() override { return "Pull the lever"; }
  bool CanBeInteractedWith() override { return usable; }
  bool HasSpecialMsgWhenCannotInteract() override { return specialMsg; }
  std::string GetSpecialMsgWhenNotInteractable() override { return "The lever is stuck"; }
  bool HasSpecialEffectsOnHovering() override { return hoverEffects; }
  void OnHoveringOverObjectStarted() override { ++hoverStarts; }
  void OnHoveringOverObjectEnded() override { ++hoverEnds; }
};

inline engine::GameObject* Box(engine::Scene& s, const std::string& name, engine::Vec3 center, engine::Vec3 size,
                               int layer = 0) {
  auto* go = s.CreateObject(name);
  go->SetLayer(layer);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>(size);
  return go;
}

struct MapOptions {
  engine::Vec3 spawn{0, 0, 0};
  bool lever = true;
  bool step = false;
  bool wall = false;
  std::function<void(engine::Scene&)> extra = nullptr;
};

class PlayerWorld {
 public:
  explicit PlayerWorld(MapOptions map = {}) {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("PlayerTest", [this, map](engine::Scene& s) {
      director = s.CreateObject("GameplayManager")->AddComponent<frostrail::GameplayManager>();
      ads = s.CreateObject("Ads")->AddComponent<frostrail::UnityLevelPlayAdsManager>();
      Box(s, "Ground", {0, -0.5f, 50}, {40, 1, 200});
      if (map.step) Box(s, "Step", {0, 0.1f, 7}, {4, 0.2f, 10});
      if (map.wall) Box(s, "Wall", {0, 1.5f, 3}, {4, 3, 0.5f});
      if (map.lever) {
        leverObj = Box(s, "Lever", map.spawn + engine::Vec3(0, frostrail::kPlayerEyeHeight, 1.0f),
                       {0.3f, 0.3f, 0.3f}, frostrail::SimpleInteractable::kInteractableLayer);
        leverObj->SetTag(frostrail::SimpleInteractable::kInteractableTag);
        lever = leverObj->AddComponent<TestLever>();
      }
      if (map.extra) map.extra(s);
      rig = frostrail::BuildPlayerRig(s, map.spawn);
      return true;
    }, engine::SceneManager::References::Unchecked);
    EXPECT_TRUE(eng.scenes().LoadNow("PlayerTest"));
    input().AddSource(&buttons);
  }
  ~PlayerWorld() {
    input().RemoveSource(&buttons);
    frostrail::GameLog::SetSink(nullptr);
    frostrail::UnityLevelPlayAdsManager::instance.Reset();
  }

  engine::InputState& input() { return eng.GetOrAddSystem<engine::InputState>(); }
  void Axis(const char* name, float v) { input().SetAxisOverride(name, v); }
  void Button(const char* name, bool held) {
    std::erase(buttons.held, name);
    if (held) buttons.held.push_back(name);
  }
  // Holds a button for one frame.
  void Tap(const char* name) {
    buttons.once.push_back(name);
    eng.RunFrames(1);
  }
  void Run(double seconds) { eng.RunSeconds(seconds); }
  bool Shown(engine::GameObject* go) const { return go && go->activeInHierarchy(); }
  // How often a named sound of the game played (a world that installed them).
  int Played(std::string_view sound) const {
    auto* audio = engine::AudioSystem::Get();
    return audio ? audio->playCount(sound) : 0;
  }
  bool Logged(const std::string& text) const {
    for (auto& l : logs) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TestEngine eng;
  HeldButtons buttons;
  frostrail::PlayerRig rig;
  frostrail::GameplayManager* director = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  engine::GameObject* leverObj = nullptr;
  TestLever* lever = nullptr;
  std::vector<std::string> logs;
};

}  // namespace playertest
