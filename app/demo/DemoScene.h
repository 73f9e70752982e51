#pragma once
// The test scene: 1 km of snowy terrain in tiles, a few boxes and shapes, a
// rail, steam, fire and snow, and a HUD with a button, a slider and CJK text.
// Walk with WASD and the mouse (Space up, C down, Shift faster).
#include "engine/core/SceneManager.h"

namespace demo {

inline constexpr const char* kDemoSceneName = "Demo";

// Names the tests look for.
inline constexpr const char* kDemoButton = "DemoButton";
inline constexpr const char* kDemoSlider = "RenderScaleSlider";
inline constexpr const char* kDemoCjkText = "CjkText";

struct DemoOptions {
  int props = 12;           // boxes and shapes scattered around the start
  bool particles = true;
  int terrainTiles = 4;     // per side, 250 m each
  int cellsPerTile = 64;
};

void RegisterDemoScene(engine::SceneManager& scenes, DemoOptions options = {});
// The terrain's height at (x, z), for walkers and tests.
float DemoTerrainHeight(float x, float z);

}  // namespace demo
