/*
 * Writes the static options that gameplay reads: one call stores a received set, the other
 * restores the fresh-run values.
 */
#include "game/services/config/RemoteGameplayFlags.h"

namespace frostrail {

void RemoteGameplayFlags::ApplyRemoteFlags(bool useRed, bool randomize, bool onlyRed, bool tutorials) {
  flagsReceived = true;
  useRedScaryTrainSpider = useRed;
  randomizeMonsterColorInGameplay = randomize;
  useOnlyRedColorWithNoRandom = onlyRed;
  activateTutorialsSystem = tutorials;
}

// These values repeat the header's initialisers; change both together, or a reset run differs from
// a fresh one.
void RemoteGameplayFlags::ResetToDefaults() {
  flagsReceived = false;
  useRedScaryTrainSpider = false;
  randomizeMonsterColorInGameplay = false;
  useOnlyRedColorWithNoRandom = true;
  activateTutorialsSystem = true;
}

}  // namespace frostrail
