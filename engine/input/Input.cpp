#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
bool IsLookAxis(std::string_view name) { return name == input_names::kMouseX || name == input_names::kMouseY; }
}  // namespace

void InputState::BeginFrame() {
  _prevHeld = _held;
  _axes.clear();
  _held.clear();
  for (auto& [k, v] : _axisOverrides) _axes[k] = v;
  for (auto& [k, v] : _buttonOverrides) {
    if (v) _held[k] = true;
  }
  _polling = true;
  for (InputSource* s : _sources) s->Poll(*this);
  _polling = false;
}

void InputState::AddAxis(std::string_view name, float value) {
  auto it = _axes.find(name);
  if (it == _axes.end()) it = _axes.emplace(std::string(name), 0.0f).first;
  it->second += value;
  if (!IsLookAxis(name)) it->second = std::clamp(it->second, -1.0f, 1.0f);
}

void InputState::HoldButton(std::string_view name) { _held[std::string(name)] = true; }

void InputState::SetAxisOverride(std::string_view name, float value) {
  _axisOverrides[std::string(name)] = value;
  _axes[std::string(name)] = value;
}

void InputState::SetButtonOverride(std::string_view name, bool held) {
  _buttonOverrides[std::string(name)] = held;
  // Between frames the change shows from the next frame, so that frame sees
  // the press as new; a source polling now changes this frame.
  if (!_polling) return;
  if (held) {
    _held[std::string(name)] = true;
  } else {
    _held.erase(std::string(name));
  }
}

void InputState::ClearOverrides() {
  _axisOverrides.clear();
  _buttonOverrides.clear();
}

float InputState::GetAxis(std::string_view name) const {
  auto it = _axes.find(name);
  return it == _axes.end() ? 0.0f : it->second;
}

bool InputState::GetButton(std::string_view name) const { return _held.find(name) != _held.end(); }

bool InputState::GetButtonDown(std::string_view name) const {
  return GetButton(name) && _prevHeld.find(name) == _prevHeld.end();
}

bool InputState::GetButtonUp(std::string_view name) const {
  return !GetButton(name) && _prevHeld.find(name) != _prevHeld.end();
}

void InputState::AddSource(InputSource* s) {
  if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}

void InputState::RemoveSource(InputSource* s) { std::erase(_sources, s); }

InputState* Input::state() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<InputState>() : nullptr;
}
float Input::GetAxis(std::string_view n) { return state() ? state()->GetAxis(n) : 0.0f; }
bool Input::GetButton(std::string_view n) { return state() && state()->GetButton(n); }
bool Input::GetButtonDown(std::string_view n) { return state() && state()->GetButtonDown(n); }
bool Input::GetButtonUp(std::string_view n) { return state() && state()->GetButtonUp(n); }

}  // namespace engine
