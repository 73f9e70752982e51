#pragma once
// Every scene the executable knows, and which one it starts in.
#include <string>

#include "engine/core/SceneManager.h"

namespace app {

void RegisterScenes(engine::SceneManager& scenes);
std::string DefaultSceneName(const engine::SceneManager& scenes);

}  // namespace app
