#pragma once
// The four gameplay options the remote configuration may carry, and whether
// they arrived. The configuration fetch applies them (or reports its failure,
// which changes nothing); the gameplay scene reads them directly. They live
// for the run, across scene loads.
namespace frostrail {

class RemoteGameplayFlags {
 public:
  static inline bool flagsReceived = false;
  static inline bool useRedScaryTrainSpider = false;
  static inline bool randomizeMonsterColorInGameplay = false;
  static inline bool useOnlyRedColorWithNoRandom = true;
  static inline bool activateTutorialsSystem = true;

  static void ApplyRemoteFlags(bool useRedScaryTrainSpider, bool randomizeMonsterColorInGameplay,
                               bool useOnlyRedColorWithNoRandom, bool activateTutorialsSystem);
  // The document never came: the options keep their values.
  static void OnRemoteFlagsGrabFail() {}

  // The tutorials are allowed until the flags say otherwise.
  static bool TutorialsSystemIsOn() { return !flagsReceived || activateTutorialsSystem; }

  // Back to the values of a fresh run (tests start many runs in one process).
  static void ResetToDefaults();
};

}  // namespace frostrail
