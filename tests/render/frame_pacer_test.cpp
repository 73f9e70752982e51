// The frame cap on a clock the test moves: a swap that returns at once is
// held to the refresh, one that waits for the display sleeps nothing, and a
// slow frame is followed by ordinary ones, not a burst.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/FramePacer.h"

namespace {

struct Clock {
  double now = 100;
  std::vector<double> sleeps;
  engine::FramePacer Pacer(double hz) {
    return engine::FramePacer(
        hz, [this] { return now; },
        [this](double s) {
          sleeps.push_back(s);
          now += s;
        });
  }
};

TEST(FramePacer, HoldsFastFramesToTheRefreshAndLeavesWaitingSwapsAndSlowFramesAlone) {
  struct Case {
    const char* name;
    std::vector<double> frameSeconds;  // work of each frame, swap included
    double sleptPerFrameAfterTheFirst;
  };
  const Case cases[] = {
      {"a software renderer's instant swap", {0.001, 0.001, 0.001, 0.001}, 1.0 / 60 - 0.001},
      {"a swap that waits for the display", {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, 0},
      {"frames slower than the display", {0.03, 0.03, 0.03, 0.03}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock clock;
    engine::FramePacer pacer = clock.Pacer(60);
    for (double work : c.frameSeconds) {
      clock.now += work;
      pacer.FrameDone();
    }
    double total = 0;
    for (double s : clock.sleeps) total += s;
    EXPECT_NEAR(total, c.sleptPerFrameAfterTheFirst * (c.frameSeconds.size() - 1), 1e-9);
  }
  // One slow frame in a fast run: the next ones are paced again, none is skipped.
  Clock clock;
  engine::FramePacer pacer = clock.Pacer(50);
  const double start = clock.now;
  for (double work : {0.001, 0.001, 0.2, 0.001, 0.001, 0.001}) {
    clock.now += work;
    pacer.FrameDone();
  }
  EXPECT_NEAR(clock.now - start, 0.001 + 0.02 + 0.2 + 3 * 0.02, 1e-9);
}

}  // namespace
