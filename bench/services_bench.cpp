// Frame times of the publishing services (configuration check, ads and the
// services that take the document) while the network is busy: the
// configuration download hangs and a 64 MiB body streams slowly on the same
// HTTP worker, against the same frames with the network quiet. The frame only
// posts requests and polls whether they are done, so the p99 and max of a
// busy frame should stay within 0.2 ms of a quiet one. Reported as counters
// (p99_ms, max_ms, and the same of the main thread's CPU time), over every frame.
#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "tests/services/ServicesTestWorld.h"

namespace {

using services_test::LoopbackReply;
using services_test::World;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Frames(benchmark::State& state, bool busy) {
  World w;
  const std::string doc = services_test::DocumentPath();
  w.server.SetRoute(doc, busy ? LoopbackReply::Hang() : LoopbackReply::Status(404));
  w.server.SetRoute("/huge", LoopbackReply::Slow(std::string(4096, 'x'), 16 * 1024, 10, 16 * 1024));
  auto& st = frostrail::ServicesSettings::Current();
  st.totalTimeoutSeconds = st.lowSpeedWindowSeconds = st.connectTimeoutSeconds = 3600;
  engine::net::Network::Get()->Configure(st.httpOptions());
  w.adsState->AfterMetadataGrabbing(true, true, true, true, 30, false, "");
  engine::net::HttpRequest huge;
  if (busy) {
    w.events->StartCheckingForMetaData();
    huge = engine::net::Network::Get()->http().Get(w.server.baseUrl() + "huge", std::size_t(1) << 30);
  }
  w.eng.RunFrames(10);
  // Wall time, and the main thread's own CPU time: on a shared machine the
  // wall time's max is the scheduler's, the CPU time's is the frame's.
  std::vector<double> ms, cpu;
  ms.reserve(1 << 16);
  cpu.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuMs();
    w.eng.RunFrames(1, 1.0 / 60.0);
    cpu.push_back(ThreadCpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (busy && (huge.done() || w.Gets() != 1 || w.events->downloadsStarted() != 1)) {
    state.SkipWithError(huge.done() ? "the huge body ended early" : "the configuration request did not hang");
  }
  auto report = [&](std::vector<double>& v, const std::string& prefix) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = v.back();
  };
  report(ms, "");
  report(cpu, "cpu_");
}

void BM_ServicesFrameQuiet(benchmark::State& state) { Frames(state, false); }
void BM_ServicesFrameBusyNetwork(benchmark::State& state) { Frames(state, true); }

// 30000 frames: eight minutes of play at 60 frames a second.
BENCHMARK(BM_ServicesFrameQuiet)->Iterations(30000);
BENCHMARK(BM_ServicesFrameBusyNetwork)->Iterations(30000);

}  // namespace
