#include "UITest.h"

#include "engine/input/ScriptedInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace uitest {
namespace {

class HitTest : public UITest {};

// Two overlapping buttons: the one drawn on top takes the press, by canvas
// sort order first and by hierarchy order within a canvas.
TEST_F(HitTest, TopmostButtonTakesThePress) {
  int low = 0, high = 0, first = 0, second = 0;
  Load([&](Scene& s) {
    // The higher canvas is created first, so creation order cannot explain the result.
    GameObject* over = MakeCanvas(s, "Over", 3);
    MakeButton(s, over, "High", {100, 100}, {200, 100}, &high);
    GameObject* under = MakeCanvas(s, "Under", 1);
    MakeButton(s, under, "Low", {100, 100}, {200, 100}, &low);
    MakeButton(s, under, "First", {600, 100}, {200, 100}, &first);
    MakeButton(s, under, "Second", {650, 100}, {200, 100}, &second);
  });
  ui->Tap({150, 150});
  ui->Tap({700, 150});  // overlap of First and Second: the later sibling wins
  ui->Tap({620, 150});  // only First
  eng.RunFrames(1);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
}

TEST_F(HitTest, HiddenDisabledAndBlockedButtonsTakeNoClick) {
  int under = 0, hidden = 0, locked = 0;
  GameObject* panel = nullptr;
  UIButton* lockedBtn = nullptr;
  GameObject* hiddenObj = nullptr;
  Load([&](Scene& s) {
    GameObject* c = MakeCanvas(s, "C");
    MakeButton(s, c, "Under", {0, 0}, {400, 400}, &under);
    // Hidden button on top of Under: presses fall through to Under.
    hiddenObj = &MakeButton(s, c, "Hidden", {0, 0}, {100, 100}, &hidden)->gameObject();
    // A non-interactable button swallows the press without acting.
    lockedBtn = MakeButton(s, c, "Locked", {200, 0}, {100, 100}, &locked);
    lockedBtn->interactable = false;
    // A plain image panel blocks what lies under it.
    panel = MakeBox(s, c, "Panel", {0, 200}, {400, 200});
    panel->AddComponent<UIImage>()->color = {0, 0, 0, 0.5f};
  });
  hiddenObj->SetActive(false);
  ui->Tap({50, 50});
  ui->Tap({250, 50});
  ui->Tap({50, 300});
  eng.RunFrames(1);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(locked, 0);

  // A panel image that is not a ray target lets presses through.
  panel->GetComponent<UIImage>()->raycastTarget = false;
  ui->Tap({50, 300});
  eng.RunFrames(1);
  EXPECT_EQ(under, 2);

  auto hit = ui->HitTest({250, 50});
  EXPECT_EQ(hit.target, &lockedBtn->gameObject());
  EXPECT_EQ(hit.widget, nullptr);
}

TEST_F(HitTest, ClickNeedsReleaseOverTheButtonAndShowsPressedLook) {
  int clicks = 0;
  UIButton* b = nullptr;
  Load([&](Scene& s) { b = MakeButton(s, MakeCanvas(s, "C"), "B", {100, 100}, {100, 100}, &clicks); });
  ui->PointerDown(7, {150, 150});
  eng.RunFrames(1);
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(b->tint(), b->pressedColor);
  ui->PointerMove(7, {400, 400});  // slid off
  eng.RunFrames(1);
  EXPECT_FALSE(b->pressed());
  EXPECT_TRUE(b->held());
  ui->PointerUp(7, {400, 400});
  eng.RunFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->held());

  // Down, slide off and back on, release: a click.
  ui->PointerDown(7, {150, 150});
  ui->PointerMove(7, {400, 400});
  ui->PointerMove(7, {160, 160});
  ui->PointerUp(7, {160, 160});
  eng.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  EXPECT_EQ(b->tint(), b->disabledColor);
}

TEST_F(HitTest, HidingAHeldButtonReleasesIt) {
  UIButton* b = nullptr;
  Load([&](Scene& s) { b = MakeButton(s, MakeCanvas(s, "C"), "B", {0, 0}, {100, 100}, nullptr); });
  ui->PointerDown(1, {50, 50});
  eng.RunFrames(1);
  ASSERT_TRUE(b->held());
  b->gameObject().SetActive(false);
  eng.RunFrames(1);
  EXPECT_FALSE(b->held());
  // Its release arriving later does nothing odd.
  b->gameObject().SetActive(true);
  ui->PointerUp(1, {50, 50});
  eng.RunFrames(1);
  EXPECT_FALSE(b->held());
}

TEST_F(HitTest, PressByNameOnlyWhenShownAndInteractable) {
  int clicks = 0, other = 0;
  UIButton* b = nullptr;
  GameObject* canvas = nullptr;
  Load([&](Scene& s) {
    canvas = MakeCanvas(s, "Menu");
    b = MakeButton(s, canvas, "Play", {0, 0}, {100, 100}, &clicks);
    GameObject* popup = MakeBox(s, canvas, "Popup", {0, 0}, {10, 10});
    MakeButton(s, popup, "Close", {0, 0}, {10, 10}, &other);
    // A hidden namesake elsewhere must not shadow the shown one.
    GameObject* old = MakeBox(s, canvas, "Old", {0, 0}, {10, 10});
    old->SetActive(false);
    MakeButton(s, old, "Close", {0, 0}, {10, 10}, nullptr);
  });
  EXPECT_TRUE(ui->Press("Play"));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui->Press("Popup/Close"));
  EXPECT_TRUE(ui->Press("Close"));
  EXPECT_EQ(other, 2);
  EXPECT_FALSE(ui->Press("Missing"));
  EXPECT_FALSE(ui->Press("Old/Close"));

  b->interactable = false;
  EXPECT_FALSE(ui->Press("Play"));
  b->interactable = true;
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(ui->IsShown(b->gameObject()));
  EXPECT_FALSE(ui->Press("Play"));
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_TRUE(ui->IsShown(b->gameObject()));
  EXPECT_EQ(clicks, 1);

  // Scripts press through the same path.
  auto entries = ParseInputScript("0.05 press Play\n", nullptr);
  ASSERT_TRUE(entries);
  ScriptedInput script(*entries);
  eng.GetOrAddSystem<InputState>().AddSource(&script);
  eng.RunSeconds(0.2);
  eng.GetOrAddSystem<InputState>().RemoveSource(&script);
  EXPECT_EQ(clicks, 2);
}

TEST_F(HitTest, AThrowingListenerDoesNotEscapeTheFrame) {
  UIButton* b = nullptr;
  Load([&](Scene& s) { b = MakeButton(s, MakeCanvas(s, "C"), "B", {0, 0}, {100, 100}, nullptr); });
  b->onClick.AddPersistentListener([] { throw std::runtime_error("boom"); });
  ui->Tap({50, 50});
  EXPECT_NO_THROW(eng.RunFrames(1));
  EXPECT_TRUE(b->Click());
}

TEST_F(HitTest, SliderDragsClampsRoundsAndNotifiesOnChange) {
  UISlider* s = nullptr;
  std::vector<float> seen;
  Load([&](Scene& sc) {
    GameObject* go = MakeBox(sc, MakeCanvas(sc, "C"), "Sensitivity", {100, 100}, {400, 40});
    s = go->AddComponent<UISlider>();
    s->SetRange(10, 110);
    s->SetWholeNumbers(true);
  });
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->SetValue(55.4f);
  s->SetValue(55.2f);  // rounds to the same value: no notification
  s->SetValue(500);    // clamps
  ui->PointerDown(0, {300, 120});  // middle of the track
  ui->PointerMove(0, {50, 120});   // past the left end
  ui->PointerUp(0, {50, 120});
  eng.RunFrames(1);
  EXPECT_EQ(seen, (std::vector<float>{55, 110, 60, 10}));
  s->SetValueWithoutNotify(42);
  EXPECT_EQ(s->value(), 42);
  EXPECT_EQ(seen.size(), 4u);
  s->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s->value(), 10);
}

}  // namespace
}  // namespace uitest
