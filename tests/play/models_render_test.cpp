// The models of "Snow_Scene" as a player sees them: the three people told
// apart by their colours and build, the key shed and the train on the
// bridge, the cab's controls standing out and moving, the monster on its legs
// in both its looks. With FROSTRAIL_KEEP_SHOTS=dir each picture is kept
// there. The views are set up
// directly (a camera of the test's own placed before each object), as these
// are pictures of the models, not of a story step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/CabControls.h"
#include "scenes/SnowScene.h"
#include "tests/play/Silhouette.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using playtest::Rgb;
using playtest::Silhouette;

class ModelsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    window = playtest::OpenSnowSceneWindow(eng, kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    scene = eng.scenes().activeScene();
    // A silhouette is what the figure itself adds: its shadow and the falling
    // snow would change the pixels around it too.
    if (auto* sun = scene->FindObjectOfType<SunLight>()) sun->shadows = false;
    if (GameObject* snow = scene->Find("Snowfall")) snow->SetActive(false);
    eng.RunFrames(3);
    // The test's own eye, drawn after the player's camera and over it.
    GameObject* eye = scene->CreateObject("TestEye");
    camera = eye->AddComponent<Camera>();
    camera->depth = 100;
    camera->fieldOfView = 60;
  }

  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  PixelImage Capture() {
    window->RequestCapture();
    eng.RunFrames(1);
    EXPECT_TRUE(window->capturedFrame().has_value());
    return window->capturedFrame().value_or(PixelImage{});
  }

  // The eye `distance` metres in front of `target` (along its forward), at `height`, looking at its `lookHeight`.
  void Face(GameObject* target, float distance, float height, float lookHeight) {
    const Vec3 at = target->transform().position();
    const Vec3 fwd = target->transform().forward();
    camera->transform().SetPosition(at + Vec3(fwd.x, 0, fwd.z) * distance + Vec3(0, height, 0));
    camera->transform().LookAt(at + Vec3(0, lookHeight, 0));
  }

  // The pixels `part` adds to the view.
  Silhouette Added(GameObject* part, const std::string& keepAs) {
    part->SetActive(false);
    const PixelImage without = Capture();
    part->SetActive(true);
    const PixelImage with = Capture();
    playtest::KeepShot(keepAs, with);
    last = with;
    return playtest::Difference(without, with);
  }

  static constexpr int kWidth = 1280, kHeight = 720;
  testsupport::TestEngine eng;
  WindowSystem* window = nullptr;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  PixelImage last;
};

bool Green(const Rgb& c) { return c.g > c.r + 15 && c.g > c.b + 5; }
bool Navy(const Rgb& c) { return c.b > c.r + 40 && c.b > c.g + 25; }
bool Mustard(const Rgb& c) { return c.r > 110 && c.g > 80 && c.r >= c.g && c.g > c.b + 40; }

TEST_F(ModelsRender, TheThreePeopleAreToldApartByColourAndBuild) {
  struct Person {
    const char* name;
    bool (*own)(const Rgb&);
  } people[] = {{"Wendel", Green}, {"Orrin", Navy}, {"Tobiah", Mustard}};
  std::vector<Silhouette> seen;
  for (const Person& p : people) {
    SCOPED_TRACE(p.name);
    GameObject* person = scene->Find(p.name);
    ASSERT_NE(person, nullptr);
    GameObject* figure = person->transform().Find("Figure") ? &person->transform().Find("Figure")->gameObject() : nullptr;
    ASSERT_NE(figure, nullptr) << "the model is placed";
    Face(person, 3.6f, 1.1f, 0.95f);
    Silhouette s = Added(figure, std::string("person_") + p.name);
    ASSERT_GT(s.pixels, 4000) << "drawn";
    // In the middle of the view, where the eye looks.
    EXPECT_NEAR((s.x0 + s.x1) * 0.5f, kWidth * 0.5f, kWidth * 0.08f);
    EXPECT_NEAR((s.y0 + s.y1) * 0.5f, kHeight * 0.5f, kHeight * 0.12f);
    for (const Person& q : people) {
      const float share = s.share(q.own, last);
      if (q.own == p.own) {
        EXPECT_GT(share, 0.3f) << "mostly in " << p.name << "'s own colour";
      } else {
        EXPECT_LT(share, 0.08f) << "hardly any of " << q.name << "'s colour";
      }
    }
    seen.push_back(s);
  }
  // Orrin is the broad one, Tobiah the tall thin one.
  const float orrin = seen[1].width() / seen[1].height(), tobiah = seen[2].width() / seen[2].height(),
              wendel = seen[0].width() / seen[0].height();
  EXPECT_GT(orrin, wendel * 1.15f);
  EXPECT_GT(wendel, tobiah * 1.0f);
  EXPECT_GT(seen[2].height(), seen[1].height() * 1.05f);
}

bool DoorRed(const Rgb& c) { return c.r > 90 && c.r > c.g * 2 && c.r > c.b * 2; }
bool Stone(const Rgb& c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 20 && c.r > 60 && c.r < 190; }

TEST_F(ModelsRender, TheKeyShedAndTheBridgeAreDrawnWhereTheStoryTakesThePlayer) {
  // The key shed from the path to it: the shed in the middle, its red door framed.
  GameObject* shed = scene->Find("Buildings/KeyShed");
  ASSERT_NE(shed, nullptr);
  const Vec3 at = shed->transform().position();
  camera->transform().SetPosition(at + Vec3(-7, 1.6f, -12));
  camera->transform().LookAt(at + Vec3(0, 1.6f, 0));
  Silhouette s = Added(shed, "key_shed");
  EXPECT_GT(s.pixels, 20000);
  EXPECT_NEAR((s.x0 + s.x1) * 0.5f, kWidth * 0.5f, kWidth * 0.1f);
  EXPECT_GT(s.share(DoorRed, last), 0.02f) << "its door";

  // The train on the bridge: deck and pillars over the ravine, the train on the deck.
  GameObject* train = scene->Find(scenes::names::kSteamTrain);
  auto* loco = train->GetComponent<Locomotive>();
  auto* span = scene->Find(std::string(scenes::names::kRailsRoot) + "/B6-INV")->GetComponent<RouteSpline>();
  ASSERT_TRUE(loco && span);
  loco->routes = {Ref<RouteSpline>(span)};
  loco->PlaceAt(0, span->length() * 0.5f);
  eng.RunFrames(2);
  const Vec3 on = train->transform().position();
  camera->transform().SetPosition(on + Vec3(22, 4, -30));
  camera->transform().LookAt(on);
  GameObject* bridge = scene->Find(scenes::SnowMapData()->bridge.name);
  ASSERT_NE(bridge, nullptr);
  Silhouette deck = Added(bridge, "bridge_without_train");
  EXPECT_GT(deck.pixels, 40000);
  EXPECT_GT(deck.share(Stone, last), 0.05f) << "the pillars";
  Silhouette ride = Added(train, "bridge");
  EXPECT_GT(ride.pixels, 8000) << "the train seen on the deck";
  const Vec3 under = camera->WorldToViewportPoint(on);
  EXPECT_NEAR((ride.y0 + ride.y1) * 0.5f, (1.0f - under.y) * kHeight, kHeight * 0.15f);
}

bool Dark(const Rgb& c) { return c.r + c.g + c.b < 150; }
bool BodyBlue(const Rgb& c) { return c.b > c.r + 30 && c.b > c.g + 15 && c.b < 200; }
bool BodyRed(const Rgb& c) { return c.r > c.g + 50 && c.r > c.b + 40; }

TEST_F(ModelsRender, TheMonsterStandsOnItsJointedLegsInEitherLook) {
  auto* monster = frostrail::MonsterTrainAIController::instance.get();
  ASSERT_NE(monster, nullptr);
  GameObject* root = &monster->gameObject();
  monster->ControlMonsterTrainState(frostrail::MonsterTrainAIController::MonsterTrainState::IDLE, true);
  monster->ControlMonsterTrainVisibility(true);
  root->transform().SetEulerAngles({0, 0, 0});
  eng.RunFrames(2);
  const Vec3 at = root->transform().position();
  // Three quarters from the front, the whole of it in view.
  camera->transform().SetPosition(at + Vec3(17, 6, 17));
  camera->transform().LookAt(at + Vec3(0, 3, 0));
  // The standard model in the blue the options give it, then in red, then the red model.
  struct Look {
    bool red, onlyRed;
    const char* variant;
    bool (*hide)(const Rgb&);
    bool (*other)(const Rgb&);
    const char* keepAs;
  } looks[] = {{false, false, "SpiderTrainStandard", BodyBlue, BodyRed, "monster_standard"},
               {false, true, "SpiderTrainStandard", BodyRed, BodyBlue, "monster_standard_red"},
               {true, false, "SpiderTrainRed", BodyRed, BodyBlue, "monster_red"}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.keepAs);
    frostrail::RemoteGameplayFlags::ApplyRemoteFlags(look.red, false, look.onlyRed, true);
    monster->SetUpAIMonsterModel(look.red);
    monster->ControlMonsterTrainVisibility(true);
    eng.RunFrames(1);
    GameObject* variant = root->transform().Find(look.variant) ? &root->transform().Find(look.variant)->gameObject() : nullptr;
    ASSERT_NE(variant, nullptr);
    ASSERT_TRUE(variant->activeInHierarchy());
    Silhouette s = Added(variant, look.keepAs);
    ASSERT_GT(s.pixels, 20000) << "drawn";
    EXPECT_GT(s.share(look.hide, last), 0.15f) << "its hide";
    EXPECT_LT(s.share(look.other, last), 0.03f) << "not the other look's";
    EXPECT_GT(s.share(Dark, last), 0.15f) << "dark iron legs";
    // The legs reach the ground round the body: the silhouette goes down to
    // where the ground is under the monster and spreads wider than the body.
    const Vec3 ground = camera->WorldToViewportPoint(at);
    const float groundY = (1.0f - ground.y) * kHeight;
    EXPECT_GT(s.y1, groundY - 10) << "feet on the ground";
    const Vec3 nose = camera->WorldToViewportPoint(at + Vec3(0, 4, 8)), tail = camera->WorldToViewportPoint(at + Vec3(0, 4, -7.5f));
    EXPECT_GT(s.width(), std::abs(nose.x - tail.x) * kWidth * 1.2f) << "legs spread out beside the body";
  }
}

bool Lit(const Rgb& c, bool green) {
  return green ? c.g > 190 && c.r < 140 && c.b < 150 : c.r > 190 && c.g < 110 && c.b < 100;
}

TEST_F(ModelsRender, TheCabsControlsStandOutAndMove) {
  GameObject* train = scene->Find(scenes::names::kSteamTrain);
  ASSERT_NE(train, nullptr);
  Transform& t = train->transform();
  Transform* spot = t.Find("CabSpot");
  ASSERT_NE(spot, nullptr);
  // The driver's eye, on the cab's floor at the cab spot, looking at the three controls.
  const Vec3 eyeLocal = spot->localPosition() + Vec3(0, 1.6f, 0);
  const char* controls[] = {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever"};
  Vec3 middle(0);
  for (const char* c : controls) middle += t.Find(c)->position() / 3.0f;
  camera->transform().SetPosition(t.TransformPoint(eyeLocal));
  camera->transform().LookAt(middle);
  // Hides what a control shows, and brings back what was shown.
  std::vector<GameObject*> hiddenParts;
  auto hideModels = [&](GameObject* control, bool hidden) {
    if (!hidden) {
      for (GameObject* p : hiddenParts) p->SetActive(true);
      hiddenParts.clear();
      return;
    }
    for (Transform* c : control->transform().children()) {
      if (!c->gameObject().activeSelf()) continue;
      c->gameObject().SetActive(false);
      hiddenParts.push_back(&c->gameObject());
    }
  };
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    GameObject* control = &t.Find(name)->gameObject();
    hideModels(control, true);
    const PixelImage without = Capture();
    hideModels(control, false);
    const PixelImage with = Capture();
    playtest::KeepShot("cab_controls", with);
    Silhouette s = playtest::Difference(without, with);
    ASSERT_GT(s.pixels, 600) << "drawn";
    const Vec3 at = camera->WorldToViewportPoint(control->transform().position());
    const float x = at.x * kWidth, y = (1.0f - at.y) * kHeight;
    EXPECT_TRUE(x > s.x0 - 30 && x < s.x1 + 30 && y > s.y0 - 30 && y < s.y1 + 30) << "where the control is";
    // It stands out from what is behind it.
    EXPECT_GT(playtest::ColourDistance(s.mean(with), s.mean(without)), 60);
  }

  // The engines switch shows red while they are off, green once they run.
  GameObject* engines = &t.Find("EnginesSwitch")->gameObject();
  hideModels(engines, true);
  const PixelImage noSwitch = Capture();
  hideModels(engines, false);
  auto lamps = [&](bool green) {
    const PixelImage img = Capture();
    Silhouette s = playtest::Difference(noSwitch, img);
    return static_cast<int>(s.share([green](const Rgb& c) { return Lit(c, green); }, img) * s.pixels);
  };
  EXPECT_GT(lamps(false), 15) << "the red lamp";
  EXPECT_EQ(lamps(true), 0);
  auto* switchComponent = engines->GetComponent<frostrail::TrainEnginesController>();
  ASSERT_NE(switchComponent, nullptr);
  switchComponent->InteractWithObject();
  eng.RunFrames(2);
  EXPECT_GT(lamps(true), 15) << "the green lamp";
  EXPECT_EQ(lamps(false), 0);

  // The lever, pushed, swings forward: its picture moves.
  const PixelImage atZero = Capture();
  auto* lever = t.Find("AccelerationLever")->gameObject().GetComponent<frostrail::TrainAccelerationLever>();
  ASSERT_NE(lever, nullptr);
  lever->InteractWithObject();
  eng.RunSeconds(1.0);
  ASSERT_TRUE(lever->AccelerationLeverIsOnOne());
  const PixelImage atOne = Capture();
  playtest::KeepShot("cab_lever_pushed", atOne);
  EXPECT_GT(playtest::Difference(atZero, atOne).pixels, 150) << "the handle is seen in its new place";
}

}  // namespace
