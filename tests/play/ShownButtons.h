#pragma once
// What a render test sees of a screen's buttons: the ones a player can see
// and press, where they are drawn, and whether any two of them cover each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"

namespace playtest {

// Every button (and the stick) under `root`, leaving out the subtrees named in `skip`.
inline std::vector<engine::GameObject*> ControlsUnder(engine::GameObject* root,
                                                      const std::vector<std::string>& skip = {}) {
  std::vector<engine::GameObject*> out;
  if (!root) return out;
  std::vector<engine::Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    engine::GameObject& go = t->gameObject();
    bool skipped = false;
    for (const std::string& name : skip) skipped = skipped || go.name() == name;
    if (skipped) continue;
    for (engine::Transform* c : t->children()) stack.push_back(c);
    if (go.GetComponent<engine::UIButton>() || go.GetComponent<engine::UIJoystick>()) out.push_back(&go);
  }
  return out;
}

// Drawn and pressable in the look shown now (a look may switch a control off).
inline bool Drawn(const engine::UISystem& ui, const engine::GameObject& go) {
  if (!ui.IsShown(go)) return false;
  if (auto* b = go.GetComponent<engine::UIButton>(); b && !b->enabled()) return false;
  if (auto* j = go.GetComponent<engine::UIJoystick>(); j && !j->enabled()) return false;
  if (auto* img = go.GetComponent<engine::UIImage>(); img && !img->enabled()) return false;
  return true;
}

inline bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Fails for every pair of drawn controls whose rectangles share pixels, and for
// any that leaves `bounds`.
inline void ExpectApartAndInside(const engine::UISystem& ui, const std::vector<engine::GameObject*>& controls,
                                 const engine::ScreenRect& bounds) {
  std::vector<std::pair<engine::GameObject*, engine::ScreenRect>> drawn;
  for (engine::GameObject* go : controls) {
    if (!Drawn(ui, *go)) continue;
    auto r = ui.ScreenRectOf(*go);
    if (!r) continue;
    EXPECT_TRUE(r->x >= bounds.x && r->y >= bounds.y && r->xMax() <= bounds.xMax() && r->yMax() <= bounds.yMax())
        << go->path() << " leaves its screen";
    drawn.push_back({go, *r});
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      EXPECT_FALSE(Overlap(drawn[i].second, drawn[j].second))
          << drawn[i].first->path() << " and " << drawn[j].first->path() << " cover each other";
    }
  }
}

}  // namespace playtest
