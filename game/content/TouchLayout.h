#pragma once
// The HUD's on-screen controls of this game: which buttons there are, where
// they sit and which input name each holds. The engine's touch widgets do
// the rest.
#include "engine/core/Scene.h"
#include "engine/ui/TouchControls.h"

namespace frostrail {

// Canvas "TouchControls" with "Joystick", "LookPad" and the buttons
// "JumpButton", "SprintButton", "CrouchButton", "FlashLightButton",
// "InteractButton", "FireButton", "QuitPlatformButton" (bound to the game's
// input names) and "MapButton" (a plain button for the scene to wire). Each
// button has an image and a "Label" text child, and two looks: the big touch
// button, and a compact hint with its key ("E  USE", or "X  USE" while a pad
// is in use) until a touch screen is used. Crouch and the light show no
// hint: nothing acts on their keys.
engine::TouchControls* CreateTouchControls(engine::Scene& scene, int sortOrder = 10);

}  // namespace frostrail
