/*
 * Checks the keyboard-and-mouse and gamepad binding tables row by row, then checks both against
 * the list of input names the game accepts. The row checks go from control to name, and a later
 * test goes back from name to controls, so a name left without a control on either device fails.
 * The last test walks the tables themselves, which also covers bindings that no expected row
 * mentions.
 */
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include "engine/input/InputBindings.h"
#include "game/content/InputNames.h"

// The game's binding tables and its list of input names.
namespace contenttest {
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

// Looks up only the listed controls, so an extra binding in the table passes here unnoticed. Each
// control must have exactly one binding: a second one for "W", say, gives size 2 and fails.
void ExpectTable(const InputBindings& b, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    auto found = b.Find(r.control);
    // Guards the found[0] reads below. On failure it leaves this helper, skipping the remaining
    // rows, but the calling test carries on.
    ASSERT_EQ(found.size(), 1u) << r.control;
    EXPECT_EQ(found[0]->name, r.name) << r.control;
    EXPECT_EQ(found[0]->kind, r.kind) << r.control;
    EXPECT_FLOAT_EQ(found[0]->scale, r.scale) << r.control;
  }
}

TEST(InputBindings, KeyboardAndMouseTable) {
  ExpectTable(frostrail::KeyboardMouseBindings(),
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
  EXPECT_TRUE(frostrail::KeyboardMouseBindings().Find("X").empty());
}

TEST(InputBindings, GamepadTable) {
  ExpectTable(frostrail::GamepadBindings(),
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
    // Map and Pause need controls but are not required to be accepted game names. The string_view
    // makes this compare text rather than pointers.
    if (std::string_view(n) != "Map" && std::string_view(n) != "Pause") {
      EXPECT_TRUE(frostrail::IsGameInputName(n)) << n;
    }
    EXPECT_FALSE(frostrail::KeyboardMouseBindings().ControlsFor(n).empty()) << n;
    EXPECT_FALSE(frostrail::GamepadBindings().ControlsFor(n).empty()) << n;
  }
  // ElementsAre checks order too, so Left Shift must come first.
  EXPECT_THAT(frostrail::KeyboardMouseBindings().ControlsFor("Sprint"),
              ::testing::ElementsAre("Left Shift", "Right Shift"));
  // Rebinds on a local copy. E is the only key for Interact, so once it is removed and G added,
  // the list must be exactly G.
  InputBindings b = frostrail::KeyboardMouseBindings();
  b.RemoveControl("E");
  b.Add({"G", "Interact", Kind::Button, 1});
  EXPECT_THAT(b.ControlsFor("Interact"), ::testing::ElementsAre("G"));
}

TEST(InputBindings, TheGameReadsEveryNameItBindsOrSaysSo) {
  // Every bound name is one the game reads, or one of the two kept for what is to come.
  for (const auto& table : {frostrail::KeyboardMouseBindings(), frostrail::GamepadBindings()}) {
    for (const InputBinding& b : table.table()) {
      EXPECT_TRUE(frostrail::IsGameInputName(b.name) || b.name == "Map" || b.name == "Pause") << b.name;
    }
  }
  EXPECT_TRUE(frostrail::IsGameInputName("Mouse X"));
  // A misspelling and an empty name must be refused, or the loop above would prove nothing.
  EXPECT_FALSE(frostrail::IsGameInputName("Vertcal"));
  EXPECT_FALSE(frostrail::IsGameInputName(""));
}

}  // namespace
}  // namespace contenttest
