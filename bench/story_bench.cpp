// The whole-story scenario timed: the walkthrough of tests/play/Walkthrough.h
// played from the menu's NEW GAME to the victory screen, several times, each
// run on a fresh data folder. Prints the game seconds it plays per wall
// second (median of the runs), and each run's figures.
//   build/release/bench/story_bench [runs, default 3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/play/Walkthrough.h"

namespace {

struct Run {
  double game = 0, wall = 0;
};
std::vector<Run> g_runs;

class StoryBench : public storywalk::WholeStory {};

TEST_F(StoryBench, ANewGameToTheVictory) {
  verbose = false;
  const auto start = std::chrono::steady_clock::now();
  PlayANewGameToTheVictory();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  g_runs.push_back({engine::Time::time(), wall.count()});
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  GTEST_FLAG_SET(repeat, runs);
  GTEST_FLAG_SET(brief, true);
  if (RUN_ALL_TESTS() != 0 || g_runs.empty()) {
    std::fprintf(stderr, "story_bench: the story did not play to the end\n");
    return 1;
  }
  std::vector<double> rates;
  for (const Run& r : g_runs) {
    std::printf("run: %.0f s of game time in %.2f s wall: %.0fx\n", r.game, r.wall, r.game / r.wall);
    rates.push_back(r.game / r.wall);
  }
  std::sort(rates.begin(), rates.end());
  std::printf("whole story, NEW GAME to victory: %.0f game seconds per wall second (median of %zu)\n",
              rates[rates.size() / 2], rates.size());
  return 0;
}
