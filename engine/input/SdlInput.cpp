#include "engine/input/SdlInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"

namespace engine {

SdlInput::SdlInput() {
  if (Engine* e = Engine::Current()) {
    _state = &e->GetOrAddSystem<InputState>();
    _state->AddSource(&_keyboardMouse);
    _state->AddSource(&_gamepad);
  }
}

SdlInput::~SdlInput() {
  // The input state was added before us, so it is still alive here.
  if (_state) {
    _state->RemoveSource(&_keyboardMouse);
    _state->RemoveSource(&_gamepad);
  }
  for (auto& [id, pad] : _controllers) SDL_GameControllerClose(pad);
}

bool SdlInput::ApplyCapture(bool on) {
  if (relativeMouseMode) return relativeMouseMode(on);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) return false;
  return true;
}

bool SdlInput::SetPointerCapture(bool on) {
  _captureWanted = on;
  return Sync();
}

bool SdlInput::Sync() {
  const bool want = _captureWanted && _focused && !_uiHolds;
  if (want == _asked) return !want || _captured;
  _asked = want;
  const bool ok = ApplyCapture(want);
  if (!ok && want) Log::Warning("SdlInput: pointer capture is not available: ", SDL_GetError());
  _captured = want && ok;
  if (!_captured) _keyboardMouse.KeyUp("Mouse Left");
  return ok;
}

void SdlInput::OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) continue;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (_controllers.count(id)) {
      SDL_GameControllerClose(pad);
      continue;
    }
    _controllers[id] = pad;
    Log::Info("SdlInput: game controller '", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?", "'");
  }
}

namespace {

UISystem* UI() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<UISystem>() : nullptr;
}

// A press never goes to the look while a pop-up shows, even one opened this frame.
bool PopUpShown() {
  const UISystem* ui = UI();
  return ui && ui->PointerWanted();
}

// A HUD button keeps its click (a disabled one too); anywhere else the click
// goes into the view. The look pad and the stick are touch controls laid over
// the view, not buttons.
bool OnHudButton(const UISystem* ui, Vec2 at) {
  if (!ui) return false;
  const UIHit hit = ui->HitTest(at);
  for (const Transform* t = hit.target ? &hit.target->transform() : nullptr; t; t = t->parent()) {
    if (const auto* w = t->gameObject().GetComponent<UIInteractive>()) {
      return !dynamic_cast<const UITouchPad*>(w) && !dynamic_cast<const UIJoystick*>(w);
    }
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return false;
}

}  // namespace

void SdlInput::HandlePointer(const SDL_Event& e) {
  UISystem* ui = UI();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const Vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (_captured) return;  // the mouse is looking around
        if (captureOnClick && !_captureWanted && !PopUpShown() && !OnHudButton(ui, at)) {
          SetPointerCapture(true);
          return;
        }
        if (!ui) return;
        _mouseDown = true;
        ui->PointerDown(UISystem::kMousePointer, at);
      } else if (_mouseDown) {
        _mouseDown = false;
        if (ui) ui->PointerUp(UISystem::kMousePointer, at);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || _captured || !_mouseDown || !ui) return;
      ui->PointerMove(UISystem::kMousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!ui) return;
      // Finger ids are large; keep them clear of the mouse id.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
      const Vec2 p{e.tfinger.x * ui->screenSize().x, e.tfinger.y * ui->screenSize().y};
      if (e.type == SDL_FINGERDOWN) ui->PointerDown(id, p);
      else if (e.type == SDL_FINGERMOTION) ui->PointerMove(id, p);
      else ui->PointerUp(id, p);
      return;
    }
    default:
      return;
  }
}

void SdlInput::EndFrame() {
  const bool held = PopUpShown();
  if (_escapeSeen) {
    _escapeSeen = false;
    // Nothing was open and nothing opened: Esc gives the pointer back.
    if (!_escapeWhileHeld && !held) _captureWanted = false;
  }
  _uiHolds = held;
  Sync();
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  HandlePointer(e);
  // The HUD's hints name the keys or the pad's buttons, after what was used last.
  const bool padUsed = e.type == SDL_CONTROLLERBUTTONDOWN ||
                       (e.type == SDL_CONTROLLERAXISMOTION && std::abs(e.caxis.value) > 16000);
  const bool keysUsed = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN;
  if (padUsed || keysUsed) {
    if (UISystem* ui = UI()) ui->SetPadHints(padUsed);
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      // Whether a pop-up answers it is known once the frame's handlers ran.
      if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) {
        _escapeSeen = true;
        _escapeWhileHeld = _uiHolds || PopUpShown();
      }
      if (!e.key.repeat) _keyboardMouse.KeyDown(SDL_GetScancodeName(e.key.keysym.scancode));
      break;
    case SDL_KEYUP:
      _keyboardMouse.KeyUp(SDL_GetScancodeName(e.key.keysym.scancode));
      break;
    case SDL_MOUSEMOTION:
      if (_captured && e.motion.which != SDL_TOUCH_MOUSEID) {
        _keyboardMouse.MouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Without capture the mouse belongs to the UI; touches are not mouse clicks.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const char* name = e.button.button == SDL_BUTTON_LEFT     ? "Mouse Left"
                         : e.button.button == SDL_BUTTON_RIGHT  ? "Mouse Right"
                         : e.button.button == SDL_BUTTON_MIDDLE ? "Mouse Middle"
                                                                : nullptr;
      if (!name) break;
      if (e.type == SDL_MOUSEBUTTONUP) {
        _keyboardMouse.KeyUp(name);
      } else if (_captured) {
        _keyboardMouse.KeyDown(name);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) OpenControllers();
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = _controllers.find(e.cdevice.which);
      if (it != _controllers.end()) {
        SDL_GameControllerClose(it->second);
        _controllers.erase(it);
      }
      _gamepad.ReleaseAll();
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      if (name) _gamepad.SetAxis(name, std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (name) _gamepad.SetButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen elsewhere never reach us.
        _keyboardMouse.ReleaseAll();
        _gamepad.ReleaseAll();
        _focused = false;
        Sync();
        // Fingers and buttons held when focus goes never report their release.
        if (UISystem* ui = UI()) ui->CancelPointers();
        _mouseDown = false;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        _focused = true;
        _asked = false;  // the driver may have dropped it meanwhile: ask again
        Sync();
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The UI lays out in window units, as pointer events come.
        if (UISystem* ui = UI()) ui->SetScreenSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
