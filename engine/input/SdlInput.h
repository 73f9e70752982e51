#pragma once
// The only reader of SDL events: turns them into the keyboard/mouse and
// gamepad sources and into the UI's pointer calls (mouse and fingers), opens
// game controllers as they are plugged in, and owns the pointer-capture rule
// of desktop play: a click into the view (not on a HUD button) takes the
// pointer for mouse look; while a full-window pop-up shows (UIModal) the
// pointer is the UI's and comes back to the look when the pop-up goes; Esc
// that no pop-up answers gives it back. Feed it from the window's event
// listener: HandleEvent(event).
#include <functional>
#include <map>

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyboardMouse.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlInput final : public EngineSystem {
 public:
  SdlInput();
  ~SdlInput() override;

  KeyboardMouse& keyboardMouse() { return _keyboardMouse; }
  Gamepad& gamepad() { return _gamepad; }

  void HandleEvent(const SDL_Event& e);
  // After the frame's handlers: the pop-ups shown now decide who has the pointer.
  void EndFrame() override;
  // The view's click rule; off, clicks never take the pointer (menus, tests).
  bool captureOnClick = true;
  // Relative mouse mode: hidden cursor, mouse movement looks around and the
  // left button fires. Off: the mouse works the UI. False when the video
  // driver cannot capture (the request is kept and retried on focus).
  bool SetPointerCapture(bool on);
  bool pointerCaptured() const { return _captured; }
  // Asked for, whether or not the driver could give it or a pop-up holds it.
  bool captureWanted() const { return _captureWanted; }
  // A full-window pop-up shows: the pointer is the UI's for now.
  bool pointerHeldByUI() const { return _uiHolds; }
  // The driver's relative mouse mode, true when set; tests put a stand-in
  // here (the offscreen driver has none). Empty: SDL's.
  std::function<bool(bool on)> relativeMouseMode;
  // Opens the controllers already present (needs SDL's game controller subsystem).
  void OpenControllers();

 private:
  bool ApplyCapture(bool on);
  // Captures exactly when wanted, the window has focus and no pop-up holds the pointer.
  bool Sync();
  bool UIHoldsPointer() const;
  void HandlePointer(const SDL_Event& e);
  bool _mouseDown = false;  // the UI holds the mouse pointer
  InputState* _state = nullptr;
  KeyboardMouse _keyboardMouse;
  Gamepad _gamepad;
  std::map<int, _SDL_GameController*> _controllers;
  bool _captureWanted = false;
  bool _captured = false;
  bool _asked = false;  // what the driver was last asked for
  bool _uiHolds = false;
  bool _focused = true;
  bool _escapeSeen = false;
  bool _escapeWhileHeld = false;
};

}  // namespace engine
