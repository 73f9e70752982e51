#pragma once
// The real "Snow_Scene" with its navigation mesh for the guide's scenarios:
// a stored subtitle language, the remote flags applied with the tutorials off
// (or not), an ads stand-in, and helpers that follow the talk canvas and
// place the scripted player as the story needs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/SpeechBlock.h"
#include "game/player/InteractController.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "sdk/ads/LevelPlay.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

namespace guideplay {

using namespace engine;

// A subtitle as the player saw it: its text and when it came and went.
struct Shown {
  std::string text;
  double from = 0, to = 0;
  bool skipShown = false;
};

class GuidePlayWorld : public ::testing::Test {
 protected:
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  // Loads the scene as a new game in `language` (the remote flags with tutorials
  // off, or, with `flagsArrive` false, no flags at all: the tutorial is on).
  void StartNewGame(int language, bool flagsArrive = true) {
    Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, language);
    if (flagsArrive) {
      frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, false);
    } else {
      frostrail::RemoteGameplayFlags::ResetToDefaults();
    }
    if (!registered) {
      testsupport::RegisterSnowScene(eng, {.navMesh = true});
      registered = true;
    }
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    scene = eng.scenes().activeScene();
    // The scene's own ads manager, with the test-mode stand-in under it.
    ads = frostrail::UnityLevelPlayAdsManager::instance.get();
    ASSERT_NE(ads, nullptr);
    // No ad fills: the test decides through the manager when a video is ready and what it answers.
    auto& sdk = *sdk::ads::LevelPlay::Get();
    sdk.script.interstitialFill = false;
    sdk.script.rewardedFill = false;
    gm = frostrail::GameplayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    wendel = gm->_firstStoryNPCController.get();
    ASSERT_NE(wendel, nullptr);
    player = scene->Find(scenes::names::kPlayer);
    ASSERT_NE(player, nullptr);
    input = &eng.GetOrAddSystem<InputState>();
    ui = eng.GetSystem<UISystem>();
    shown.clear();
  }

  std::string Subtitle() const {
    auto* t = gm->_talkingUITextSpot.get();
    if (!t || !t->gameObject().activeInHierarchy()) return "";
    return t->text;
  }
  bool SkipShown() const { return gm->_skipCutsceneBtn && gm->_skipCutsceneBtn->activeInHierarchy(); }

  // One frame, keeping the record of subtitles.
  void Step(double dt = 1.0 / 30.0) {
    eng.RunFrames(1, dt);
    const std::string now = Subtitle();
    const double t = eng.time().time;
    if (!shown.empty() && shown.back().to < 0) {
      if (shown.back().text == now) {
        shown.back().skipShown = shown.back().skipShown || SkipShown();
        return;
      }
      shown.back().to = t;
    }
    if (!now.empty()) shown.push_back({now, t, -1, SkipShown()});
  }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds, double dt = 1.0 / 30.0) {
    // Bounded by steps too: game time stands still while a full-screen ad is up.
    const double end = eng.time().time + maxSeconds;
    for (int steps = static_cast<int>(maxSeconds / dt) + 2; eng.time().time < end && steps > 0; --steps) {
      if (done()) return true;
      Step(dt);
    }
    return done();
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  // Feet on the ground (or the floor below `fromHeight`) at (x, z), looking toward `lookAt`.
  void PlaceOnGround(float x, float z, Vec3 lookAt, float fromHeight = 200) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, fromHeight, z}, {0, -1, 0}, &hit, 400,
                                 LayerBit(scenes::layers::kTerrain) | LayerBit(scenes::layers::kDefault) |
                                     LayerBit(scenes::layers::kSteamTrain),
                                 QueryTriggers::Ignore));
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    if (auto* rb = frostrail::PlayerMoveController::instance->PlayerRigidBody()) rb->SetVelocity({0, 0, 0});
    const Vec3 d = lookAt - player->transform().position();
    player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
    Step();
  }
  // Beside Wendel, `metres` away on the side toward `from`.
  void StandNearWendel(float metres) {
    const Vec3 w = wendel->transform().position();
    Vec3 d = player->transform().position() - w;
    d.y = 0;
    d = glm::length(d) > 0.1f ? glm::normalize(d) : Vec3(1, 0, 0);
    const Vec3 at = w + d * metres;
    PlaceOnGround(at.x, at.z, w, w.y + 2.0f);  // under any roof he stands under
  }
  void PressInteract() {
    input->SetButtonOverride(frostrail::input_names::kInteract, true);
    Step();
    Step();
    input->SetButtonOverride(frostrail::input_names::kInteract, false);
    Step();
  }

  // Opens the key shed's door and picks the house key up, as a player does.
  void FetchTheKey() {
    GameObject* shedDoor = scene->Find("Buildings/KeyShed/KeyShedDoor");
    ASSERT_NE(shedDoor, nullptr);
    const Vec3 doorAt = shedDoor->transform().position() + Vec3(0.8f, 0, 0);
    PlaceOnGround(doorAt.x, doorAt.z - 1.1f, doorAt + Vec3(0, 1.2f, 0));
    PressInteract();
    Run(2.0);
    const Vec3 keyAt = wendel->_houseKeyObj->transform().position();
    PlaceOnGround(keyAt.x, keyAt.z - 1.6f, keyAt, keyAt.y + 1.0f);  // under the shed's roof
    Run(0.5);
    // The player looks down at the key, and uses it.
    auto* ray = frostrail::InteractController::instance.get();
    for (int tries = 0; tries < 8 && ray->currentTarget() != wendel->_houseKeyObj.get(); ++tries) {
      frostrail::PlayerMoveController::instance->ForcePlayerOrientationTowardsATarget(keyAt, true, 0.1f);
      Run(0.6);
    }
    ASSERT_EQ(ray->currentTarget(), wendel->_houseKeyObj.get()) << "the player does not face the key";
    PressInteract();
    Run(0.5);
  }

  const frostrail::SpeechBlock& Block(const frostrail::SpeechBlockPtr& b) {
    EXPECT_NE(b, nullptr);
    return *b;
  }

  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  bool registered = false;
  Scene* scene = nullptr;
  frostrail::GameplayManager* gm = nullptr;
  frostrail::FirstStoryNPCController* wendel = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  GameObject* player = nullptr;
  InputState* input = nullptr;
  UISystem* ui = nullptr;
  std::vector<Shown> shown;
};

}  // namespace guideplay
