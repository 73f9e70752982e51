/*
 * Keeps the window size and render scale in one engine system, ScreenState, and derives the 3D
 * view's size from them. The static Screen functions look that system up on each call and forward
 * to it. With no current engine, getters return fixed defaults and setters do nothing.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

void ScreenState::SetNativeSize(int w, int h) {
  // At least 1, so the divisions in Screen::SetResolution never meet a zero.
  _nativeW = std::max(w, 1);
  _nativeH = std::max(h, 1);
}

void ScreenState::SetRenderScale(float s) {
  // std::clamp would let a NaN straight through, so it is stopped here.
  if (!std::isfinite(s)) {
    Log::Warning("Screen: render scale ", s, " refused, keeping ", _scale);
    return;
  }
  _scale = std::clamp(s, kMinRenderScale, 1.0f);
}

// Rounded to nearest and at least one pixel: 1281 at scale 0.5 gives 640.5, so 641.
int ScreenState::width() const { return std::max(1, static_cast<int>(std::lround(static_cast<double>(_nativeW) * _scale))); }
int ScreenState::height() const { return std::max(1, static_cast<int>(std::lround(static_cast<double>(_nativeH) * _scale))); }

void ScreenState::DumpState(nlohmann::json& out) const {
  out["screen"] = {{"native", {_nativeW, _nativeH}}, {"renderScale", _scale}, {"fullscreen", _fullscreen}};
}

ScreenState* Screen::state() {
  Engine* e = Engine::Current();
  return e ? &e->GetOrAddSystem<ScreenState>() : nullptr;
}

int Screen::width() { return state() ? state()->width() : 1280; }
int Screen::height() { return state() ? state()->height() : 720; }
int Screen::nativeWidth() { return state() ? state()->nativeWidth() : 1280; }
int Screen::nativeHeight() { return state() ? state()->nativeHeight() : 720; }
float Screen::renderScale() { return state() ? state()->renderScale() : 1.0f; }
void Screen::SetRenderScale(float scale) {
  if (auto* s = state()) s->SetRenderScale(scale);
}
bool Screen::fullScreen() { return state() && state()->fullScreen(); }
void Screen::SetFullScreen(bool on) {
  if (auto* s = state()) s->SetFullScreen(on);
}

void Screen::SetResolution(int w, int h, bool /*fullscreen*/) {
  ScreenState* s = state();
  if (!s) return;
  if (w <= 0 || h <= 0) {
    Log::Warning("Screen: resolution ", w, "x", h, " refused");
    return;
  }
  // The larger of the two ratios, so neither side ends up below what was asked.
  float sx = static_cast<float>(w) / static_cast<float>(s->nativeWidth());
  float sy = static_cast<float>(h) / static_cast<float>(s->nativeHeight());
  // On a 1920x1080 window, 1280x800 gives ratios 0.667 and 0.741; 0.741 wins and the view becomes
  // 1422x800. Requests beyond the window are clamped to scale 1.
  s->SetRenderScale(std::max(sx, sy));
}

}  // namespace engine
