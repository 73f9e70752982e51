// The story's named moments as a player meets them in a 1280 x 720 window:
// Wendel's first speech, the key shed, the cab, the monster in a hunt, the
// bridge blowing under the monster and the victory. Each is reached by play
// from the menu (a new game, or a saved checkpoint continued) with the
// walkthrough's input-only chapters, headless until the moment; then the
// window opens and the picture is checked for what a player sees there: each
// object drawn where it stands and told apart, its words readable. With
// FROSTRAIL_KEEP_SHOTS=dir each picture is kept there (scripts/screenshots
// takes the docs' set from it). To see what an object adds to the view, the
// game is held for two frames and the object drawn once without its meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/destruction/Destructible.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/WindowHookup.h"
#include "tests/play/ShownButtons.h"
#include "tests/play/Silhouette.h"
#include "tests/play/SnowWindow.h"
#include "tests/play/Walkthrough.h"
#include "tests/support/TextOnScreen.h"

namespace storywalk {
namespace {

using playtest::Rgb;
using playtest::Silhouette;

constexpr int kWidth = 1280, kHeight = 720;

bool Green(const Rgb& c) { return c.g > c.r + 15 && c.g > c.b + 5; }
bool DoorRed(const Rgb& c) { return c.r > 90 && c.r > c.g * 2 && c.r > c.b * 2; }
bool Amber(const Rgb& c) { return c.r > 200 && c.g > 150 && c.g < 225 && c.b < 90; }
// The monster's hide in either of its looks.
bool Hide(const Rgb& c) { return (c.b > c.r + 30 && c.b > c.g + 15 && c.b < 200) || (c.r > c.g + 50 && c.r > c.b + 40); }
bool Fire(const Rgb& c) { return c.r > 200 && c.g > 110 && c.b < 170 && c.r > c.b + 70; }

class MomentsRender : public WholeStory {
 protected:
  // The window opens at the moment: the play before it runs headless.
  WindowSystem& Window() {
    WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.vsync = false;
    WindowSystem& w = OpenGameWindow(eng, wo);
    EXPECT_TRUE(w.ok());
    return w;
  }
  PixelImage Capture() {
    Window().RequestCapture();
    eng.RunFrames(1, routewalk::RouteWalker::kFrame);
    EXPECT_TRUE(Window().capturedFrame().has_value());
    return Window().capturedFrame().value_or(PixelImage{});
  }
  // The moment as the player sees it, kept as `name`.
  PixelImage Shot(const std::string& name) {
    Window();
    walker.Wait(2 * routewalk::RouteWalker::kFrame);
    const PixelImage img = Capture();
    playtest::KeepShot(name, img);
    return img;
  }
  // What `things` add to the view now: the game held, the view drawn without
  // their meshes and with them.
  Silhouette Added(const std::vector<GameObject*>& things) {
    Time::HoldPause("moment picture");
    std::vector<MeshRenderer*> meshes;
    for (GameObject* t : things) {
      for (MeshRenderer* m : t->GetComponentsInChildren<MeshRenderer>()) {
        if (m->enabled()) meshes.push_back(m);
      }
    }
    for (MeshRenderer* m : meshes) m->SetEnabled(false);
    lastWithout = Capture();
    for (MeshRenderer* m : meshes) m->SetEnabled(true);
    last = Capture();
    Time::ReleasePause("moment picture");
    return playtest::Difference(lastWithout, last);
  }
  Silhouette Added(GameObject* thing) { return Added(std::vector<GameObject*>{thing}); }

  // Where a world point shows in the picture, rows from the top.
  static Vec2 OnScreen(const Vec3& world) {
    const Vec3 v = Camera::main()->WorldToViewportPoint(world);
    return {v.x * kWidth, (1.0f - v.y) * kHeight};
  }
  void ExpectReadable(const PixelImage& shot, const UIText* text) {
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(testsupport::TextReadable(shot, Ui(), *text)) << text->gameObject().path() << ": " << text->text;
  }
  // The monster's look shown now.
  GameObject* MonsterLook() const {
    Transform* red = monster()->transform().Find("SpiderTrainRed");
    return red && red->gameObject().activeInHierarchy() ? &red->gameObject()
                                                        : &monster()->transform().Find("SpiderTrainStandard")->gameObject();
  }

  // The blasts burn on as the pillars break, under the monster on the deck.
  void LookAtTheBlast() {
    const PixelImage shot = Capture();
    playtest::KeepShot("08-bridge-blowing", shot);
    // The blasts' fire.
    int fire = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) fire += Fire(playtest::At(shot, x, y));
    }
    EXPECT_GT(fire, 1500) << "the fire is out before the pillars break";
    // The monster on the deck, in view and in its own colours.
    const Silhouette m = Added(MonsterLook());
    ASSERT_GT(m.pixels, 8000) << "the monster is not in view";
    EXPECT_TRUE(m.x0 > 0 && m.x1 < kWidth - 1 && m.y0 > 0 && m.y1 < kHeight - 1) << "cut by the frame";
    EXPECT_GT(m.share(Hide, last), 0.1f) << "its hide";
    // The pillars' and the deck's pieces, in the middle of the view.
    GameObject* bridge = Find(scenes::SnowMapData({})->bridge.name);
    std::vector<GameObject*> pieces;
    for (Destructible* body : bridge->GetComponentsInChildren<Destructible>(true)) {
      for (GameObject* piece : body->fragments()) pieces.push_back(piece);
    }
    ASSERT_FALSE(pieces.empty());
    const Silhouette p = Added(pieces);
    EXPECT_GT(p.pixels, 30000) << "the broken bridge is not in view";
    EXPECT_NEAR(p.centreX(), kWidth * 0.5f, kWidth * 0.2f);
    EXPECT_GT(p.y1, m.y1) << "the pieces fall below the monster";
  }

  // The last two frames Added drew: with the things and without them.
  PixelImage last, lastWithout;
};

// A new game from the menu: Wendel stands before the train house and speaks,
// his line on the talk panel above him.
TEST_F(MomentsRender, WendelsFirstSpeech) {
  StartANewGame();
  ASSERT_EQ(Milestone(), 1);
  const PixelImage shot = Shot("02-wendel-first-speech");
  EXPECT_EQ(Subtitle(), Line(wendel->_speechBlockOneData, 0, "Wendel"));
  ExpectReadable(shot, gm()->_talkingUITextSpot.get());
  Transform* figure = wendel->transform().Find("Figure");
  ASSERT_NE(figure, nullptr);
  const Silhouette s = Added(&figure->gameObject());
  ASSERT_GT(s.pixels, 3000) << "Wendel is not in view";
  EXPECT_NEAR(s.centreX(), kWidth * 0.5f, kWidth * 0.2f);
  EXPECT_GT(s.share(Green, last), 0.3f) << "in his green coat";
  const auto panel = Ui().ScreenRectOf(gm()->_talkingUITextSpot->gameObject());
  ASSERT_TRUE(panel.has_value());
  EXPECT_GT(s.y0, panel->yMax()) << "the line covers him";
}

// Sent for the key, the player walks up the path to the shed: its red door
// ahead and the key's marker over it, counting the metres.
TEST_F(MomentsRender, TheKeyShed) {
  StartANewGame();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 60));
  TalkTo(&wendel->gameObject());
  Listen();
  ASSERT_EQ(Milestone(), 3);
  ASSERT_TRUE(MarkerShown("HouseKeyMarker"));
  GameObject* shed = Find("Buildings/KeyShed");
  GameObject* door = Find("Buildings/KeyShed/KeyShedDoor");
  ASSERT_TRUE(shed && door);
  const Vec3 doorAt = routewalk::CentreOf(*door);
  ASSERT_TRUE(walker.WalkTo(doorAt + Vec3(-5.0f, 0, -13.0f), 0.5f));
  ASSERT_TRUE(walker.LookAt(doorAt));
  const PixelImage shot = Shot("03-key-shed");
  const Silhouette s = Added(shed);
  ASSERT_GT(s.pixels, 40000) << "the shed is not in view";
  EXPECT_NEAR(s.centreX(), kWidth * 0.5f, kWidth * 0.1f);
  EXPECT_GT(s.share(DoorRed, last), 0.04f) << "its red door";
  // The marker is drawn over the shed, its distance readable.
  int amber = 0;
  for (int y = s.y0; y <= s.y1; ++y) {
    for (int x = s.x0; x <= s.x1; ++x) amber += Amber(playtest::At(shot, x, y));
  }
  EXPECT_GT(amber, 200) << "the key's marker";
  auto* marker = Find("Points/Markers/HouseKeyMarker")->GetComponent<frostrail::NextTargetPosUpdater>();
  const int metres = static_cast<int>(glm::distance(walker.Feet(), marker->transform().position()));
  EXPECT_NEAR(std::atoi(marker->_leftDistanceTextSpot->text.c_str()), metres, 2) << marker->_leftDistanceTextSpot->text;
}

// Aboard at a saved checkpoint, the player stands at the cab spot and looks
// at the speed lever: the three controls stand out from the cab, the lever's
// warning (the engines are off) under the centre of the view.
TEST_F(MomentsRender, TheCab) {
  ContinueAt(3, {.plates = 15, .health = "75.00"});
  Board();
  ASSERT_TRUE(walker.WalkTo([&] { return Part("CabSpot")->transform().position(); }, 0.2f, 10));
  GameObject* lever = Part("AccelerationLever");
  ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*lever)));
  ASSERT_TRUE(walker.Until([&] { return walker.Prompt() == "Turn Engines ON Before Accelerating!"; }, 2)) << walker.Prompt();
  const PixelImage shot = Shot("04-cab");
  ExpectReadable(shot, walker.Hud()->HelpingDescription());
  for (const char* name : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever"}) {
    SCOPED_TRACE(name);
    GameObject* control = Part(name);
    const Silhouette s = Added(control);
    ASSERT_GT(s.pixels, 3000) << "not in view";
    const Vec2 at = OnScreen(control->transform().position());
    EXPECT_TRUE(at.x > s.x0 - 30 && at.x < s.x1 + 30 && at.y > s.y0 - 30 && at.y < s.y1 + 30) << "drawn away from the control";
    EXPECT_GT(s.y1, kHeight * 0.5f) << "its post stands on the floor";
    EXPECT_TRUE(s.x0 > 0 && s.x1 < kWidth - 1) << "cut by the frame";
    EXPECT_GT(playtest::ColourDistance(s.mean(last), s.mean(lastWithout)), 60) << "it melts into the cab";
  }
  // The lamp lights them from above the driver's eyes, not from in front of them.
  const Silhouette lamp = Added(Part("CabLamp"));
  EXPECT_TRUE(lamp.pixels == 0 || lamp.y1 < kHeight * 0.2f) << "the lamp hangs in the view down to row " << lamp.y1;
}

// The first hunt, after Orrin's first speech: on the gun platform, the
// monster comes up on its legs after the train and is fired at, its health
// bar over the view.
TEST_F(MomentsRender, TheMonsterInAHunt) {
  ContinueAt(2, {}, false);
  MeetOrrin();
  RepairTheTrainAndRideOn();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20));
  ManTheGun();
  ASSERT_TRUE(walker.Until([&] { return walker.AimGunAt(Pivot(), MonsterBody()) && MonsterDistance() < 40; }, 120))
      << "it never came close";
  walker.HoldKey(routewalk::in::kFire1, true);
  for (int i = 0; i < 24; ++i) walker.AimGunAt(Pivot(), MonsterBody());
  ASSERT_TRUE(walker.Until([&] { return HudShows(walker.Hud()->EnemyHealthBarObj()); }, 3)) << "no health bar";
  const PixelImage shot = Shot("05-monster-hunt");
  walker.HoldKey(routewalk::in::kFire1, false);
  const Silhouette s = Added(MonsterLook());
  ASSERT_GT(s.pixels, 20000) << "the monster is not in view";
  const Vec2 body = OnScreen(MonsterBody());
  EXPECT_NEAR(body.x, kWidth * 0.5f, kWidth * 0.15f) << "the gun is not on it";
  EXPECT_GT(s.share(Hide, last), 0.1f) << "its hide";
  EXPECT_GT(s.share([](const Rgb& c) { return c.r + c.g + c.b < 300 && !Hide(c); }, last), 0.1f) << "its dark iron legs";
  EXPECT_GT(s.height(), s.width() * 0.3f) << "standing on its legs";
  // The train it hunts is a different thing on the screen: the gun's own
  // mount below the view's centre, not inside the monster.
  const Silhouette gun = Added(Part("GunPlatform"));
  ASSERT_GT(gun.pixels, 5000) << "the gun is not drawn";
  EXPECT_GT(gun.centreY(), kHeight * 0.55f);
}

// The end of the story from checkpoint 6: the bombs mounted, the monster
// shot down to a quarter and lured over the bridge, which blows under it;
// seen from the cut-scene's camera, the blasts burn on as the pillars break
// and the monster stands on the falling deck. Then Wendel's last line by
// the train, and the victory screen.
TEST_F(MomentsRender, TheBridgeBlowsUnderTheMonsterAndTheGameIsWon) {
  ContinueAt(6, {.damage = 5, .armor = 5, .plates = 4, .health = "90.00"});
  HearOrrinsLastSpeech();
  MineTheBridge();
  // The bridge's marker floats over the deck the bombs went on, not down in the ravine.
  const auto& deck = scenes::SnowMapData({})->bridge;
  const Vec3 mark = Find("Points/Markers/HeavyRocksMarker")->transform().position();
  EXPECT_GT(mark.y, deck.a.y) << "under the deck";
  EXPECT_LT(mark.y, deck.a.y + 8.0f) << "high over the deck";
  // The cut-scene is drawn from its start, and looked at 0.3 s after the pillars break.
  double brokeAt = -1;
  bool seen = false;
  walker.OnEachFrame([&] {
    Watch();
    if (seen || !gm()->_finalBridgeDestructionSys->explosionStarted()) return;
    Window();
    if (brokeAt < 0 && PillarsDown()) brokeAt = Time::time();
    if (brokeAt >= 0 && Time::time() >= brokeAt + 0.3) {
      seen = true;
      LookAtTheBlast();
    }
  });
  LureTheMonsterOntoTheBridge();
  walker.OnEachFrame([this] { Watch(); });
  ASSERT_TRUE(seen) << "the bridge never blew";

  // Wendel's last line by the train: the ending's shot is on him, below his line.
  ASSERT_TRUE(walker.Until([&] { return Subtitle() == Line(wendel->_lastSpeechBlock, 0, "Wendel"); }, 30));
  walker.Wait(0.5);
  const Silhouette w = Added(&wendel->transform().Find("Figure")->gameObject());
  ASSERT_GT(w.pixels, 3000) << "Wendel is not in the ending's shot";
  EXPECT_TRUE(w.x0 > 0 && w.x1 < kWidth - 1 && w.y1 < kHeight - 1) << "cut by the frame";
  EXPECT_GT(w.y0, Ui().ScreenRectOf(gm()->_talkingUITextSpot->gameObject())->yMax()) << "his line covers him";
  ExpectReadable(last, gm()->_talkingUITextSpot.get());
  // The victory over it.
  HearWendelsLastLine();
  walker.Wait(1.0);
  const PixelImage won = Shot("09-victory");
  GameObject* win = gm()->_gameWinUICanvasObj.get();
  std::vector<GameObject*> shown = playtest::ControlsUnder(win);
  int texts = 0;
  for (const ShownText& t : Ui().VisibleTexts()) {
    if (t.world || !t.object || !t.object->transform().IsChildOf(win->transform())) continue;
    ExpectReadable(won, t.object->GetComponent<UIText>());
    shown.push_back(t.object);
    ++texts;
  }
  EXPECT_GE(texts, 2) << "the title and the button's label";
  playtest::ExpectApartAndInside(Ui(), playtest::ControlsUnder(win), {0, 0, kWidth, kHeight});
  // Wendel stays in sight beside them, from his boots to his hat.
  const Vec3 feet = wendel->transform().position();
  const Vec2 low = OnScreen(feet), high = OnScreen(feet + Vec3(0, 1.75f, 0));
  const engine::ScreenRect him{std::min(low.x, high.x) - 15, high.y, std::abs(low.x - high.x) + 30, low.y - high.y};
  EXPECT_TRUE(him.x > 0 && him.xMax() < kWidth && him.y > 0 && him.yMax() < kHeight) << "Wendel is out of the shot";
  for (GameObject* go : shown) {
    const auto r = Ui().ScreenRectOf(*go);
    EXPECT_TRUE(r && !playtest::Overlap(*r, him)) << go->path() << " covers Wendel";
  }
}

}  // namespace
}  // namespace storywalk
