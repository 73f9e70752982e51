#pragma once
// Joins the UI and the desktop input devices to the game window: SDL events
// go to the UI pointers and to SdlInput, the UI draws in the window's ImGui
// overlay, and world texts are projected through the main camera. Separate
// target (engine_ui_window) so headless builds of the UI need no renderer.
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace engine {

// A projector through Camera::main(): nothing when there is no camera or the
// point is behind it or off screen.
WorldProjector MainCameraProjector();

// False (and nothing joined) when the engine has no working window.
bool AttachUIToWindow(Engine& engine);

}  // namespace engine
