#pragma once
// This game's input names, as its code reads them from the input facade, and
// the tables that bind the desktop devices' controls to them. The engine
// knows only the look axes its pointer devices write ("Mouse X", "Mouse Y").
#include <array>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"

namespace frostrail {

namespace input_names {
inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";
inline constexpr const char* kMouseX = engine::input_names::kMouseX;
inline constexpr const char* kMouseY = engine::input_names::kMouseY;
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kCrouch = "Crouch";
inline constexpr const char* kFlashLight = "FlashLight";
inline constexpr const char* kInteract = "Interact";
inline constexpr const char* kFire1 = "Fire1";
inline constexpr const char* kQuitPlatform = "QuitPlatform";
// Opens the map view, and closes it again.
inline constexpr const char* kMap = "Map";
// Presses the cut-scene skip while it is shown.
inline constexpr const char* kSkipCutscene = "SkipCutscene";
// Closes the pop-up or map on top, else presses the HUD's pause button.
inline constexpr const char* kPause = "Pause";
}  // namespace input_names

// Every name the game reads: what a script or a binding may name.
inline constexpr std::array<std::string_view, 13> kGameInputNames = {
    input_names::kHorizontal, input_names::kVertical,   input_names::kMouseX, input_names::kMouseY,
    input_names::kSprint,     input_names::kJump,       input_names::kCrouch, input_names::kFlashLight,
    input_names::kInteract,   input_names::kFire1,      input_names::kQuitPlatform, input_names::kMap,
    input_names::kSkipCutscene,
};
bool IsGameInputName(std::string_view name);

// WASD / arrows move, Shift sprints, Space jumps, E interacts, left mouse
// fires, Q leaves the gun platform, C crouches, F toggles the flashlight,
// M opens and closes the map, Enter presses a shown cut-scene skip, Esc
// closes what is on top or pauses.
engine::InputBindings KeyboardMouseBindings();
// Left stick moves, right stick looks, A jumps, X interacts, right trigger
// fires, B leaves the platform, left trigger or left stick click sprints,
// right stick click crouches, Y toggles the flashlight, Back opens and
// closes the map, Start closes what is on top or pauses.
engine::InputBindings GamepadBindings();

}  // namespace frostrail
