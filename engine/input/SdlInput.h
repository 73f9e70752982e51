#pragma once
// Turns the window's SDL events into the keyboard/mouse and gamepad sources,
// opens game controllers as they are plugged in, and captures the pointer for
// mouse look while the game is being played. Feed it from the window's event
// listener: HandleEvent(event).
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
  // Relative mouse mode: hidden cursor, mouse movement looks around and the
  // left button fires. Off: the mouse works the UI. False when the video
  // driver cannot capture (the request is kept and retried on focus).
  bool SetPointerCapture(bool on);
  bool pointerCaptured() const { return _captured; }
  // Asked for, whether or not the driver could give it.
  bool captureWanted() const { return _captureWanted; }
  // Opens the controllers already present (needs SDL's game controller subsystem).
  void OpenControllers();

 private:
  bool ApplyCapture(bool on);
  InputState* _state = nullptr;
  KeyboardMouse _keyboardMouse;
  Gamepad _gamepad;
  std::map<int, _SDL_GameController*> _controllers;
  bool _captureWanted = false;
  bool _captured = false;
};

}  // namespace engine
