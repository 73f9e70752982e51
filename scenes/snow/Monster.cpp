// The monster train: built from the map's points by the monster rig, in the
// scene's colours.
#include "scenes/snow/SnowAssembly.h"

#include "scenes/snow/DirectorWiring.h"

namespace scenes {

void SnowAssembly::BuildMonster() {
  BuildSnowMonster(_scene, _map, _options.buildNavMesh, _palette.monsterBlue, _palette.monsterRed,
                   _palette.monsterDark);
}

}  // namespace scenes
