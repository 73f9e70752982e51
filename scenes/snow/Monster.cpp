// The monster train: its agent, controller, the two body variants with their
// walking legs, its points and its contact volume (scenes/snow/MonsterTrainRig).
#include "scenes/snow/SnowAssembly.h"

#include "scenes/snow/DirectorWiring.h"

namespace scenes {

void SnowAssembly::BuildMonster() {
  BuildSnowMonster(_scene, _map, _options.buildNavMesh, _palette.monsterBlue, _palette.monsterRed,
                   _palette.monsterDark);
}

}  // namespace scenes
