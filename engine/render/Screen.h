#pragma once
// The screen as the game sees it: the window size (or a virtual size when
// headless) times the render scale. Changing the "resolution" changes only
// the render scale: the 3D view is drawn at the smaller size and stretched to
// the window, while the HUD stays sharp at the window size.
#include "engine/core/Engine.h"

namespace engine {

class ScreenState final : public EngineSystem {
 public:
  static constexpr float kMinRenderScale = 0.1f;

  int nativeWidth() const { return _nativeW; }
  int nativeHeight() const { return _nativeH; }
  // Called by the window when its drawable size changes (tests: any size).
  void SetNativeSize(int w, int h);
  float renderScale() const { return _scale; }
  // Clamped to [kMinRenderScale, 1]; a non-finite value is refused.
  void SetRenderScale(float s);
  int width() const;
  int height() const;
  bool fullScreen() const { return _fullscreen; }
  // The window applies the request at its next frame.
  void SetFullScreen(bool on) { _fullscreen = on; }
  void DumpState(nlohmann::json& out) const override;

 private:
  int _nativeW = 1280;
  int _nativeH = 720;
  float _scale = 1.0f;
  bool _fullscreen = false;
};

class Screen {
 public:
  static int width();
  static int height();
  // The size before the render scale (the window's).
  static int nativeWidth();
  static int nativeHeight();
  static float renderScale();
  static void SetRenderScale(float scale);
  // Render at w x h: the scale is w over the window width. The desktop keeps
  // its window mode (F11 toggles it), so `fullscreen` is only recorded.
  static void SetResolution(int w, int h, bool fullscreen);
  static bool fullScreen();
  static void SetFullScreen(bool on);
  static ScreenState* state();  // the current engine's, created on first use
};

}  // namespace engine
