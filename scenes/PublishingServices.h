#pragma once
// The publishing services (configuration, ads, and the services that take a
// section of the configuration): single instances kept across scene loads.
// Every scene that can come first calls this; in later scenes the duplicates
// remove themselves.
namespace engine {
class Scene;
}
namespace frostrail {
class GameplayManager;
}

namespace scenes {

void BuildPublishingServices(engine::Scene& scene);

// The director's story moments ask for the rating prompt and, at the victory,
// the forced cross-promotion.
void WirePublishingCalls(frostrail::GameplayManager& director);

}  // namespace scenes
