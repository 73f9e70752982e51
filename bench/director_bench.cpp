// Frame cost of the director, the monster and the chase music while the
// monster hunts, headless: the whole engine frame of a small world (400 m
// field, running train, player, monster, director) with the monster hunting
// the player aboard or on foot, and the same frame with the monster taken
// out of the world. The difference bounds what the hunt costs: the
// monster's routines, braking and legs, its agent's re-planning toward the
// moving chase points, its body and contact volume in the physics world,
// and the director's music routines and fades.
#include <benchmark/benchmark.h>

#include "engine/rail/Locomotive.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;

WorldOptions Field() {
  WorldOptions o;
  o.train = true;
  o.playerSpawn = {46, 0, -160};
  o.monsterAt = {-60, 0, -120};
  return o;
}

enum class Mode { NoMonster, HuntAboard, HuntOnFoot };

void Frame(benchmark::State& state, Mode mode) {
  World w(Field());
  if (!w.ready) {
    state.SkipWithError("the world did not build");
    return;
  }
  w.Run(0.1);
  // Past the fresh game's patrol timer, and no breaking off: the hunt goes on.
  w.director->SetCurrentGameplayMilestone(10);
  w.ai().SetRunAwayIfHeaveDamageTakenOnChase(false);
  if (mode != Mode::HuntOnFoot) w.PutPlayerAboard();
  if (mode == Mode::NoMonster) {
    w.monster.root->SetActive(false);
    w.engines->InteractWithObject();
    w.accel->InteractWithObject();
  } else {
    w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  }
  w.Run(3);  // into the chase
  long frames = 0;
  for (auto _ : state) {
    w.eng.RunFrames(1, 1.0 / 60.0);
    if (++frames % 180 == 0) {
      state.PauseTiming();
      // Keep the chase going: a whole train back at its start with the
      // player aboard, or the player on foot just out of the monster's reach.
      w.train->SetTrainHealth(100);
      if (mode == Mode::HuntOnFoot) {
        w.PlacePlayer(w.ai().transform().position() + Vec3(0, 0, frames % 360 ? 70.0f : -70.0f));
      } else if (frames % 1800 == 0 || !w.train->PlayerIsInsideTrain()) {
        // Back to the route's start, still running.
        w.loco->PlaceAt(0, 20);
        w.PutPlayerAboard();
      }
      state.ResumeTiming();
    }
  }
  // Checks that the measured frames were the ones meant.
  state.counters["hunting"] = w.ai().GetMonsterTrainState() == State::HUNTING_PLAYER;
  state.counters["aboard"] = w.train->PlayerIsInsideTrain();
  state.counters["trainKmh"] = w.loco->speed();
}

void BM_FrameWithoutMonster(benchmark::State& s) { Frame(s, Mode::NoMonster); }
void BM_FrameMonsterHuntsAboard(benchmark::State& s) { Frame(s, Mode::HuntAboard); }
void BM_FrameMonsterHuntsOnFoot(benchmark::State& s) { Frame(s, Mode::HuntOnFoot); }

BENCHMARK(BM_FrameWithoutMonster)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameMonsterHuntsAboard)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameMonsterHuntsOnFoot)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
