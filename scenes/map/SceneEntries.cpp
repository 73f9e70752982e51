// What the scene builder looks up by name, checked with the map: a missing
// entry is a message naming the file, not a crash while the scene is built.
#include "scenes/map/MapFiles.h"

namespace scenes::mapfile {

void CheckSceneEntries(Reader& places, Reader& routes, const MapData& m) {
  struct Needed {
    const char* name;
    const char* why;
  };
  for (const Needed& n : {Needed{"PlayerSpawn", "the player starts there"}, Needed{"WendelStart", "Wendel stands there"},
                          Needed{"OrrinStand", "Orrin stands there"}, Needed{"TobiahStand", "Tobiah stands there"},
                          Needed{"MonsterHome", "the monster train waits there"}}) {
    if (!m.FindPlace(n.name)) places.Fail(std::string("places \"") + n.name + "\"", std::string("is missing (") + n.why + ")");
  }
  // The train stands on the route of the first checkpoint's start, else on the first route.
  if (m.rails.routes.empty()) routes.Fail("routes", "needs at least one route (the train stands on it)");
}

}  // namespace scenes::mapfile
