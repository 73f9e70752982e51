// Junction levers: their turn, arrows and switch choice, the registry by zone
// name, and the lock and re-arm after a train has passed.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/content/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Material.h"
#include "engine/input/Input.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/content/InputNames.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/RailSwitchLevers.h"
#include "TrainTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {

using frostrail::AfterTrainSwitchControl;
using frostrail::RailShifterController;
using frostrail::RailSwitchersManager;

// Builds a small junction and checks how a lever, the sensor before the fork and a passing train
// act on each other. A finished lever turn replaces the sensor's switch, and that switch decides
// the branch the train takes. Crossing the sensor raises an event that reaches the after-train
// control, which locks the lever of its own zone, arms that of the next and swaps two marker
// objects. Levers are found by zone name through the registry. Each test calls Load() first, as
// the fixture's scene pointers are null until then, and a further Load() builds the scene anew.
const engine::Vec4 kGreen{0, 1, 0, 1};
const engine::Vec4 kWhite{1, 1, 1, 1};

// A straight route into a junction at z = 100 with a branch to each side, a
// sensor 20 m before it, a lever for it and a second lever elsewhere, off the
// track, with the player standing before it.
class Junction : public ::testing::Test {
 protected:
  // What a test needs to read of one lever. The scene objects are plain pointers, valid while
  // their scene is loaded. The two materials are created afresh for each Lever and shared with the
  // controller, so a colour change on one lever cannot show on the other.
  struct Lever {
    RailShifterController* lever = nullptr;
    engine::GameObject *model = nullptr, *right = nullptr, *left = nullptr, *sign = nullptr;
    std::shared_ptr<engine::Material> rightMat = engine::Material::Create(kWhite), leftMat = engine::Material::Create(kWhite);
  };

  Junction() {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // The text arrives as a view, so it is copied into a string that can be read after the call.
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
  }
  // The sink is global and captures this fixture, so it has to go before the members do. Members
  // die in reverse order: logs goes before eng, and a message logged while the engine shuts down
  // would otherwise be written to a destroyed vector.
  ~Junction() override { frostrail::GameLog::SetSink(nullptr); }

  // Points are given in world space, so routes that should join must repeat the same coordinates,
  // as Main's end and both branches' starts do at z = 100.
  engine::RouteSpline* Route(engine::Scene& s, const std::string& name, std::vector<engine::Vec3> pts) {
    auto* r = s.CreateObject(name)->AddComponent<engine::RouteSpline>();
    r->SetPoints(std::move(pts), engine::RouteSpline::Space::World);
    return r;
  }
  engine::RailSwitch* Switch(engine::Scene& s, const std::string& name, engine::RouteSpline* from,
                             engine::RouteSpline* to) {
    auto* sw = s.CreateObject(name)->AddComponent<engine::RailSwitch>();
    sw->from = from;
    sw->to = to;
    return sw;
  }
  // Makes a lever with its handle, arrows, sign and sound, but without a sensor or rail switches.
  // The caller adds those where the lever should steer a track. The returned Lever shares its
  // materials with the controller, so tests see the colours that the controller sets.
  Lever MakeLever(engine::Scene& s, const std::string& name) {
    Lever l;
    auto* go = s.CreateObject(name);
    go->SetLayer(RailShifterController::kInteractableLayer);
    l.model = s.CreateObject("Handle", &go->transform());
    l.right = s.CreateObject("RightArrow", &go->transform());
    l.left = s.CreateObject("LeftArrow", &go->transform());
    l.sign = s.CreateObject("CantBeChangedSign", &go->transform());
    l.sign->SetActive(false);
    l.lever = go->AddComponent<RailShifterController>();
    l.lever->_targetRotationTransform = l.model;
    l.lever->_rightArrowObj = l.right;
    l.lever->_leftArrowObj = l.left;
    l.lever->_cantBeChangeUICanvasObj = l.sign;
    l.lever->_rightArrowSprite = l.rightMat;
    l.lever->_leftArrowSprite = l.leftMat;
    auto* sfx = go->AddComponent<engine::AudioSource>();
    sfx->clip = frostrail::SoundBank::Get("LeverClunk");
    l.lever->_onSwitcherSFXPlayer = sfx;
    return l;
  }

  // Registers the scene again and loads it, so a test may call this several times with other
  // arguments. Both arguments are copied into the builder. Entries in names belong to levers A and
  // B in that order; a list of another length, or with a repeat, is passed on unchanged to
  // exercise the registry.
  void Load(bool startRight = true, std::vector<std::string> names = {"A4", "B5"}) {
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("JunctionTest", [this, startRight, names](engine::Scene& s) {
      main = Route(s, "Main", {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
      rightRoute = Route(s, "Right", {{0, 0, 100}, {0, 0, 120}, {30, 0, 200}});
      leftRoute = Route(s, "Left", {{0, 0, 100}, {0, 0, 120}, {-30, 0, 200}});
      // Main runs on to the right even without a switch, so a run that ends on the left is the one
      // that shows the switch at work.
      main->next = rightRoute;
      toRight = Switch(s, "Main to Right", main, rightRoute);
      toLeft = Switch(s, "Main to Left", main, leftRoute);
      auto* sensorObj = s.CreateObject("A4 switch");
      sensor = sensorObj->AddComponent<engine::SwitchSensor>();
      sensor->route = main;
      // Main is 100 m long, so the choice is made 20 m before the fork.
      sensor->distance = 80;
      sensor->eventName = "A4 switch";
      // Added whichever way the lever starts. With startRight false the lever must therefore
      // replace this entry by toLeft, not merely leave the list as it found it.
      sensor->AddSwitch(toRight);
      sensor->onTrainPassed.AddPersistentListener([this](const std::string& e) { events.push_back(e); });

      a = MakeLever(s, "Lever_A4");
      a.lever->_startWithRightDirection = startRight;
      a.lever->_targetSwitchTrigger = sensor;
      a.lever->_rightRailroadSwitchScript = toRight;
      a.lever->_leftRailroadSwitchScript = toLeft;
      // Gets no sensor and no rail switches: turning it moves the handle but leaves the junction
      // as it is.
      b = MakeLever(s, "Lever_B5");
      // Within the player's reach, on the ray's tag, as the map's levers are.
      b.lever->transform().SetPosition(kLeverB);
      b.lever->gameObject().AddComponent<engine::BoxCollider>(engine::Vec3(0.4f, 0.4f, 0.4f));
      b.lever->gameObject().SetTag(frostrail::SimpleInteractable::kInteractableTag);
      traintest::Box(s, "Ground", {kLeverB.x, -0.5f, 0}, {10, 1, 10});
      // The player stands 1 m before the lever, at z = 0 against z = 1, and the lever hangs at eye
      // height, so a level view along +z meets its collider.
      rig = frostrail::BuildPlayerRig(s, {kLeverB.x, 0, kLeverB.z - 1.0f});

      registry = s.CreateObject("RailSwitchersManager")->AddComponent<RailSwitchersManager>();
      // Levers and names are paired by position: the first name belongs to lever A, the second to
      // lever B.
      registry->_railShiftersControllersList = {a.lever, b.lever};
      registry->_shiftersZonesNames = names;

      after = sensorObj->AddComponent<AfterTrainSwitchControl>();
      // The zone whose lever locks when the train passes; the zone after it is the one whose lever
      // is armed.
      after->_endZoneName = "A4";
      after->_nextTargetEndZoneName = "B5";
      hideOnPass = s.CreateObject("HouseBlocker");
      showOnPass = s.CreateObject("NextMarker");
      showOnPass->SetActive(false);
      after->_toDeactivateOnSwitch = {hideOnPass};
      after->_toActivateOnSwitch = {showOnPass};
      sensor->onTrainPassed.AddPersistentListener([this](const std::string& e) { after->OnSwitchEventDetected(e); });

      auto* trainObj = s.CreateObject("Train");
      train = trainObj->AddComponent<engine::Locomotive>();
      train->routes.emplace_back(main);
      train->SetCustomStart(0, 10);
      return true;
    }, engine::SceneManager::References::Unchecked);
    ASSERT_TRUE(eng.scenes().LoadNow("JunctionTest"));
    // Tests read arrows, colours and switches right after Load(), so the components get one frame
    // to set them up.
    eng.RunFrames(1);
  }

  // Keeps the order and the count, so comparing with a list of one also proves that a turn
  // replaced the old switch and did not add a second.
  std::vector<engine::RailSwitch*> SensorSwitches() const {
    std::vector<engine::RailSwitch*> out;
    for (auto& s : sensor->switches) out.push_back(s.get());
    return out;
  }
  // Wants both signs of a lock: the notice is shown and the object has left the interaction layer.
  // This is not the opposite of Armed(): a lever with just one of the two changed is neither, so a
  // half-done lock or release fails whichever check is made.
  bool Locked(const Lever& l) const {
    return l.sign->activeSelf() && l.lever->gameObject().layer() != RailShifterController::kInteractableLayer;
  }
  // Sign hidden and back on the layer the interaction ray sees.
  bool Armed(const Lever& l) const {
    return !l.sign->activeSelf() && l.lever->gameObject().layer() == RailShifterController::kInteractableLayer;
  }
  // What the player before lever B is offered.
  bool PromptButton() const { return rig.hud.refs->InteractButton()->activeInHierarchy(); }
  std::string Prompt() const { return rig.hud.refs->HelpingDescription()->text; }
  // Holds the button for one frame and releases it for another. The override lasts until it is
  // changed, so without the release a second tap would not be a new press.
  void TapInteract() {
    auto& input = eng.GetOrAddSystem<engine::InputState>();
    input.SetButtonOverride(frostrail::input_names::kInteract, true);
    eng.RunFrames(1);
    input.SetButtonOverride(frostrail::input_names::kInteract, false);
    eng.RunFrames(1);
  }

  // The ground box and the player's position are worked out from this point, so moving it moves
  // them too. At x = -20 it is well clear of Main, which runs along x = 0.
  static constexpr engine::Vec3 kLeverB{-20, frostrail::kPlayerEyeHeight, 1.0f};

  testsupport::TestEngine eng;
  std::vector<std::string> logs, events;
  engine::RouteSpline *main = nullptr, *rightRoute = nullptr, *leftRoute = nullptr;
  engine::RailSwitch *toRight = nullptr, *toLeft = nullptr;
  engine::SwitchSensor* sensor = nullptr;
  Lever a, b;
  RailSwitchersManager* registry = nullptr;
  AfterTrainSwitchControl* after = nullptr;
  engine::GameObject *hideOnPass = nullptr, *showOnPass = nullptr;
  engine::Locomotive* train = nullptr;
  frostrail::PlayerRig rig;
};

TEST_F(Junction, ALeverStartsOnItsDirectionWithItsArrowGreen) {
  for (bool right : {true, false}) {
    Load(right);
    const Lever& l = a;
    EXPECT_EQ(l.lever->CurrentlyInRightDirection(), right);
    EXPECT_EQ(l.right->activeSelf(), right);
    EXPECT_EQ(l.left->activeSelf(), !right);
    EXPECT_EQ(l.rightMat->color, right ? kGreen : kWhite);
    EXPECT_EQ(l.leftMat->color, right ? kWhite : kGreen);
    EXPECT_EQ(SensorSwitches(), (std::vector<engine::RailSwitch*>{right ? toRight : toLeft}));
    const engine::Quat pose = engine::QuatFromEuler(right ? l.lever->_localRotInRightDir : l.lever->_localRotInLeftDir);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(l.model->transform().localRotation(), pose)), 0.9999f);
    EXPECT_EQ(l.lever->GetHelpingDescription(), "Switch Lever");
    EXPECT_TRUE(l.lever->CanBeInteractedWith());
    EXPECT_FALSE(l.lever->HasSpecialMsgWhenCannotInteract());
  }
}

TEST_F(Junction, ATurnTakesOneAndAHalfSecondsAndOnlyThenChangesTheSwitch) {
  Load();
  a.lever->InteractWithObject();
  // No frame has run yet, so the call itself must mark the lever as busy; a second use in the same
  // frame is refused too.
  EXPECT_FALSE(a.lever->CanBeInteractedWith()) << "refused at once";
  eng.RunFrames(1);
  EXPECT_TRUE(a.lever->_onSwitcherSFXPlayer->isPlaying());
  EXPECT_FALSE(a.right->activeSelf());
  EXPECT_FALSE(a.left->activeSelf());
  // One frame and 1.3 s are short of the 1.5 s turn. The direction and the sensor's switch must
  // still be the old ones, so a train crossing now would get the old branch.
  eng.RunSeconds(1.3);
  EXPECT_TRUE(a.lever->LeverIsMoving());
  EXPECT_TRUE(a.lever->CurrentlyInRightDirection());
  EXPECT_EQ(SensorSwitches(), (std::vector<engine::RailSwitch*>{toRight}));
  // Brings the total to 1.55 s and a frame, just past the end of the turn.
  eng.RunSeconds(0.25);
  EXPECT_FALSE(a.lever->LeverIsMoving());
  EXPECT_TRUE(a.lever->CanBeInteractedWith());
  EXPECT_FALSE(a.lever->CurrentlyInRightDirection());
  EXPECT_TRUE(a.left->activeSelf());
  EXPECT_FALSE(a.right->activeSelf());
  EXPECT_EQ(a.leftMat->color, kGreen);
  EXPECT_EQ(a.rightMat->color, kWhite);
  EXPECT_EQ(SensorSwitches(), (std::vector<engine::RailSwitch*>{toLeft}));
  const engine::Quat want = engine::QuatFromEuler(a.lever->_localRotInLeftDir);
  EXPECT_GT(std::abs(glm::dot(a.model->transform().localRotation(), want)), 0.9999f);

  // And back.
  a.lever->InteractWithObject();
  eng.RunSeconds(1.6);
  EXPECT_TRUE(a.lever->CurrentlyInRightDirection());
  EXPECT_EQ(SensorSwitches(), (std::vector<engine::RailSwitch*>{toRight}));
}

TEST_F(Junction, ThePassingTrainTakesTheChosenBranchAndLocksTheLever) {
  Load();
  a.lever->InteractWithObject();
  eng.RunSeconds(1.6);
  ASSERT_FALSE(a.lever->CurrentlyInRightDirection());
  // Without this lock lever B would be armed from the start, and finding it armed after the train
  // has passed would prove nothing.
  b.lever->OnTrainDetectedBySwitcher();  // the next lever waits locked
  ASSERT_TRUE(Locked(b));
  eng.RunFrames(2);
  EXPECT_FALSE(PromptButton()) << "the ray does not see a locked lever";
  TapInteract();
  EXPECT_FALSE(b.lever->LeverIsMoving());
  train->enginesOn = true;
  train->accelerationInput = 1;
  eng.RunSeconds(40);
  // One entry means that the sensor fired once for the whole train run.
  EXPECT_EQ(events, (std::vector<std::string>{"A4 switch"}));
  ASSERT_NE(train->currentRoute(), nullptr);
  EXPECT_EQ(train->currentRoute(), leftRoute);
  // Both branches keep to x = 0 for their first 20 m and then part towards x = 30 and x = -30, so
  // this position lies beyond the shared stretch.
  EXPECT_LT(train->transform().position().x, -5) << "went left";
  EXPECT_TRUE(Locked(a)) << "the passed lever locks";
  EXPECT_TRUE(Armed(b)) << "the next one is armed";
  // And the player can use it again.
  EXPECT_TRUE(PromptButton());
  EXPECT_EQ(Prompt(), "Switch Lever");
  TapInteract();
  EXPECT_TRUE(b.lever->LeverIsMoving());
  EXPECT_FALSE(hideOnPass->activeSelf());
  EXPECT_TRUE(showOnPass->activeSelf());
  // Locked, it still turns when the story tells it to.
  a.lever->InteractWithObject();
  // The lock works through the layer and the sign, which stop the player's ray. A direct call goes
  // past both, takes the usual turning time and leaves the lock in place.
  eng.RunSeconds(1.6);
  EXPECT_TRUE(a.lever->CurrentlyInRightDirection());
  EXPECT_TRUE(Locked(a));
  // Re-armed by a later pass elsewhere.
  a.lever->ReactivateSwitcherInteractibility();
  EXPECT_TRUE(Armed(a));
}

TEST_F(Junction, WithTheLeverLeftAloneTheTrainGoesRight) {
  Load();
  train->enginesOn = true;
  train->accelerationInput = 1;
  eng.RunSeconds(40);
  EXPECT_EQ(train->currentRoute(), rightRoute);
  EXPECT_GT(train->transform().position().x, 5);
}

TEST_F(Junction, UnregisteredZonesOnlySwapTheObjects) {
  Load();
  after->_endZoneName = "Nowhere";
  after->_nextTargetEndZoneName = "";
  // The event's text plays no part here: the zones come from the two fields, and the objects are
  // swapped even if neither zone has a lever.
  after->OnSwitchEventDetected("whatever");
  EXPECT_FALSE(hideOnPass->activeSelf());
  EXPECT_TRUE(showOnPass->activeSelf());
  EXPECT_FALSE(Locked(a));
  EXPECT_FALSE(Locked(b));
  EXPECT_EQ(registry->GetRailShifterController("Nowhere"), nullptr);
  EXPECT_EQ(registry->GetRailShifterController("A4"), a.lever);
  EXPECT_EQ(registry->GetRailShifterController("B5"), b.lever);
  EXPECT_EQ(RailSwitchersManager::instance.get(), registry);
  // Unknown and empty zone names count as normal, so looking them up writes nothing to the log.
  EXPECT_TRUE(logs.empty());
}

TEST_F(Junction, BadRegistryListsAreReportedAndNeverReadOutOfRange) {
  // More names than levers: the extra name has no lever.
  Load(true, {"A4", "B5", "C1"});
  EXPECT_EQ(registry->GetRailShifterController("C1"), nullptr);
  EXPECT_EQ(registry->GetRailShifterController("B5"), b.lever);
  // Fatal, as the next line reads the first entry. The count comes after two lookups, so the
  // mismatch is reported once and a failed lookup adds no message.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("2 levers but 3 zone names"), std::string::npos) << logs[0];
  // Fewer names: the lever without one is left out.
  logs.clear();
  Load(true, {"A4"});
  EXPECT_EQ(registry->GetRailShifterController("A4"), a.lever);
  EXPECT_EQ(registry->GetRailShifterController("B5"), nullptr);
  EXPECT_EQ(logs.size(), 1u);
  // A repeated name keeps its first lever.
  logs.clear();
  // The second A4 stood for lever B, which is now registered under no name.
  Load(true, {"A4", "A4"});
  EXPECT_EQ(registry->GetRailShifterController("A4"), a.lever);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("named twice"), std::string::npos);
}

}  // namespace
