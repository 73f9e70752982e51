// The navigation mesh of the monster and the guide, baked from every collider
// of the scene: its object is created last, so its creation handler runs after
// all others.
#include "scenes/snow/SnowAssembly.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/Nav.h"

namespace scenes {

namespace {

class NavMeshBaker : public engine::Component {
 public:
  engine::NavMeshSettings settings;
  void Awake() override {
    auto& nav = engine::Engine::Current()->GetOrAddSystem<engine::NavMeshSystem>();
    if (!nav.Build(settings)) engine::Log::Error("Snow_Scene: the navigation mesh could not be built");
  }
};

}  // namespace

void SnowAssembly::BuildNavMesh() {
  GameObject* nav = _scene.CreateObject(names::kNavMesh);
  if (!_options.buildNavMesh) return;
  auto* baker = nav->AddComponent<NavMeshBaker>();
  engine::NavMeshSettings& settings = baker->settings;
  settings.cellSize = 1.0f;
  settings.cellHeight = 0.25f;
  settings.agentRadius = 1.2f;
  settings.agentHeight = 3.0f;
  settings.agentMaxClimb = 0.9f;
  settings.agentMaxSlope = 40.0f;
  settings.tileSize = 96;
  settings.edgeMaxLen = 24;
  settings.detailSampleDist = 8;
  settings.detailSampleMaxError = 1.5f;
}

}  // namespace scenes
