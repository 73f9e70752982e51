/*
 * Checks how anchored rectangles and canvases turn into pixels, and the order in which elements
 * are drawn. The first two tests call UIRect::Compute and Canvas::ScaleFactor directly, without a
 * scene. The LayoutTest cases build a scene in Load and read it back, through ScreenRectOf for
 * positions and Layout for order, so they cover the same arithmetic once it is chained from canvas
 * to parent to child.
 */
#include <gmock/gmock.h>

#include "UITest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace uitest {
namespace {

// One row of the table below; `what` is printed on failure, as the rows share the same EXPECT
// lines.
struct RectCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  ScreenRect expected;  // in a 1000x500 parent at (100, 50)
};

// The size is the anchor span times the parent size, plus sizeDelta; the pivot of that box then
// lands on the anchor plus anchoredPosition. For the stretch with a margin, the width is 1000 - 40
// = 960 and the pivot sits at 100 + 500 = 600, so x is 600 - 480 = 120.
TEST(UIRectCompute, AnchorsPivotsAndStretch) {
  // The parent sits off the origin, so a result that forgets to add its x and y fails.
  const ScreenRect parent{100, 50, 1000, 500};
  const RectCase cases[] = {
      {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {110, 70, 200, 100}},
      {"centre, centred pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {500, 250, 200, 100}},
      {"bottom-right, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1040, 490, 50, 50}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 1000, 500}},
      {"stretch with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 60, 960, 480}},
      {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {600, 50, 500, 500}},
      {"top strip, fixed height", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {100, 50, 1000, 80}},
  };
  for (const auto& c : cases) {
    UIRect r;
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.size;
    const ScreenRect got = r.Compute(parent, {1, 1});
    EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
    EXPECT_FLOAT_EQ(got.w, c.expected.w) << c.what;
    EXPECT_FLOAT_EQ(got.h, c.expected.h) << c.what;
  }
}

TEST(CanvasScale, FollowsTheScreenAgainstTheReference) {
  Canvas c;
  EXPECT_FLOAT_EQ(c.ScaleFactor({1920, 1080}), 1.0f);
  EXPECT_FLOAT_EQ(c.ScaleFactor({960, 540}), 0.5f);
  c.matchWidthOrHeight = 0;  // width decides
  // Twice the width at the same height gives ratios of 2 and 1, so each setting of the blend has
  // its own answer.
  EXPECT_FLOAT_EQ(c.ScaleFactor({3840, 1080}), 2.0f);
  c.matchWidthOrHeight = 1;  // height decides
  EXPECT_FLOAT_EQ(c.ScaleFactor({3840, 1080}), 1.0f);
  c.matchWidthOrHeight = 0.5f;  // geometric blend
  // sqrt(2 * 1) is about 1.414; an arithmetic mean would give 1.5.
  EXPECT_NEAR(c.ScaleFactor({3840, 1080}), std::sqrt(2.0f), 1e-5f);
  EXPECT_FLOAT_EQ(c.ScaleFactor({0, 0}), 1.0f);  // no screen yet: no nonsense
}

class LayoutTest : public UITest {};

TEST_F(LayoutTest, CanvasScaleAndLocalScaleReachChildren) {
  GameObject *panel = nullptr, *child = nullptr;
  Load([&](Scene& s) {
    GameObject* canvas = MakeCanvas(s, "HUD");
    panel = s.CreateObject("Panel", &canvas->transform());
    panel->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {400, 200}, {0.5f, 0.5f});
    child = MakeBox(s, panel, "Child", {10, 10}, {100, 50});
  });
  // Half-size screen: everything halves.
  ui->SetScreenSize({960, 540});
  auto r = ui->ScreenRectOf(*child);
  ASSERT_TRUE(r);
  // At scale 0.5 the panel is 200x100 around (480, 270), so its left edge is 380; the child's
  // offset of 10 shrinks to 5, giving 385.
  EXPECT_FLOAT_EQ(r->x, 480 - 100 + 5);
  EXPECT_FLOAT_EQ(r->y, 270 - 50 + 5);
  EXPECT_FLOAT_EQ(r->w, 50);
  EXPECT_FLOAT_EQ(r->h, 25);

  // A pulse on the panel scales it about its pivot, and its child with it.
  ui->SetScreenSize({1920, 1080});
  panel->transform().SetLocalScale({2, 2, 1});
  auto p = ui->ScreenRectOf(*panel);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->w, 800);
  EXPECT_FLOAT_EQ(p->x, 960 - 400);
  r = ui->ScreenRectOf(*child);
  EXPECT_FLOAT_EQ(r->w, 200);
  // The doubled panel starts at 960 - 400 = 560, and the child's offset of 10 doubles to 20.
  EXPECT_FLOAT_EQ(r->x, 560 + 20);
}

// Top is created first yet listed last, because sort order 5 comes after -1. Within a canvas a
// parent comes before its children, and a whole subtree before the next sibling. Inactive objects
// are left out.
TEST_F(LayoutTest, DrawOrderFollowsSortOrderThenHierarchy) {
  Load([&](Scene& s) {
    GameObject* top = MakeCanvas(s, "Top", 5);
    MakeBox(s, top, "TopA", {0, 0}, {10, 10});
    GameObject* bottom = MakeCanvas(s, "Bottom", -1);
    GameObject* b1 = MakeBox(s, bottom, "B1", {0, 0}, {10, 10});
    MakeBox(s, b1, "B1child", {0, 0}, {10, 10});
    MakeBox(s, bottom, "B2", {0, 0}, {10, 10});
    GameObject* hidden = MakeBox(s, bottom, "Hidden", {0, 0}, {10, 10});
    hidden->SetActive(false);
  });
  std::vector<std::string> names;
  for (auto& el : ui->Layout()) names.push_back(el.object->name());
  EXPECT_THAT(names, ::testing::ElementsAre("Bottom", "B1", "B1child", "B2", "Top", "TopA"));
}

TEST_F(LayoutTest, NestedCanvasSortsOnItsOwnButKeepsTheLayout) {
  GameObject* inner = nullptr;
  Load([&](Scene& s) {
    GameObject* outer = MakeCanvas(s, "Outer", 0);
    GameObject* box = MakeBox(s, outer, "Box", {100, 100}, {300, 300});
    inner = s.CreateObject("Popup", &box->transform());
    // Its own sort order lifts Popup above Middle (50 against 10), although its parent's canvas
    // sorts at 0. Its rectangle is still placed inside Box: 100 + 10 = 110.
    inner->AddComponent<Canvas>()->sortOrder = 50;
    inner->AddComponent<UIRect>()->Place({0, 0}, {10, 10}, {50, 50}, {0, 0});
    MakeCanvas(s, "Middle", 10);
  });
  std::vector<std::string> names;
  for (auto& el : ui->Layout()) names.push_back(el.object->name());
  EXPECT_THAT(names, ::testing::ElementsAre("Outer", "Box", "Middle", "Popup"));
  auto r = ui->ScreenRectOf(*inner);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->x, 110);
  EXPECT_FLOAT_EQ(r->y, 110);
}

}  // namespace
}  // namespace uitest
