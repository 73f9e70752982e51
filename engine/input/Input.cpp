#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
bool IsLookAxis(std::string_view name) { return name == input_names::kMouseX || name == input_names::kMouseY; }
}  // namespace

void InputState::BeginFrame() {
  _prevHeld = _held;
  _axes.clear();
  _touchAxes.clear();
  _held.clear();
  // Sources first, then overrides on top: they add like any other source, so a
  // released scripted button never drops another source's hold.
  _polling = true;
  auto sources = _sources;  // a source may remove itself while polling
  for (InputSource* s : sources) {
    _pollingTouch = s->fromTouch();
    s->Poll(*this);
  }
  _pollingTouch = false;
  _polling = false;
  for (auto& [k, v] : _axisOverrides) AddAxis(k, v);
  for (auto& [k, v] : _buttonOverrides) {
    if (v) _held[k] = true;
  }
}

void InputState::AddAxis(std::string_view name, float value) {
  auto it = _axes.find(name);
  if (it == _axes.end()) it = _axes.emplace(std::string(name), 0.0f).first;
  it->second += value;
  if (!IsLookAxis(name)) it->second = std::clamp(it->second, -1.0f, 1.0f);
  if (_pollingTouch) _touchAxes[std::string(name)] += value;
}

void InputState::HoldButton(std::string_view name) { _held[std::string(name)] = true; }

void InputState::SetAxisOverride(std::string_view name, float value) {
  _axisOverrides[std::string(name)] = value;
  // Between frames a test may read it at once; while polling it joins at the end of the poll.
  if (!_polling) {
    _axes.erase(std::string(name));
    AddAxis(name, value);
  }
}

void InputState::SetButtonOverride(std::string_view name, bool held) {
  // Shows from the next frame (or the end of this poll), so that frame sees a press as new.
  _buttonOverrides[std::string(name)] = held;
}

void InputState::ClearOverrides() {
  _axisOverrides.clear();
  _buttonOverrides.clear();
}

float InputState::GetAxis(std::string_view name) const {
  auto it = _axes.find(name);
  return it == _axes.end() ? 0.0f : it->second;
}

float InputState::GetTouchAxis(std::string_view name) const {
  auto it = _touchAxes.find(name);
  return it == _touchAxes.end() ? 0.0f : it->second;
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
float Input::GetTouchAxis(std::string_view n) { return state() ? state()->GetTouchAxis(n) : 0.0f; }
bool Input::GetButton(std::string_view n) { return state() && state()->GetButton(n); }
bool Input::GetButtonDown(std::string_view n) { return state() && state()->GetButtonDown(n); }
bool Input::GetButtonUp(std::string_view n) { return state() && state()->GetButtonUp(n); }

}  // namespace engine
