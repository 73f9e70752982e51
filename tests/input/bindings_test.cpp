/*
 * Checks the default keyboard-and-mouse and gamepad tables as plain data, with no engine or device
 * running. Two tests compare the tables row by row through one shared helper. The last test looks
 * the other way, from a name the game reads to the controls that feed it, and then edits a table
 * to show that a control can be rebound.
 */
#include <gmock/gmock.h>

#include "InputTest.h"
#include "engine/input/InputBindings.h"

namespace inputtest {
namespace {

using engine::InputBinding;
using engine::InputBindings;
using Kind = InputBinding::Kind;

struct Row {
  const char* control;
  const char* name;
  Kind kind;
  float scale;
};

// Each control must have exactly one binding; the size check comes first because found[0] would be
// out of range on an empty result. A failed ASSERT leaves only this helper, so the calling test
// runs on. Bindings missing from the rows go unnoticed.
void ExpectTable(const InputBindings& b, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    auto found = b.Find(r.control);
    ASSERT_EQ(found.size(), 1u) << r.control;
    EXPECT_EQ(found[0]->name, r.name) << r.control;
    EXPECT_EQ(found[0]->kind, r.kind) << r.control;
    EXPECT_FLOAT_EQ(found[0]->scale, r.scale) << r.control;
  }
}

TEST(InputBindings, KeyboardAndMouseTable) {
  ExpectTable(InputBindings::DefaultKeyboardMouse(),
              {
                  {"W", "Vertical", Kind::Axis, 1},        {"S", "Vertical", Kind::Axis, -1},
                  {"A", "Horizontal", Kind::Axis, -1},     {"D", "Horizontal", Kind::Axis, 1},
                  {"Up", "Vertical", Kind::Axis, 1},       {"Down", "Vertical", Kind::Axis, -1},
                  {"Left", "Horizontal", Kind::Axis, -1},  {"Right", "Horizontal", Kind::Axis, 1},
                  {"Left Shift", "Sprint", Kind::Button, 1}, {"Right Shift", "Sprint", Kind::Button, 1},
                  {"Space", "Jump", Kind::Button, 1},      {"E", "Interact", Kind::Button, 1},
                  {"Mouse Left", "Fire1", Kind::Button, 1}, {"Q", "QuitPlatform", Kind::Button, 1},
                  {"C", "Crouch", Kind::Button, 1},        {"F", "FlashLight", Kind::Button, 1},
                  {"M", "Map", Kind::Button, 1},           {"Escape", "Pause", Kind::Button, 1},
              });
  // A control without a binding gives an empty result, not an error.
  EXPECT_TRUE(InputBindings::DefaultKeyboardMouse().Find("X").empty());
}

TEST(InputBindings, GamepadTable) {
  ExpectTable(InputBindings::DefaultGamepad(),
              {
                  {"leftx", "Horizontal", Kind::Axis, 1},      {"lefty", "Vertical", Kind::Axis, -1},
                  {"rightx", "Mouse X", Kind::Axis, 1},        {"righty", "Mouse Y", Kind::Axis, -1},
                  {"a", "Jump", Kind::Button, 1},              {"x", "Interact", Kind::Button, 1},
                  {"b", "QuitPlatform", Kind::Button, 1},      {"righttrigger", "Fire1", Kind::Trigger, 0.5f},
                  {"lefttrigger", "Sprint", Kind::Trigger, 0.5f}, {"leftstick", "Sprint", Kind::Button, 1},
                  {"start", "Pause", Kind::Button, 1},         {"back", "Map", Kind::Button, 1},
              });
}

TEST(InputBindings, EveryFacadeNameHasAKeyAndAPadControl) {
  const char* names[] = {"Horizontal", "Vertical", "Sprint", "Jump", "Crouch", "FlashLight",
                         "Interact", "Fire1", "QuitPlatform", "Map", "Pause"};
  for (const char* n : names) {
    EXPECT_FALSE(InputBindings::DefaultKeyboardMouse().ControlsFor(n).empty()) << n;
    EXPECT_FALSE(InputBindings::DefaultGamepad().ControlsFor(n).empty()) << n;
  }
  // ElementsAre also checks order, so swapping the two Shift bindings fails here.
  EXPECT_THAT(InputBindings::DefaultKeyboardMouse().ControlsFor("Sprint"),
              ::testing::ElementsAre("Left Shift", "Right Shift"));
  // The edits go to a local table. Without removing E first, Interact would list both E and G.
  InputBindings b = InputBindings::DefaultKeyboardMouse();
  b.RemoveControl("E");
  b.Add({"G", "Interact", Kind::Button, 1});
  EXPECT_THAT(b.ControlsFor("Interact"), ::testing::ElementsAre("G"));
}

}  // namespace
}  // namespace inputtest
