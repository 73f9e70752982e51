#pragma once
// The one way from the game window to the game: the window pumps SDL events
// into SdlInput (the only reader of them), which feeds the input facade and
// the UI's pointers; the UI draws in the window's ImGui overlay under the
// screen fade, and world texts are projected through the main camera.
// Separate target (engine_ui_window) so headless builds of the UI need no
// renderer.
#include "engine/core/Engine.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

// A projector through Camera::main(), in UI pixels: nothing when there is no
// camera or the point is behind it or off screen.
WorldProjector MainCameraProjector();

// Joins the UI and the desktop devices to the engine's window. False (and
// nothing joined) when the engine has no working window.
bool AttachUIToWindow(Engine& engine);

// Adds the window (once) and joins it up. Check ok() on the result: without
// a display the game cannot draw.
WindowSystem& OpenGameWindow(Engine& engine, const WindowOptions& options);

}  // namespace engine
