#pragma once
// The player's side of a scenario in the real "Snow_Scene": the one fixture
// the scenarios in tests/play play through. A RouteWalker's hands only (the
// menu's buttons, the move and look axes, the use button, the HUD's and the
// pop-ups' buttons, the cab's controls and the gun) and eyes for what the
// screen shows: the line on the talk canvas, the tutorial's panel, the
// markers, the HUD's buttons.
//
// Before the game starts a test may store what a saved game holds (a
// checkpoint, the train's levels, speeches heard before, the subtitles'
// language); after the start nothing is set by hand, except in a test of one
// piece in isolation, which says so in its first comment (SetDown below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Prefs.h"
#include "engine/physics/Physics.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/story/SpeechBlock.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/train/CabControls.h"
#include "game/train/RailSwitchLevers.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/SteamTrainController.h"
#include "game/tutorial/ForcedTutorial.h"
#include "game/world/DoorDestroyingByMG.h"
#include "scenes/MenuScene.h"
#include "scenes/SnowScene.h"
#include "sdk/analytics/Analytics.h"
#include "tests/play/RouteWalker.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

namespace storywalk {

using namespace engine;
using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::SteamTrainController;
using MonsterState = MonsterTrainAIController::MonsterTrainState;

// What a saved game holds for the train when it is continued.
struct SavedTrain {
  int speed = 1, damage = 1, armor = 1;
  int plates = 0;
  const char* health = "10.00";  // a first play's train, never repaired for good
};

// A subtitle as the player saw it: its text, when it came and went (-1: still
// up), and whether the skip was offered over it.
struct Shown {
  std::string text;
  double from = 0, to = -1;
  bool skipShown = false;
};

// A fatal failure anywhere in a chapter ends the story there: the chapters
// call each other without checking after every step.
class EndsTheStoryOnAFatalFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.type() == ::testing::TestPartResult::kFatalFailure) throw ::testing::AssertionException(result);
  }
};

class StoryWalk : public ::testing::Test {
 protected:
  StoryWalk() = default;
  // A run on `data`, a folder the caller keeps with the preferences saved in
  // it: a later run on it is the player's next start of the game.
  explicit StoryWalk(const std::filesystem::path& data) : eng(testsupport::TestEngine::KeptFolder{data}) {}

  void SetUp() override {
    ::testing::UnitTest::GetInstance()->listeners().Append(_endsTheStory);
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    walker.OnEachFrame([this] { Watch(); });
  }
  void TearDown() override {
    delete ::testing::UnitTest::GetInstance()->listeners().Release(_endsTheStory);
    frostrail::RemoteGameplayFlags::ResetToDefaults();
  }

  // ---- the start ----

  // The scenes as the game builds them; a scenario that goes nowhere near the
  // woods may leave the trees out, one that needs nobody to walk the
  // navigation mesh (set before the first start).
  testsupport::SnowSetup snow{.trees = true, .navMesh = true};
  void Register() {
    if (_registered) return;
    scenes::RegisterMainMenuScene(eng.scenes());
    testsupport::RegisterSnowScene(eng, snow);
    _registered = true;
  }

  // A first run: the menu's launch screen, the language, NEW GAME.
  void StartANewGame() {
    Register();
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
    // The launch screen's app-open ad comes and is closed; then the language.
    ASSERT_TRUE(walker.Until([&] { return Ui().FindButton("Language_0") && Ui().IsShown(Ui().FindButton("Language_0")->gameObject()); }, 20));
    EXPECT_GE(walker.adsClosed(), 1) << "the launch screen's ad";
    ASSERT_TRUE(walker.Tap("Language_0"));
    ASSERT_TRUE(walker.Tap("CloseLanguageButton"));
    ASSERT_TRUE(walker.Tap("NewGameButton"));
    ASSERT_TRUE(walker.Until([&] { return InTheSnow(); }, 30)) << "the snow map never came";
    Bind();
  }
  // A saved game continued from the menu: the checkpoint and the train it holds.
  void ContinueAt(int checkpoint, const SavedTrain& t = {}, bool tutorialFinished = true) {
    Saved(checkpoint, t, tutorialFinished);
    ContinueFromTheMenu();
  }
  // What a game saved at `checkpoint` holds, stored before the game starts.
  void Saved(int checkpoint, const SavedTrain& t = {}, bool tutorialFinished = true) {
    Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, checkpoint);
    Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, t.health);
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, t.speed);
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE, t.damage);
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, t.armor);
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, t.plates);
    Prefs::SetInt("PREF_ShownLangPanelBefore", 1);
    if (tutorialFinished) Prefs::SetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 1);
  }
  // Speeches heard in an earlier game (each offers its skip).
  static void HeardBefore(std::initializer_list<const char*> keys) {
    for (const char* key : keys) Prefs::SetInt(key, 1);
  }
  // The menu's continue, on what is saved.
  void ContinueFromTheMenu() {
    Register();
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
    ASSERT_TRUE(walker.Until([&] { return Ui().FindButton("ContinueButton") && Ui().IsShown(Ui().FindButton("ContinueButton")->gameObject()) &&
                                          Ui().FindButton("ContinueButton")->IsInteractable() && !LoadingShown(); }, 20));
    ASSERT_TRUE(walker.Tap("ContinueButton"));
    // The continue panel: as it is offered, plainly or after a video.
    auto shown = [&](const char* name) { return Ui().FindButton(name) && Ui().IsShown(Ui().FindButton(name)->gameObject()); };
    ASSERT_TRUE(walker.Until([&] { return shown("ContinuePlainButton") || shown("ContinueVideoButton"); }, 5));
    ASSERT_TRUE(walker.Tap(shown("ContinuePlainButton") ? "ContinuePlainButton" : "ContinueVideoButton"));
    ASSERT_TRUE(walker.Until([&] { return InTheSnow(); }, 150)) << "the snow map never came";
    Bind();
    // Past the restore's black canvas.
    walker.Wait(2.5);
  }
  // The snow map loaded on what is saved, as the menu's buttons load it once
  // their loading screen is over (a fresh game with no checkpoint saved), and
  // `settle` seconds of play (a restore's black canvas lasts 2 s).
  void EnterTheSnow(double settle = 2.5) {
    Register();
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    ASSERT_TRUE(InTheSnow());
    Bind();
    walker.Wait(settle);
  }
  // The configuration came with the gameplay flags, the tutorials off (the red monster only).
  static void TutorialsOffByTheConfiguration() { frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, false); }
  // The ad network fills nothing: a scenario decides through the ads manager
  // when a video is ready and what it answers.
  static void NoAdFills() {
    auto& sdk = *sdk::ads::LevelPlay::Get();
    sdk.script.interstitialFill = false;
    sdk.script.rewardedFill = false;
  }
  frostrail::UnityLevelPlayAdsManager* Ads() const { return frostrail::UnityLevelPlayAdsManager::instance.get(); }
  bool InTheSnow() {
    Scene* s = eng.scenes().activeScene();
    return s && s->name() == scenes::kSnowSceneName && GameplayManager::instance && SteamTrainController::instance;
  }
  bool LoadingShown() {
    Scene* s = eng.scenes().activeScene();
    GameObject* l = s ? s->Find("LoadingCanvas/LoadingPanel") : nullptr;
    return l && l->activeInHierarchy();
  }
  void Bind() {
    scene = eng.scenes().activeScene();
    trainObj = scene->Find(scenes::names::kSteamTrain);
    ASSERT_NE(trainObj, nullptr);
    loco = trainObj->GetComponent<Locomotive>();
    wendel = gm()->_firstStoryNPCController.get();
    player = walker.Player();
    shown.clear();
    gm()->_oneTimeProgressionEvent.AddListener([this](int i) { events.push_back(i); });
  }

  // ---- what the player sees ----

  UISystem& Ui() { return eng.GetOrAddSystem<UISystem>(); }
  GameplayManager* gm() const { return GameplayManager::instance.get(); }
  SteamTrainController* train() const { return SteamTrainController::instance.get(); }
  MonsterTrainAIController* monster() const { return MonsterTrainAIController::instance.get(); }
  frostrail::ForcedTutorial* tutorial() const { return gm() ? gm()->_forcedTutorial.get() : nullptr; }
  int Milestone() const { return gm() ? gm()->CurrentGameplayMilestone() : -1; }
  GameObject* Find(const std::string& path) const { return scene->Find(path); }
  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // The subtitle on the talk canvas.
  std::string Subtitle() const {
    auto* t = gm() ? gm()->_talkingUITextSpot.get() : nullptr;
    return t && t->gameObject().activeInHierarchy() ? t->text : "";
  }
  bool Talking() const { return !Subtitle().empty(); }
  // The tutorial's line on its darkened panel.
  std::string Panel() const {
    auto* tuto = tutorial();
    if (!tuto || !tuto->_fakeVignetteUICanvas || !tuto->_fakeVignetteUICanvas->activeInHierarchy()) return "";
    return tuto->_stepDataTextSpot ? tuto->_stepDataTextSpot->text : "";
  }
  // A tutorial line as this player (at the keyboard and mouse) reads it.
  std::string TutorialLine(int i) const {
    return frostrail::ForcedTutorial::UpperCaseFor(tutorial()->_desktopSpeechBlock->GetTutorialLine(i),
                                                   frostrail::SpeechBlock::CurrentLanguage());
  }
  // A speaker's subtitle line as the talk canvas shows it.
  std::string Line(const frostrail::SpeechBlockPtr& block, int i, const char* speaker) const {
    return block->GetSpeakerLine(i, speaker);
  }
  static const frostrail::SpeechBlock& Block(const frostrail::SpeechBlockPtr& b) {
    EXPECT_NE(b, nullptr);
    return *b;
  }
  bool Heard(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }
  // The first subtitle shown from record `from` on that starts with `prefix`, or shown.size().
  std::size_t FindShown(const std::string& prefix, std::size_t from = 0) const {
    for (std::size_t i = from; i < shown.size(); ++i) {
      if (shown[i].text.rfind(prefix, 0) == 0) return i;
    }
    return shown.size();
  }
  bool SkipShown() const { return gm() && gm()->_skipCutsceneBtn && gm()->_skipCutsceneBtn->activeInHierarchy(); }
  // The talk's skip, tapped once it is offered.
  void Skip(double within = 5) {
    ASSERT_TRUE(walker.Until([&] { return SkipShown(); }, within)) << "no skip over \"" << Subtitle() << "\"";
    ASSERT_TRUE(walker.Tap(scenes::names::kSkipButton));
  }
  // The same with the keyboard's skip key.
  void SkipWithTheKey(double within = 5) {
    ASSERT_TRUE(walker.Until([&] { return SkipShown(); }, within)) << "no skip over \"" << Subtitle() << "\"";
    walker.PressKey(routewalk::in::kSkipCutscene);
  }
  // How many calls reached the two analytics services with event `index`, and its stored mark.
  int Sent(int index) const {
    const std::string& name = gm()->AnalyticsEventsNames().at(index);
    int n = 0;
    for (const auto& c : sdk::analytics::AnalyticsService::Get()->record()) n += c.value("name", "") == name;
    return n;
  }
  int StoredMark(int index) const { return Prefs::GetInt(gm()->AnalyticsEventsNames().at(index), -1); }
  int Raised(int event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
  // The objective marker at a named place, shown over the map.
  bool MarkerShown(const std::string& place) const {
    GameObject* canvas = Find("Points/Markers/" + place + "/DistanceCanvas");
    return canvas && canvas->activeInHierarchy();
  }
  std::vector<std::string> MarkersShown() const {
    std::vector<std::string> out;
    GameObject* root = Find("Points/Markers");
    if (!root) return out;
    for (Transform* c : root->transform().children()) {
      if (Transform* canvas = c->Find("DistanceCanvas"); canvas && canvas->gameObject().activeInHierarchy()) {
        out.push_back(c->gameObject().name());
      }
    }
    return out;
  }
  bool HudShows(GameObject* button) const { return button && button->activeInHierarchy(); }
  bool Aboard() const { return train() && train()->PlayerIsInsideTrain(); }
  float TrainSpeed() const { return loco ? loco->speed() : 0.0f; }
  bool OnRoute(const char* route) const { return loco->currentRoute() && loco->currentRoute()->name() == route; }

  // Logs the story's steps as they come (and keeps the subtitles heard).
  void Watch() {
    if (!InTheSnow()) return;
    const int m = Milestone();
    if (m != lastMilestone) {
      if (verbose) std::printf("[%7.1f] milestone %d\n", Time::time(), m);
      lastMilestone = m;
    }
    const std::string s = Subtitle();
    if (s != lastSubtitle) {
      if (!shown.empty() && shown.back().to < 0) shown.back().to = Time::time();
      if (!s.empty()) {
        heard.push_back(s);
        shown.push_back({s, Time::time(), -1, false});
        if (verbose) std::printf("[%7.1f]   %s\n", Time::time(), s.c_str());
      }
      lastSubtitle = s;
    }
    if (!shown.empty() && shown.back().to < 0 && SkipShown()) shown.back().skipShown = true;
    const std::string p = Panel();
    if (p != lastPanel) {
      if (!p.empty() && verbose) std::printf("[%7.1f]   %s\n", Time::time(), p.c_str());
      lastPanel = p;
    }
    for (auto& [what, at] : _moments) {
      if (*at < 0 && what()) *at = Time::time();
    }
    if (monster() && monster()->GetMonsterTrainState() != lastMonsterState) {
      lastMonsterState = monster()->GetMonsterTrainState();
      if (verbose) std::printf("[%7.1f]   (monster %d, train health %.1f)\n", Time::time(), int(lastMonsterState), train()->TrainHealth());
    }
  }

  // The game time `what` first holds from now on, looked at each frame (-1 until then).
  std::shared_ptr<double> WhenFirst(std::function<bool()> what) {
    auto at = std::make_shared<double>(what() ? Time::time() : -1.0);
    _moments.emplace_back(std::move(what), at);
    return at;
  }

  // ---- talks and lessons ----

  // Walks up to someone until the talk begins.
  void TalkTo(GameObject* person, double limit = 120) {
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(walker.WalkTo([person] { return person->transform().position(); }, 1.5f, limit, [&] { return Talking(); }));
    ASSERT_TRUE(walker.Until([&] { return Talking(); }, 5)) << "no talk near " << person->path();
  }
  // Listens until the talk is over and the player is free: the HUD's buttons are back.
  void Listen(double limit = 120) {
    ASSERT_TRUE(walker.Until([&] { return !Talking() && walker.Free(); }, limit)) << "still talking: " << Subtitle();
    EXPECT_TRUE(walker.Until([&] { return HudShows(walker.Hud()->JumpButton()); }, 2)) << "the HUD stays hidden";
  }
  // Reads the tutorial's line i until it goes and the player is free.
  void Read(int i, double within = 30) {
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(i); }, within)) << "line " << i << " never showed; panel: " << Panel();
    ASSERT_TRUE(walker.Until([&] { return Panel() != TutorialLine(i); }, 40)) << "line " << i << " stays";
  }
  void WaitFree(double limit = 40) { ASSERT_TRUE(walker.Until([&] { return walker.Free(); }, limit)); }
  // Walks up to Wendel wherever he waits, until `within` metres of him (his
  // wait starts each talk from a few metres).
  void WalkUpToWendel(float within = 3.0f, double limit = 120) {
    ASSERT_TRUE(walker.WalkTo([&] { return wendel->transform().position(); }, within, limit, [&] { return Talking(); }));
  }
  // A replay's opening, Wendel's speeches heard before and each skipped: his
  // first, his second by the first spot, the key fetched and brought back, up
  // to the train house he opens (milestone 5).
  void SkipThroughTheOpeningToTheOpenTrainHouse() {
    Skip();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 2 && wendel->waitRunning(); }, 40));
    WalkUpToWendel();
    Skip();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 3; }, 20)) << "the skip, past its ad";
    FetchTheKey();
    WalkUpToWendel();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 5; }, 60));
  }
  // Through the train house's open door to Wendel beside the train.
  void WalkToWendelByTheTrain() {
    ASSERT_TRUE(walker.WalkTo(Vec3(-515.0f, 0, 33.0f), 1.0f));
    ASSERT_TRUE(walker.WalkTo(Vec3(-515.0f, 0, 42.0f), 1.0f));
    WalkUpToWendel(2.0f);
  }
  // A step before the key shed's door, up the hill from the start.
  GameObject* WalkUpToTheShedDoor() {
    GameObject* door = Find("Buildings/KeyShed/KeyShedDoor");
    EXPECT_NE(door, nullptr);
    if (!door) return nullptr;
    EXPECT_TRUE(walker.WalkTo(routewalk::CentreOf(*door) + Vec3(0, 0, -1.3f), 0.3f));
    return door;
  }
  // The house key from the shed up the hill, once Wendel's second speech has
  // shown it: the shed's door opened, in through the middle of the doorway,
  // the key picked from the floor and out again.
  void FetchTheKey() {
    GameObject* door = WalkUpToTheShedDoor();
    GameObject* key = Find("Items/HouseKey");
    ASSERT_TRUE(door && key && key->activeInHierarchy());
    const Vec3 doorAt = routewalk::CentreOf(*door);
    ASSERT_TRUE(walker.UseDoor(door));
    walker.Wait(1.0);
    // Through the middle of the doorway, clear of the leaf that swung out.
    ASSERT_TRUE(walker.WalkTo(doorAt + Vec3(0, 0, -0.6f), 0.25f));
    ASSERT_TRUE(walker.WalkTo(doorAt + Vec3(0, 0, 1.0f), 0.3f));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*key) + Vec3(0, 0, -1.2f), 0.2f));
    ASSERT_TRUE(walker.Use(key, "Pick House Key"));
    EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("houseKey1"));
    ASSERT_TRUE(walker.WalkTo(doorAt + Vec3(0, 0, -1.5f), 0.5f));
  }

  // On foot to the monster until it hunts the player (it sees him within 75 m
  // of it); with `runAway` he then turns his back on it and runs, else he
  // waits for it where he stands: either way until it has eaten him and the
  // game-over screen shows.
  void BeEatenByTheMonster(bool runAway, const std::function<void()>& whileRunning = {}) {
    auto hunting = [&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; };
    ASSERT_TRUE(walker.WalkTo([&] { return monster()->transform().position(); }, 20.0f, 300, hunting) || hunting())
        << "the monster never saw the player";
    ASSERT_TRUE(walker.Until(hunting, 8)) << "the patrol watches for the player every 2.5 s";
    EXPECT_TRUE(gm()->PlayerIsHuntedByMonsterTrain());
    if (runAway) {
      const Vec3 from = monster()->transform().position();
      ASSERT_TRUE(walker.LookAt([&] { return walker.Eye() + glm::normalize(Vec3(walker.Feet().x - from.x, 0, walker.Feet().z - from.z)) * 10.0f; }));
      walker.Keys().SetAxisOverride(routewalk::in::kVertical, 1);
    }
    if (whileRunning) whileRunning();
    ASSERT_TRUE(walker.Until([&] { return gm()->PlayerHealth() == 0; }, 150)) << "health " << gm()->PlayerHealth();
    walker.Keys().SetAxisOverride(routewalk::in::kVertical, 0);
    ASSERT_TRUE(walker.Until([&] { return gm()->GameIsOver(); }, 30));
  }
  // Once the game has loaded the snow map again by itself (a revive, a fresh
  // game after "no thanks"): the new scene's objects.
  void WaitForTheNextLoad(double limit = 20) {
    Scene* before = eng.scenes().activeScene();
    ASSERT_TRUE(walker.Until([&] { return eng.scenes().activeScene() != before && InTheSnow(); }, limit)) << "no new scene";
    Bind();
  }

  // ---- a piece in isolation ----

  // Sets the player down on whatever is solid below `at` (under any roof
  // within `above` metres over it), facing `lookAt`: for a test of one piece
  // of the scene in isolation, which says so in its first comment.
  void SetDown(const Vec3& at, const Vec3& lookAt, float above = 200) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0, above, 0), {0, -1, 0}, &hit, above + 200, ~LayerBit(scenes::layers::kPlayer),
                                 QueryTriggers::Ignore)) << "nothing below " << routewalk::Where(at);
    walker.Body()->ReleasePlayerBlocks();
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    if (auto* rb = walker.Body()->PlayerRigidBody()) rb->SetVelocity({0, 0, 0});
    const Vec3 d = lookAt - player->transform().position();
    player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
    walker.Wait(0.5);
  }
  // The HUD shown at once (the opening hides it while Wendel talks), for a
  // piece in isolation.
  void ShowTheHudNow() { walker.Hud()->ReactivateMobileRigUIImmediately(); }

  // ---- the train ----

  // Up the get-in spot on the nearer side (nothing to do when aboard).
  void Board() {
    if (Aboard()) return;
    const Vec3 p = walker.Feet();
    const bool right = glm::distance(p, Part("BeforeJumpRightSide")->transform().position()) <
                       glm::distance(p, Part("BeforeJumpLeftSide")->transform().position());
    const std::string side = right ? "Right" : "Left";
    ASSERT_TRUE(walker.WalkTo([&] { return Part("BeforeJump" + side + "Side")->transform().position(); }, 0.3f, 120));
    ASSERT_TRUE(walker.Use(Part("GetInSpot" + side), "Get Inside The Train"));
    ASSERT_TRUE(walker.Until([&] { return Aboard() && walker.Free(); }, 5));
  }
  // A cab control, from where the player stands or a step behind it; the
  // case by the wall from the cab spot, where the lesson stands the player.
  void UseCab(const char* control, const std::string& prompt) {
    GameObject* c = Part(control);
    if (glm::distance(walker.Eye(), routewalk::CentreOf(*c)) > 1.35f) {
      const bool fromTheSpot = std::string(control) == "UpgradesCase";
      ASSERT_TRUE(walker.WalkTo([&] {
        return fromTheSpot ? Part("CabSpot")->transform().position()
                           : c->transform().position() - trainObj->transform().forward() * 0.85f;
      }, 0.2f, 10));
    }
    ASSERT_TRUE(walker.Use(c, prompt));
  }
  void Drive() {
    if (Brakes()->EmergencyBrakesAreON()) {
      UseCab("EmergencyBrakesLever", "Switch Lever");
      walker.Wait(1.2);
    }
    if (!loco->enginesOn) UseCab("EnginesSwitch", "Turn Engines ON");
    if (!gm()->_trainAccelerationLeverController->AccelerationLeverIsOnOne()) {
      UseCab("AccelerationLever", "Switch Lever");
      ASSERT_TRUE(walker.Until([&] { return gm()->_trainAccelerationLeverController->AccelerationLeverIsOnOne(); }, 3));
    }
  }
  frostrail::TrainEmergencyBrakesLever* Brakes() const {
    return Part("EmergencyBrakesLever")->GetComponent<frostrail::TrainEmergencyBrakesLever>();
  }
  void Brake() {
    UseCab("EmergencyBrakesLever", "Switch Lever");
    ASSERT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 10));
  }
  // Down the steps onto the wagon, and off its side onto the ground, on the
  // side toward `toward` (the right side when not given).
  // `beside` is how far from the track (on the bridge, within its deck).
  void GetOff(const std::optional<Vec3>& toward = std::nullopt, float beside = 4.5f) {
    // Hunted, he stays aboard and fights it off from the gun first (on foot it
    // would eat him), then stops the train it may have started.
    if (monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER && Aboard()) {
      RideUntil([&] { return monster()->GetMonsterTrainState() != MonsterState::HUNTING_PLAYER; }, 240);
      if (OnTheGun()) LeaveTheGun();
      if (TrainSpeed() > 0) Brake();
    }
    Transform& t = trainObj->transform();
    const float side = toward && t.InverseTransformPoint(*toward).x < 0 ? -1.0f : 1.0f;
    if (t.InverseTransformPoint(walker.Feet()).z > -2.0f) {
      ASSERT_TRUE(walker.WalkTo([&] { return t.TransformPoint({0, 3.0f, -1.4f}); }, 0.3f, 10));
      ASSERT_TRUE(walker.WalkTo([&] { return t.TransformPoint({0, 2.4f, -4.5f}); }, 0.4f, 10));
    }
    ASSERT_TRUE(walker.WalkTo([&] { return t.TransformPoint({side * beside, 0, -4.5f}); }, 0.4f, 20,
                              [&] { return !Aboard() && walker.Body()->IsGrounded(); }));
    ASSERT_TRUE(walker.Until([&] { return !Aboard(); }, 3)) << "aboard at " << routewalk::Where(t.InverseTransformPoint(walker.Feet()));
  }
  // Off a rolling train: into the cab's right doorway, facing forward, a step
  // to the right and a jump over the side.
  void JumpOff() {
    ASSERT_TRUE(walker.WalkTo([&] { return Part("JumpTargetRightSide")->transform().position(); }, 0.3f, 10))
        << "to the cab's doorway";
    ASSERT_TRUE(walker.LookAt([&] { return trainObj->transform().TransformPoint({0, 3.0f, 30.0f}); }));
    walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, 1);
    walker.Wait(0.3);
    if (TrainSpeed() > 0) {
      ASSERT_TRUE(walker.Tap(walker.Hud()->JumpButton()->name()));
    }
    walker.Until([&] { return !Aboard(); }, 3);
    walker.Wait(1.0);
    walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, 0);
    ASSERT_FALSE(Aboard());
  }
  void ManTheGun() {
    GameObject* spot = Part("GunPlatformSpot");
    if (glm::distance(walker.Eye(), routewalk::CentreOf(*spot)) > 1.35f) {
      ASSERT_TRUE(walker.WalkTo([&] { return spot->transform().position() + trainObj->transform().forward() * 0.9f; }, 0.2f, 10));
    }
    ASSERT_TRUE(walker.Use(spot, "Get Into MachineGun Platform!"));
    ASSERT_TRUE(walker.Until([&] { return OnTheGun(); }, 2));
  }
  bool OnTheGun() const {
    auto* gun = frostrail::PlayerInMachineGunController::instance.get();
    return gun && gun->PlayerIsInMachineGunPlatform();
  }
  void LeaveTheGun() {
    walker.HoldKey(routewalk::in::kFire1, false);
    ASSERT_TRUE(walker.Tap(walker.Hud()->QuitPlatformButton()->name()));
    ASSERT_TRUE(walker.Until([&] { return !OnTheGun() && walker.Free(); }, 2));
  }
  // Rides on until `there`, standing in the cab; whenever the monster hunts
  // the train the player mans the gun and shoots at it until it gives up,
  // then goes back to the cab (unless `fightBack` is false: he only rides).
  void RideUntil(const std::function<bool()>& there, double limit, bool fightBack = true) {
    const double until = Time::time() + limit;
    bool firing = false;
    while (!there()) {
      ASSERT_LT(Time::time(), until) << "the ride took too long; the train is on " << loco->currentRoute()->name() << " at "
                                     << loco->distance();
      ASSERT_FALSE(gm()->GameIsOver()) << "the train was lost";
      const bool hunted = fightBack && monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER && Aboard();
      if (hunted && !OnTheGun() && walker.Free() && !walker.Hud()->hidingActive()) {
        ManTheGun();
        continue;
      }
      if (OnTheGun() && !hunted && !walker.Hud()->hidingActive()) {
        LeaveTheGun();
        firing = false;
        continue;
      }
      if (OnTheGun()) {
        const bool near = MonsterDistance() < 45;
        if (near != firing) {
          walker.HoldKey(routewalk::in::kFire1, near);
          firing = near;
        }
        walker.AimGunAt(Pivot(), MonsterBody());
        continue;
      }
      walker.Frame();
    }
    walker.HoldKey(routewalk::in::kFire1, false);
  }
  // Rides to `distance` along `route` and stops there with the brakes.
  void RideTo(const char* route, float distance, double limit) {
    // The brakes take 15 km/h a second off; the walk to the lever and its turn take a second more.
    auto stoppingDistance = [&] {
      const float v = loco->speedMetresPerSecond();
      return v * v / (2.0f * loco->brakeDeceleration / 3.6f) + v * 1.5f;
    };
    RideUntil([&] { return OnRoute(route) && loco->distance() + stoppingDistance() >= distance; }, limit);
    if (OnTheGun()) LeaveTheGun();
    Brake();
  }
  // Walks to a rail lever and turns it, once it is free to turn.
  void SetLever(const std::string& zone, bool right) {
    GameObject* lever = Find("Rails/Levers/Lever_" + zone);
    ASSERT_NE(lever, nullptr) << zone;
    auto* shifter = lever->GetComponent<frostrail::RailShifterController>();
    if (shifter->CurrentlyInRightDirection() == right) return;
    ASSERT_TRUE(walker.WalkTo(lever->transform().position(), 1.1f, 120)) << "to the lever " << zone;
    ASSERT_TRUE(walker.Use(lever, "Switch Lever"));
    ASSERT_TRUE(walker.Until([&] { return shifter->CurrentlyInRightDirection() == right; }, 3));
  }

  // One frame of the gun turned toward `target` (true when on it), and the fire held or lifted.
  bool AimGunAt(const Vec3& target) { return walker.AimGunAt(Pivot(), target); }
  bool AimAtTheMonster() { return AimGunAt(MonsterBody()); }
  void HoldFire(bool down) { ASSERT_TRUE(walker.HoldButton(walker.Hud()->FireOneButton()->name(), down)); }
  // From the gun: aims at the monster, fire held while it is within `reach`,
  // until `done` (false when `limit` ran out first).
  bool ShootTheMonsterUntil(const std::function<bool()>& done, double limit, float reach = 45) {
    bool firing = false;
    const bool ok = walker.Until([&] {
      const bool near = MonsterDistance() < reach;
      if (near != firing) walker.HoldKey(routewalk::in::kFire1, firing = near);
      AimAtTheMonster();
      return done();
    }, limit);
    walker.HoldKey(routewalk::in::kFire1, false);
    return ok;
  }
  Transform& Pivot() const { return Part("GunPlatform/WeaponPivot")->transform(); }
  // The middle of the monster's drawn body (its cab), where a player aims.
  Vec3 MonsterBody() const {
    GameObject* m = &monster()->gameObject();
    for (const char* v : {"SpiderTrainStandard/Cab", "SpiderTrainRed/Cab"}) {
      if (Transform* t = m->transform().Find(v); t && t->gameObject().activeInHierarchy()) return routewalk::CentreOf(t->gameObject());
    }
    return m->transform().position();
  }
  float MonsterDistance() const { return glm::distance(MonsterBody(), Pivot().position()); }
  // From the gun to the nearest of the monster's solid body (its jaw, when it
  // runs right behind the train), not to its middle.
  float MonsterBodyDistance() const {
    const Vec3 gun = Pivot().position();
    float best = 1e9f;
    for (BoxCollider* c : monster()->gameObject().GetComponentsInChildren<BoxCollider>()) {
      if (c->isTrigger() || !c->gameObject().CompareTag("monsterTrain")) continue;
      const Bounds b = c->bounds();
      best = std::min(best, glm::distance(glm::clamp(gun, b.min(), b.max()), gun));
    }
    return best;
  }

  EndsTheStoryOnAFatalFailure* _endsTheStory = new EndsTheStoryOnAFatalFailure;
  testsupport::TestEngine eng;
  routewalk::RouteWalker walker{eng};
  Scene* scene = nullptr;
  GameObject* trainObj = nullptr;
  Locomotive* loco = nullptr;
  frostrail::FirstStoryNPCController* wendel = nullptr;
  GameObject* player = nullptr;
  std::vector<std::string> heard;
  std::vector<Shown> shown;  // every subtitle of this scene's run, with its times
  std::vector<int> events;   // the one-time progression events raised
  bool verbose = true;
  bool _registered = false;
  std::vector<std::pair<std::function<bool()>, std::shared_ptr<double>>> _moments;
  int lastMilestone = -100;
  std::string lastSubtitle, lastPanel;
  MonsterState lastMonsterState = MonsterState::IDLE;
};

}  // namespace storywalk
