#pragma once
// The moment from which the next free metal plates may be claimed, shared by
// the upgrade shop and the gift panel. It is an instant of the engine's real
// time since start-up (monotonic, not scaled): a paused game does not stretch
// the wait and a clock set back cannot shorten it. It lives for the run; each
// load of the gameplay scene resets it.
namespace frostrail {

class FreeRewardTimer {
 public:
  static inline double nextFreeRewardTime = 0;
  static void Reset() { nextFreeRewardTime = 0; }
  // Whole seconds until the deadline, truncated toward zero; <= 0: claim now.
  static int SecondsLeft();
  // Starts a wait of `seconds` from now.
  static void StartWait(double seconds);
};

}  // namespace frostrail
